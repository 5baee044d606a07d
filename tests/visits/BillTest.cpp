/*
 * Starts one QApplication shared by the four test runs and exits with the sum of their failures.
 */
#include "BillTest.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    failed += runBillRulesTest(argc, argv);
    failed += runBillTabTest(argc, argv);
    failed += runVisitPrintoutsTest(argc, argv);
    failed += runBillWindowTest(argc, argv);
    return failed;
}
