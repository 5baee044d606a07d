#include "store/SqliteDialect.h"

#include "store/SqliteFunctions.h"
#include "store/TableInfo.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

sqlite3 *handleOf(QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool run(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    return query.exec(sql);
}

} // namespace

bool SqliteDialect::prepareConnection(QSqlDatabase &db) const
{
    if (!SqliteFunctions::install(handleOf(db)))
        return false;
    if (!run(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(m_busyTimeoutMs)))
        return false;
    // Changing the mode needs the file to itself: while another connection
    // holds it in WAL the engine keeps WAL whatever is asked, so what counts
    // is its answer, not the request.
    {
        QSqlQuery query(db);
        bool answered = query.exec(QStringLiteral("PRAGMA journal_mode = ") + JournalModes::pragmaValue(m_requestedJournal))
            && query.next();
        if (!answered)
            answered = query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next();
        const bool wal = answered && query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
        m_journalMode = wal ? JournalMode::Wal : JournalMode::Delete;
    }
    // On a local disk the file is read through memory: a search passing over
    // many records then costs no system call per page, however large the
    // file. A network share keeps plain reads.
    if (m_journalMode == JournalMode::Wal)
        run(db, QStringLiteral("PRAGMA mmap_size = %1").arg(MemoryMappedBytes));
    // FULL in both modes: an update that has returned is on the disk, power cut
    // included. (NORMAL under WAL survives a killed process but may lose the
    // last commits when the power goes; one fsync per saved keystroke is
    // nothing at typing speed.)
    return run(db, QStringLiteral("PRAGMA synchronous = FULL"));
}

QString SqliteDialect::columnDefinition(const FieldDef &field, bool isKey) const
{
    const QString name = quoteIdentifier(field.name);
    switch (field.kind) {
    case FieldKind::Counter:
        // AUTOINCREMENT: keys start at 1, grow by 1 and are never given out
        // again, even after the last record is gone.
        return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldKind::Integer:
        return name + (isKey ? QStringLiteral(" INTEGER PRIMARY KEY") : QStringLiteral(" INTEGER"));
    case FieldKind::YesNo:
        return name + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    case FieldKind::Text:
    case FieldKind::Memo:
    case FieldKind::Date:
        return name + QStringLiteral(" TEXT");
    }
    return name;
}

QString SqliteDialect::insertEmptyRow(const TableInfo &table) const
{
    return QStringLiteral("INSERT INTO ") + table.quotedName + QStringLiteral(" DEFAULT VALUES");
}

QString SqliteDialect::textTest(Criterion::Test test, const QString &quotedColumn) const
{
    const char *function = SqliteFunctions::containsName;
    if (test == Criterion::Test::BeginsWith)
        function = SqliteFunctions::beginsName;
    else if (test == Criterion::Test::Equals)
        function = SqliteFunctions::equalsName;
    return QLatin1String(function) + QLatin1Char('(') + quotedColumn + QStringLiteral(", ?)");
}

QVariant SqliteDialect::textTestValue(Criterion::Test, const QString &text) const
{
    // The functions take the text as it is: no wildcard in it means anything.
    // An empty part is still a part (in every text), never "no value".
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// The substring index is an FTS5 table of trigrams over the folded copy, with
// the table itself as its content, one per copy (a shared one would make a
// part of one field walk every record holding it in another). A trigram index
// answers parts of three letters or more; a shorter part is looked for in the
// folded copy's own index, a quarter of the table's size.
namespace {
constexpr int TrigramLength = 3;
}

QStringList SqliteDialect::createSubstringIndex(const QString &table, const QString &field) const
{
    const QString index = quoteIdentifier(Schema::substringIndex(table, field));
    const QString column = quoteIdentifier(Schema::foldedColumn(field));
    const QString quotedTable = quoteIdentifier(table);
    const QString trigger = Schema::substringIndex(table, field) + QStringLiteral("_after_");
    const QString add = QStringLiteral("INSERT INTO ") + index + QStringLiteral(" (rowid, ") + column
        + QStringLiteral(") VALUES (new.rowid, new.") + column + QStringLiteral("); ");
    const QString remove = QStringLiteral("INSERT INTO ") + index + QStringLiteral(" (") + index + QStringLiteral(", rowid, ")
        + column + QStringLiteral(") VALUES ('delete', old.rowid, old.") + column + QStringLiteral("); ");
    // Letter case is folded already, by the store's own rule.
    return {
        QStringLiteral("CREATE VIRTUAL TABLE ") + index + QStringLiteral(" USING fts5(") + column
            + QStringLiteral(", content='") + QString(table).replace(QLatin1Char('\''), QLatin1String("''"))
            + QStringLiteral("', tokenize='trigram case_sensitive 1')"),
        QStringLiteral("CREATE TRIGGER ") + quoteIdentifier(trigger + QStringLiteral("insert")) + QStringLiteral(" AFTER INSERT ON ")
            + quotedTable + QStringLiteral(" BEGIN ") + add + QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER ") + quoteIdentifier(trigger + QStringLiteral("delete")) + QStringLiteral(" AFTER DELETE ON ")
            + quotedTable + QStringLiteral(" BEGIN ") + remove + QStringLiteral("END"),
        QStringLiteral("CREATE TRIGGER ") + quoteIdentifier(trigger + QStringLiteral("update")) + QStringLiteral(" AFTER UPDATE OF ")
            + column + QStringLiteral(" ON ") + quotedTable + QStringLiteral(" BEGIN ") + remove + add + QStringLiteral("END"),
        QStringLiteral("INSERT INTO ") + index + QStringLiteral(" (") + index + QStringLiteral(") VALUES ('rebuild')"),
        // One segment: a lookup then reads one b-tree per trigram.
        QStringLiteral("INSERT INTO ") + index + QStringLiteral(" (") + index + QStringLiteral(") VALUES ('optimize')"),
    };
}

QString SqliteDialect::substringKeys(const QString &table, const QString &field, const QString &foldedPart) const
{
    const QString column = quoteIdentifier(Schema::foldedColumn(field));
    if (foldedPart.toStdU32String().size() < TrigramLength) {
        return QStringLiteral("SELECT rowid AS kurandis_key FROM ") + quoteIdentifier(table) + QStringLiteral(" INDEXED BY ")
            + quoteIdentifier(Schema::foldedIndex(table, field)) + QStringLiteral(" WHERE ") + holdsText(column);
    }
    const QString index = quoteIdentifier(Schema::substringIndex(table, field));
    return QStringLiteral("SELECT rowid AS kurandis_key FROM ") + index + QStringLiteral(" WHERE ") + index + QStringLiteral(" MATCH ?");
}

QVariant SqliteDialect::substringValue(const QString &foldedPart) const
{
    if (foldedPart.toStdU32String().size() < TrigramLength)
        return foldedPart;
    // One phrase: the trigrams of the part one after another, which is the part itself.
    QString phrase = foldedPart;
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + phrase + QLatin1Char('"');
}

QString SqliteDialect::orderByText(const QString &quotedColumn) const
{
    return quotedColumn + QStringLiteral(" COLLATE ") + QLatin1String(SqliteFunctions::polishCollation);
}

QString SqliteDialect::tableNamesQuery() const
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
}

QString SqliteDialect::columnsQuery() const
{
    return QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid");
}

bool SqliteDialect::isEngineTable(const QString &name) const
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

QString SqliteDialect::lockWait(bool wait) const
{
    return QStringLiteral("PRAGMA busy_timeout = %1").arg(wait ? m_busyTimeoutMs : qMin(BriefLockWaitMs, m_busyTimeoutMs));
}

StoreFailure SqliteDialect::failureOf(const QSqlError &error) const
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return error.isValid() ? StoreFailure::Other : StoreFailure::None;
    // The driver may hand over extended codes; the low byte is the primary one.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreFailure::Busy;
    case SQLITE_FULL:
        return StoreFailure::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return StoreFailure::ReadOnly;
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StoreFailure::DiskError;
    default:
        return StoreFailure::Other;
    }
}

QString SqliteDialect::counterMarkQuery(const QString &table, const QString &, QVariantList *values) const
{
    *values = {table};
    return QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?");
}

QList<std::pair<QString, QVariantList>> SqliteDialect::setCounterMark(const QString &table, const QString &,
                                                                      qint64 mark) const
{
    // Records copied in with their keys have moved the mark to the highest of
    // them already; it only ever goes up.
    return {
        {QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"), {mark, table}},
        {QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? WHERE ? > 0 AND NOT EXISTS"
                        " (SELECT 1 FROM sqlite_sequence WHERE name = ?)"),
         {table, mark, mark, table}},
    };
}

QString SqliteDialect::durableCommits(bool durable) const
{
    // Under WAL a commit that skips the sync is still whole or not there at
    // all after a power cut; the rollback journal gives no such promise.
    if (m_journalMode != JournalMode::Wal)
        return {};
    return durable ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = NORMAL");
}
