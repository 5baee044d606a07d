#pragma once

#include "store/JournalMode.h"
#include "store/SqlDialect.h"

// SQLite through Qt's QSQLITE driver: one file per database.
class SqliteDialect : public SqlDialect
{
public:
    explicit SqliteDialect(JournalMode journalMode) : m_requestedJournal(journalMode), m_journalMode(journalMode) {}

    // The journal asked for; prepareConnection() asks the engine for it.
    void requestJournalMode(JournalMode mode) { m_requestedJournal = mode; }
    JournalMode requestedJournalMode() const { return m_requestedJournal; }
    // The journal the engine answered it runs in, once prepareConnection() ran:
    // a file another connection holds in WAL stays in WAL whatever was asked.
    JournalMode journalMode() const { return m_journalMode; }

    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    bool prepareConnection(QSqlDatabase &db) const override;
    // A key field is an alias of rowid.
    QString rowKeyOf(const QString &) const override { return QStringLiteral("rowid"); }
    QString columnDefinition(const FieldDef &field, bool isKey) const override;
    QString insertEmptyRow(const TableInfo &table) const override;
    QStringList beginWrite() const override { return {QStringLiteral("BEGIN IMMEDIATE")}; }
    QString beginRead() const override { return QStringLiteral("BEGIN"); }
    QString lockWait(bool wait) const override;
    QString durableCommits(bool durable) const override;
    StoreFailure failureOf(const QSqlError &error) const override;
    QString textTest(Criterion::Test test, const QString &quotedColumn) const override;
    QVariant textTestValue(Criterion::Test test, const QString &text) const override;
    QString holdsText(const QString &quotedColumn) const override
    {
        return QStringLiteral("instr(") + quotedColumn + QStringLiteral(", ?) > 0");
    }
    QStringList createSubstringIndex(const QString &table, const QString &field) const override;
    QString substringKeys(const QString &table, const QString &field, const QString &foldedPart) const override;
    QVariant substringValue(const QString &foldedPart) const override;
    QString inKeyOrder(const QString &quotedTable) const override { return quotedTable + QStringLiteral(" NOT INDEXED"); }
    QString orderByText(const QString &quotedColumn) const override;
    QString tableNamesQuery() const override;
    QString columnsQuery() const override;
    bool isEngineTable(const QString &name) const override;
    QString counterMarkQuery(const QString &table, const QString &column, QVariantList *values) const override;
    QList<std::pair<QString, QVariantList>> setCounterMark(const QString &table, const QString &column,
                                                           qint64 mark) const override;
    QString copyStatement() const override { return QStringLiteral("VACUUM INTO ?"); }
    // In WAL the rewritten file is in the log until a checkpoint: the
    // checkpoint that truncates the log hands the room back at once.
    QStringList compactStatements() const override
    {
        return {QStringLiteral("VACUUM"), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")};
    }

    // How much of a file on a local disk is read through memory.
    static constexpr qint64 MemoryMappedBytes = qint64(256) << 20;
    // How long a connection waits for another one's write to end.
    static constexpr int BusyTimeoutMs = 5000;
    // The brief wait of a write that must not hold up a typist: a commit of
    // another workstation ends within it, a long write does not.
    static constexpr int BriefLockWaitMs = 50;
    // How long a busy file is waited for on this connection (BusyTimeoutMs unless set).
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

private:
    JournalMode m_requestedJournal;
    mutable JournalMode m_journalMode;
    int m_busyTimeoutMs = BusyTimeoutMs;
};
