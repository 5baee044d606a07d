#pragma once

// The bill's test classes, run one after another by one executable.
int runBillRulesTest(int argc, char **argv);
int runBillTabTest(int argc, char **argv);
int runVisitPrintoutsTest(int argc, char **argv);
int runBillWindowTest(int argc, char **argv);
