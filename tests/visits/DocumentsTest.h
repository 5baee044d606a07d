#pragma once

// The tests of the documents made from a visit (referrals, the sick-leave
// certificate), run one after another by one executable.
int runReferralTest(int argc, char **argv);
int runCertificateTest(int argc, char **argv);
