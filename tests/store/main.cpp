#include "StoreFiles.h"
#include "support/TestServer.h"

#include <QCoreApplication>
#include <cstdio>

int runDatabaseTests(int argc, char **argv);
int runRecordSetTests(int argc, char **argv);
int runCriteriaTests(int argc, char **argv);
int runKillTests(int argc, char **argv);
int runServerTests(int argc, char **argv);
int runTwoProcessTests(int argc, char **argv);
int runHistoryTests(int argc, char **argv);

// One executable for the store's test classes; each runs in turn. The record
// sets, the criteria and two processes on one store hold on every engine, so
// they run once per engine.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    failed += runDatabaseTests(argc, argv);
    for (TestedEngine engine : {TestedEngine::Files, TestedEngine::Server}) {
        testedEngine() = engine;
        if (engine == TestedEngine::Server) {
            if (TestServer::skipRequested()) {
                std::puts("SKIP: KURANDIS_NO_SERVER=1, the tests on a database server do not run");
                continue;
            }
            if (!TestServer::shared().isRunning()) {
                std::fprintf(stderr, "FAIL: no test database server: %s\n", qPrintable(TestServer::shared().error()));
                ++failed;
                continue;
            }
            std::puts("--- the same tests on a database server ---");
        }
        failed += runRecordSetTests(argc, argv);
        failed += runCriteriaTests(argc, argv);
        failed += runKillTests(argc, argv);
        failed += runTwoProcessTests(argc, argv);
        failed += runHistoryTests(argc, argv);
    }
    testedEngine() = TestedEngine::Files;
    failed += runServerTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
