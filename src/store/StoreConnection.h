#pragma once

#include "store/DatabaseServer.h"
#include "store/HistoryContext.h"
#include "store/SqlDialect.h"
#include "store/TableInfo.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

// The connection behind one open Database, shared with its record sets so that
// a record set outliving its Database fails cleanly instead of crashing.
// Internal to the store: windows use Database and RecordSet.
class StoreConnection
{
public:
    // The store's own tables, in every database file it makes.
    static QString propertiesTable() { return QStringLiteral("kurandis_store"); }
    static QString fieldsTable() { return QStringLiteral("kurandis_fields"); }
    // The store's own tables and the engine's tables behind its indexes: every name beginning "kurandis_".
    static bool isBookkeepingTable(const QString &name);
    // The key in the properties table saying that the substring index of a folded copy is there.
    static QString substringIndexKey(const QString &table, const QString &field);
    // A field kind as the fields table spells it, and back.
    static QString kindName(FieldKind kind);
    static std::optional<FieldKind> kindFromName(const QString &name);

    StoreConnection(std::unique_ptr<SqlDialect> dialect, const QString &filePath);
    ~StoreConnection();
    StoreConnection(const StoreConnection &) = delete;
    StoreConnection &operator=(const StoreConnection &) = delete;

    // Opens `databaseName` (a file or an SQLite URI) with the driver's options.
    bool open(const QString &databaseName, const QString &connectOptions);
    // Opens the database of `server` as its role, with the driver's options.
    bool open(const DatabaseServer &server, const QString &connectOptions);
    // Why the last open() failed, as the driver said it.
    QString openError() const { return m_openError; }
    void close();
    bool isOpen() const { return m_open; }

    const SqlDialect &dialect() const { return *m_dialect; }
    QSqlDatabase database() const { return m_db; }
    QString filePath() const { return m_filePath; }

    // A prepared statement for `sql`, kept for reuse; nullptr (and `error`) when
    // it does not prepare. Callers read it through a StatementUse.
    std::shared_ptr<QSqlQuery> prepared(const QString &sql, QString *error);
    // Runs one statement with bound values; false and `error` when it fails.
    bool execute(const QString &sql, const QVariantList &values, QString *error, int *rowsAffected = nullptr);
    // The kind of the last failure of prepared() or execute() (or of a
    // statement reported through noteFailure()).
    StoreFailure lastFailure() const { return m_lastFailure; }
    // A connection found lost (StoreFailure::Unreachable) is opened again at
    // the next statement, so a save that failed while a server was away
    // succeeds once it is back.
    void noteFailure(const QSqlError &error);
    // Whether writes wait for another connection's lock (the busy timeout) or
    // fail at once; true until changed.
    void setLockWait(bool wait);

    // Every table name in the file, the engine's and the store's own included,
    // in the order they were made; empty with `ok` false when it cannot be read.
    QStringList allTableNames(bool *ok = nullptr);
    // The table named `name` (letter case ignored), read once and then kept;
    // nullptr when there is none.
    std::shared_ptr<const TableInfo> table(const QString &name, QString *error);
    void forgetTables() { m_tables.clear(); }
    // The substringIndexKey()s the properties table holds.
    QSet<QString> substringIndexes();
    // Folded copies that could not be brought up to date when the file was
    // opened (a read-only file): searches of that table compare the fields.
    void setFoldedCopiesStale(const QString &table) { m_staleFolded.insert(table.toCaseFolded()); }

    // The write of a record being appended: its empty record is inserted inside
    // a transaction that the owner's update() commits, so that the counter is
    // real at once and the record costs one commit. Any other write on this
    // connection commits it first, so no other update is held back.
    bool beginAppend(const void *owner, QString *error);
    // Starts a transaction holding the right to write (SqlDialect::beginWrite).
    bool beginWrite(QString *error);
    bool appendOpen(const void *owner) const { return m_appendOwner == owner && owner; }
    bool commitAppend(const void *owner, QString *error);
    void rollbackAppend(const void *owner);
    // Commits a pending append of another owner before a write of `writer`.
    void settleAppend(const void *writer = nullptr);
    // A write transaction (beginWrite) is open and not yet committed or rolled back.
    bool inWrite() const { return m_inWrite; }
    // The history's last line as the open write transaction left it: the
    // next lines of the same transaction go on from it without reading it
    // again (no other writer appends while the transaction holds the right
    // to write). Forgotten when the transaction ends.
    struct HistoryTail
    {
        qint64 lastId = 0;
        QString hash;
    };
    const std::optional<HistoryTail> &historyTail() const { return m_historyTail; }
    void setHistoryTail(const HistoryTail &tail)
    {
        if (m_inWrite)
            m_historyTail = tail;
    }

    // --- the history (HistoryChain)
    // Who writes the lines; a default context (no user, this host) until set.
    void setHistory(std::shared_ptr<HistoryContext> context);
    const HistoryContext &history() const { return *m_history; }
    // The file holds the history table: changes of tables that keep history are written to it.
    bool hasHistoryTable() const { return m_hasHistoryTable; }
    void setHasHistoryTable(bool has) { m_hasHistoryTable = has; }
    // The file holds the table of open edits: keystroke saves record one there instead of a line.
    bool hasOpenEditsTable() const { return m_hasOpenEditsTable; }
    void setHasOpenEditsTable(bool has) { m_hasOpenEditsTable = has; }
    // Whether changes are written to the history; true unless turned off to
    // measure what the history costs (the benchmark only).
    bool keepsHistory() const { return m_hasHistoryTable && m_keepsHistory; }
    void setKeepsHistory(bool keeps) { m_keepsHistory = keeps; }

private:
    bool reconnect();
    bool run(const QString &sql, const QVariantList &values, QString *error, int *rowsAffected);

    std::unique_ptr<SqlDialect> m_dialect;
    QString m_filePath;
    QString m_connectionName;
    QSqlDatabase m_db;
    bool m_open = false;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QHash<QString, std::shared_ptr<const TableInfo>> m_tables; // by case-folded name
    QSet<QString> m_staleFolded;                              // by case-folded name
    const void *m_appendOwner = nullptr;
    StoreFailure m_lastFailure = StoreFailure::None;
    bool m_lockWait = true;
    bool m_lost = false;
    bool m_inWrite = false;
    std::optional<HistoryTail> m_historyTail;
    std::shared_ptr<HistoryContext> m_history = std::make_shared<HistoryContext>();
    bool m_hasHistoryTable = false;
    bool m_hasOpenEditsTable = false;
    bool m_keepsHistory = true;
    QString m_openError;
};

// Resets a prepared statement when the caller is done with it. A SELECT left
// unfinished keeps its read transaction open, which holds back writers on a
// rollback journal and the WAL checkpoint.
class StatementUse
{
public:
    explicit StatementUse(QSqlQuery &query) : m_query(query) {}
    ~StatementUse() { m_query.finish(); }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;

private:
    QSqlQuery &m_query;
};
