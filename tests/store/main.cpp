#include <QCoreApplication>

int runDatabaseTests(int argc, char **argv);
int runRecordSetTests(int argc, char **argv);
int runCriteriaTests(int argc, char **argv);
int runKillTests(int argc, char **argv);

// One executable for the store's test classes; each runs in turn.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    failed += runDatabaseTests(argc, argv);
    failed += runRecordSetTests(argc, argv);
    failed += runCriteriaTests(argc, argv);
    failed += runKillTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
