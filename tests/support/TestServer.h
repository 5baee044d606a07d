#pragma once

#include "store/DatabaseServer.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A throwaway database server for the tests of one executable: made in a
// temporary folder, listening on 127.0.0.1 and a free port with its socket in
// that folder, started at the first use and stopped and removed when the
// executable ends. As root (CI) it runs as the system user "postgres" in a
// folder that user owns, since the server refuses to run as root. The role
// signs in with a password that only the test's own password file holds.
//
// Without the server's programs the server rows fail with the reason; they
// are skipped, with a message, only when KURANDIS_NO_SERVER=1 is set.
class TestServer
{
public:
    // The one server of this executable, started at the first call.
    static TestServer &shared();
    static bool skipRequested();

    bool isRunning() const { return m_running; }
    QString error() const { return m_error; }

    // A new, empty database on the server, as an installation's settings name it.
    DatabaseServer newDatabase();
    // The same server with a port nobody listens on.
    DatabaseServer unreachable() const;

    // Stops the server and starts it again on the same port, for the tests of
    // a connection lost and found.
    bool stop();
    bool start();

    ~TestServer();

private:
    TestServer();
    bool make();
    bool runTool(const QString &tool, const QStringList &arguments, QString *output = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_binDir;
    QString m_passwordFile;
    int m_port = 0;
    int m_databases = 0;
    bool m_running = false;
    bool m_asPostgres = false;
    QString m_error;
};

// QSKIP or QFAIL for a test row on the server when it is not there.
#define KURANDIS_REQUIRE_SERVER()                                                                                   \
    do {                                                                                                            \
        if (TestServer::skipRequested())                                                                            \
            QSKIP("KURANDIS_NO_SERVER=1: the rows on a database server are skipped");                               \
        if (!TestServer::shared().isRunning())                                                                      \
            QFAIL(qPrintable(QStringLiteral("no test database server: ") + TestServer::shared().error()));          \
    } while (false)
