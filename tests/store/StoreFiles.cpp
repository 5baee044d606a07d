/*
 * Makes the throwaway databases of the store's tests, as files in a temporary folder or as schemas
 * on the test server, and fills or reads them. The constructor reads the process-wide
 * testedEngine() once and fixes m_location, which the other methods follow, so flipping the switch
 * later does not move an existing object. Both runPlain functions bypass the store and reach the
 * engine through Qt SQL alone.
 */
#include "StoreFiles.h"

#include "store/Schema.h"
#include "support/TestServer.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// Returns a reference to the one static value, so callers switch engines by assigning to the call.
TestedEngine &testedEngine()
{
    static TestedEngine engine = TestedEngine::Files;
    return engine;
}

StoreFiles::StoreFiles()
{
    if (testedEngine() == TestedEngine::Server)
        m_location = StoreLocation::onServer(TestServer::shared().newDatabase());
    else
        m_location = StoreLocation::files(m_dir.path() + QLatin1Char('/'));
}

std::unique_ptr<Database> StoreFiles::create(const QString &fileName, const Database::Options &options)
{
    const DatabaseDef *definition = Schema::database(fileName);
    if (!definition)
        definition = Schema::database(Schema::mainDatabase());
    QString error;
    // Callers have to check for null: a failed create is printed as a warning, while a failed open
    // below gives null without a message.
    if (!Database::create(m_location, fileName, password(), *definition, &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return Database::open(m_location, fileName, password(), nullptr, options);
}

std::unique_ptr<Database> StoreFiles::reopen(const QString &fileName) const
{
    return Database::open(m_location, fileName, password());
}

QStringList StoreFiles::peerArguments(const QString &journal) const
{
    // StorePeer takes its arguments off in this order. The password comes last in both forms, so a
    // task can be appended directly; the server form ignores the journal.
    if (!onServer())
        return {QStringLiteral("file"), path(QStringLiteral("lekovia.mdb")), journal, password()};
    const DatabaseServer &server = m_location.server;
    return {QStringLiteral("server"), server.host,          QString::number(server.port), server.database,
            server.role,              server.passwordFile, password()};
}

bool StoreFiles::runPlain(const QString &fileName, const QStringList &statements) const
{
    // The leading colons are needed, since the member of the same name hides the free function
    // here.
    if (!onServer())
        return ::runPlain(path(fileName), statements);
    bool ok = false;
    {
        const DatabaseServer &server = m_location.server;
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("plain-write"));
        db.setHostName(server.host);
        db.setPort(server.port);
        db.setUserName(server.role);
        db.setDatabaseName(server.database);
        db.setConnectOptions(QStringLiteral("passfile=") + server.passwordFile);
        ok = db.open();
        QSqlQuery query(db);
        // Statements name their tables without a schema, so the session is pointed at the schema
        // of this database first.
        ok = ok && query.exec(QStringLiteral("SET search_path TO \"%1\"").arg(StoreLocation::schemaOf(fileName)));
        // After the first failure nothing more is run. No transaction is opened here, so the
        // statements before it stay done.
        for (const QString &sql : statements)
            ok = ok && query.exec(sql);
        if (!ok)
            qWarning("%s", qPrintable(query.lastError().text()));
        query.finish();
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, which is why
    // both live in the inner block.
    QSqlDatabase::removeDatabase(QStringLiteral("plain-write"));
    return ok;
}

QStringList StoreFiles::entries() const
{
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool addPatients(Database &db, const QStringList &surnames, const QStringList &towns)
{
    std::unique_ptr<RecordSet> patients = db.openRecordSet(QStringLiteral("Pacjenci"));
    if (!patients)
        return false;
    // Towns may be fewer than surnames: with three surnames and one town, only the first record
    // gets a town. A failure stops the loop and keeps the records already saved.
    for (int i = 0; i < surnames.size(); ++i) {
        if (!patients->addNew() || !patients->setValue(QStringLiteral("Nazwisko"), surnames[i])
            || (i < towns.size() && !patients->setValue(QStringLiteral("Miasto"), towns[i])) || !patients->update())
            return false;
    }
    return true;
}

QStringList allFound(RecordSet &set, const Criterion &criterion, const QString &field)
{
    QStringList found;
    // Moves the set's current record. Equal values are each listed, in the order they are found.
    for (bool more = set.findFirst(criterion); more; more = set.findNext(criterion))
        found << set.text(field);
    return found;
}

bool runPlain(const QString &path, const QStringList &statements)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain-write"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &sql : statements)
            ok = ok && query.exec(sql);
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain-write"));
    return ok;
}
