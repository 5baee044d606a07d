#pragma once

#include "store/SqlDialect.h"

// A PostgreSQL server through Qt's QPSQL driver: every database of an
// installation is one schema of one server database, named as its file
// without the extension ("lekovia.mdb" is the schema "lekovia"), with the same
// tables and fields.
//
// What SQLite does through the store's own means has its counterpart here:
// the text functions are SQL functions of the schema (kurandis_fold folds
// exactly as TextFolding does), the Polish order is an ICU collation of the
// schema ("kurandis_pl", letter case ignored as QCollator ignores it), rowid
// is the counter or key field or else a hidden identity column, the mark that
// sqlite_sequence keeps is a property in the store's own table (written in the
// append's transaction, so a cancelled append leaves no gap), the busy
// timeout is lock_timeout, and the file's write lock is an advisory lock of
// the schema that every write transaction takes.
class PostgresDialect : public SqlDialect
{
public:
    explicit PostgresDialect(const QString &schema) : m_schema(schema) {}

    QString schema() const { return m_schema; }
    // Moves to another schema of the same database (a setup making several at
    // once, in one transaction); the session's search path is set by the caller.
    void useSchema(const QString &schema) { m_schema = schema; }
    // The advisory lock of the schema: one number for every program.
    qint64 writeLockKey() const;
    // The options every connection is opened with: a bounded wait for the
    // server, and the password file and TLS mode of the installation.
    static QString connectOptions(const QString &passwordFile, const QString &tls);

    QString driverName() const override { return QStringLiteral("QPSQL"); }
    bool prepareConnection(QSqlDatabase &db) const override;
    QStringList setUpStatements() const override;
    bool preparesEveryStatement() const override { return false; }
    QString rowKeyOf(const QString &quotedKeyColumn) const override;
    QString hiddenRowKeyDefinition() const override;
    QString columnDefinition(const FieldDef &field, bool isKey) const override;
    QString foldedColumnType() const override { return QStringLiteral("text COLLATE \"C\""); }
    QString insertEmptyRow(const TableInfo &table) const override;
    QString keyTrigger(const QString &quotedTable, const QString &keyField) const override;
    bool checksIndexesAtOpen() const override { return false; }
    bool insertReturnsKey() const override { return true; }
    QStringList beginWrite() const override;
    QString beginRead() const override { return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
    QString lockingRead() const override { return QStringLiteral(" FOR UPDATE"); }
    QString lockWait(bool wait) const override;
    QString durableCommits(bool durable) const override;
    StoreFailure failureOf(const QSqlError &error) const override;
    QString textTest(Criterion::Test test, const QString &quotedColumn) const override;
    QVariant textTestValue(Criterion::Test test, const QString &text) const override;
    QString holdsText(const QString &quotedColumn) const override
    {
        return QStringLiteral("strpos(") + quotedColumn + QStringLiteral(", ?) > 0");
    }
    QStringList createSubstringIndex(const QString &table, const QString &field) const override;
    QString substringKeys(const QString &table, const QString &field, const QString &foldedPart) const override;
    QVariant substringValue(const QString &foldedPart) const override;
    QString inKeyOrder(const QString &quotedTable) const override { return quotedTable; }
    QString orderByText(const QString &quotedColumn) const override;
    QString tableNamesQuery() const override;
    QString columnsQuery() const override;
    bool isEngineTable(const QString &) const override { return false; }
    int maxNameBytes() const override { return 63; }
    QString counterMarkQuery(const QString &table, const QString &column, QVariantList *values) const override;
    QList<std::pair<QString, QVariantList>> setCounterMark(const QString &table, const QString &column,
                                                           qint64 mark) const override;
    QString copyStatement() const override { return {}; }

    // The property of the store's own table holding the highest key a
    // table's counter has given out.
    static QString counterMarkKey(const QString &table);
    // The hidden row key of a table without a key field.
    static QString hiddenRowKey() { return QStringLiteral("kurandis_row"); }
    static constexpr int LockTimeoutMs = 5000;
    // How long a lock held elsewhere is waited for on this connection (LockTimeoutMs unless set).
    void setLockTimeout(int milliseconds) { m_lockTimeoutMs = milliseconds; }
    static constexpr int ConnectTimeoutSeconds = 5;

private:
    QString m_schema;
    int m_lockTimeoutMs = LockTimeoutMs;
};
