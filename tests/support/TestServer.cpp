/*
 * Runs a private PostgreSQL server for one test executable. The first call of shared() makes it:
 * make() finds the programs, prepares the folder and password files, builds the cluster with
 * initdb and calls start(), and the tools go through runTool(). A failing tool leaves its output
 * in m_error, and m_running tells whether the server is up. newDatabase() hands out connection
 * settings with a new database name each time, so tests can share the server but not their data.
 */
#include "support/TestServer.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString Role = QStringLiteral("kurandis_test");

// The newest installed server's programs; the Debian package keeps them out of PATH.
QString serverBinDir()
{
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, newest first: as text, "9" would come before "16". A name that is no
    // number counts as 0 and comes last.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &version : std::as_const(versions)) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(version);
        if (QFile::exists(dir + QStringLiteral("initdb")) && QFile::exists(dir + QStringLiteral("pg_ctl")))
            return dir;
    }
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    return onPath.isEmpty() ? QString() : QFileInfo(onPath).absolutePath() + QLatin1Char('/');
}

int freePort()
{
    // Port 0 lets the system pick a free one. The probe closes on return, so the port is free but
    // not reserved, and make() may need another attempt.
    QTcpServer probe;
    if (!probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
        return 0;
    return probe.serverPort();
}

} // namespace

TestServer &TestServer::shared()
{
    static TestServer server;
    return server;
}

bool TestServer::skipRequested()
{
    return qEnvironmentVariable("KURANDIS_NO_SERVER") == QLatin1String("1");
}

TestServer::TestServer()
{
    if (!skipRequested())
        m_running = make();
}

TestServer::~TestServer()
{
    // Must run while m_dir still exists, since the server's data lies in it; members are destroyed
    // only after this body.
    stop();
}

bool TestServer::runTool(const QString &tool, const QStringList &arguments, QString *output)
{
    QProcess process;
    QStringList command;
    if (m_asPostgres)
        command << QStringLiteral("runuser") << QStringLiteral("-u") << QStringLiteral("postgres") << QStringLiteral("--");
    command << m_binDir + tool << arguments;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // A session of its own: runuser and the server must not take the test's terminal.
    process.setChildProcessModifier([] { setsid(); });
    // start() takes the list by reference, so it sees the arguments after takeFirst() has removed
    // the program.
    process.start(command.takeFirst(), command);
    const bool finished = process.waitForFinished(60000);
    const QString said = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = said;
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed: %2").arg(tool, said.trimmed());
        return false;
    }
    return true;
}

bool TestServer::make()
{
    m_binDir = serverBinDir();
    if (m_binDir.isEmpty()) {
        m_error = QStringLiteral("the server's programs (initdb, pg_ctl) are not installed; scripts/install-deps.sh "
                                 "installs them");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kurandis-server-XXXXXX"));
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // The password lives in two files: the server's (read once by initdb) and
    // the client's, which the client library reads only when no one else can.
    const QString password = QStringLiteral("test-%1").arg(QRandomGenerator::system()->generate());
    const QString serverPassword = m_dir->filePath(QStringLiteral("role-password"));
    m_passwordFile = m_dir->filePath(QStringLiteral("client/pgpass"));
    QDir().mkpath(m_dir->filePath(QStringLiteral("client")));
    {
        QFile file(serverPassword);
        if (!file.open(QIODevice::WriteOnly) || file.write(password.toUtf8() + '\n') <= 0)
            return false;
    }
    if (geteuid() == 0) {
        const passwd *account = getpwnam("postgres");
        if (!account) {
            m_error = QStringLiteral("running as root, and there is no system user postgres to run the server");
            return false;
        }
        m_asPostgres = true;
        // initdb, run as postgres, must create the data folder in here and read the password. The
        // client folder stays with the test's own user, who reads it.
        for (const QString &path : {m_dir->path(), serverPassword}) {
            if (chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0) {
                m_error = QStringLiteral("%1 cannot be given to postgres").arg(path);
                return false;
            }
        }
    }
    const QString data = m_dir->filePath(QStringLiteral("data"));
    // The role given by -U becomes the cluster's superuser, which lets newDatabase() create
    // databases. The authentication setting covers the socket as well as TCP, so both ask for the
    // password.
    if (!runTool(QStringLiteral("initdb"), {QStringLiteral("-D"), data, QStringLiteral("-U"), Role,
                                           QStringLiteral("--pwfile=") + serverPassword,
                                           QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"),
                                           QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")}))
        return false;
    QFile::remove(serverPassword);
    // Each attempt takes a new port and rewrites the client's password file, because its line
    // names the port: for port 54321 it holds 54321:*:kurandis_test before the password, where *
    // stands for any database.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freePort();
        QFile client(m_passwordFile);
        if (!client.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || !client.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return false;
        client.write(QStringLiteral("127.0.0.1:%1:*:%2:%3\n").arg(m_port).arg(Role, password).toUtf8());
        client.close();
        if (start())
            return true;
    }
    return false;
}

bool TestServer::start()
{
    const QString data = m_dir->filePath(QStringLiteral("data"));
    // fsync=off gives up crash safety for speed, which suits data thrown away with the folder.
    // m_port is kept from make(), so a restart still matches the password file.
    const QString options = QStringLiteral("-c listen_addresses=127.0.0.1 -p %1 -k %2 -c fsync=off "
                                           "-c max_connections=300 -c shared_buffers=32MB")
                                .arg(m_port)
                                .arg(m_dir->path());
    // With -w pg_ctl returns once the server accepts connections, so a caller can connect as soon
    // as this is true.
    m_running = runTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data, QStringLiteral("-l"),
                                                   m_dir->filePath(QStringLiteral("server.log")), QStringLiteral("-w"),
                                                   QStringLiteral("-o"), options, QStringLiteral("start")});
    return m_running;
}

bool TestServer::stop()
{
    if (!m_running || !m_dir)
        return true;
    // Immediate mode cuts connections without a clean shutdown, and the next start() recovers from
    // the server's log. If pg_ctl fails, m_running stays true.
    m_running = !runTool(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")),
                                                    QStringLiteral("-m"), QStringLiteral("immediate"),
                                                    QStringLiteral("-w"), QStringLiteral("stop")});
    return !m_running;
}

DatabaseServer TestServer::newDatabase()
{
    DatabaseServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = m_port;
    server.role = Role;
    server.passwordFile = m_passwordFile;
    // Process number and counter make names such as test_4711_1 and test_4711_2; lower-case
    // letters, digits and underscores need no quoting in the statement below.
    server.database = QStringLiteral("test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++m_databases);
    const QString connection = QStringLiteral("test-server-admin");
    {
        // admin and query must be gone before removeDatabase(), or Qt warns that the connection is
        // still in use; hence the block.
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        admin.setHostName(server.host);
        admin.setPort(server.port);
        admin.setUserName(server.role);
        admin.setDatabaseName(QStringLiteral("postgres"));
        admin.setConnectOptions(QStringLiteral("passfile=") + m_passwordFile);
        if (!admin.open()) {
            m_error = admin.lastError().text();
        } else {
            QSqlQuery query(admin);
            if (!query.exec(QStringLiteral("CREATE DATABASE ") + server.database))
                m_error = query.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return server;
}

DatabaseServer TestServer::unreachable() const
{
    DatabaseServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = freePort();
    server.database = QStringLiteral("none");
    server.role = Role;
    server.passwordFile = m_passwordFile;
    return server;
}
