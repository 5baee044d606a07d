/*
 * Sums the failures of both test runs into the exit code.
 */
#include "DocumentsTest.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int failed = 0;
    failed += runReferralTest(argc, argv);
    failed += runCertificateTest(argc, argv);
    return failed;
}
