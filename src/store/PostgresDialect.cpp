#include "store/PostgresDialect.h"

#include "store/TableInfo.h"
#include "store/TextFolding.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

namespace {

const QString foldFunction = QStringLiteral("kurandis_fold");
const QString polishCollation = QStringLiteral("kurandis_pl");

QString quotedOption(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The code points that ICU's lowercase leaves other than TextFolding folds
// them (final sigma, long s, the Cherokee letters, ...), as two texts for
// translate(); made from Qt's own tables, the ones TextFolding uses.
std::pair<QString, QString> foldingFixes()
{
    std::u32string from;
    std::u32string to;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t folded = QChar::toCaseFolded(c);
        if (folded != c && QChar::toLower(c) == c) {
            from.push_back(c);
            to.push_back(folded);
        }
    }
    return {QString::fromStdU32String(from), QString::fromStdU32String(to)};
}

} // namespace

qint64 PostgresDialect::writeLockKey() const
{
    const QByteArray digest = QCryptographicHash::hash(("kurandis write " + m_schema).toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(digest.constData());
}

QString PostgresDialect::connectOptions(const QString &passwordFile, const QString &tls)
{
    QStringList options{QStringLiteral("connect_timeout=%1").arg(ConnectTimeoutSeconds),
                        QStringLiteral("application_name=kurandis")};
    if (!passwordFile.isEmpty())
        options << QStringLiteral("passfile=") + quotedOption(passwordFile);
    if (!tls.isEmpty())
        options << QStringLiteral("sslmode=") + quotedOption(tls);
    return options.join(QLatin1Char(';'));
}

bool PostgresDialect::prepareConnection(QSqlDatabase &db) const
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SET search_path TO ") + quoteIdentifier(m_schema))
        && query.exec(lockWait(true)) && query.exec(QStringLiteral("SET client_min_messages TO warning"))
        // Text is compared by the store's rules, never by the server's locale.
        && query.exec(QStringLiteral("SET client_encoding TO 'UTF8'"));
}

QStringList PostgresDialect::setUpStatements() const
{
    const auto [from, to] = foldingFixes();
    // ICU's lowercase folds every letter as TextFolding does but for the few
    // fixed after it; its level 2 ignores letter case as QCollator does.
    return {
        QStringLiteral("CREATE FUNCTION %1(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
                       "$fold$SELECT translate(lower($1 COLLATE \"und-x-icu\"), '%2', '%3')$fold$")
            .arg(foldFunction, from, to),
        QStringLiteral("CREATE COLLATION %1 (provider = icu, locale = 'pl-u-ks-level2-kk', deterministic = false)")
            .arg(polishCollation),
        // The key of a record appended without one: one past the highest ever
        // given out, kept as a property in the same transaction (a cancelled
        // append gives it back, as SQLite's sqlite_sequence does); a key given
        // moves the mark up to it. The property's row lock serialises appenders.
        QStringLiteral(
            "CREATE FUNCTION kurandis_key() RETURNS trigger LANGUAGE plpgsql AS $key$\n"
            "DECLARE\n"
            "  mark text := 'counter ' || TG_TABLE_NAME;\n"
            "  given bigint := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;\n"
            "  highest bigint;\n"
            "BEGIN\n"
            "  IF given IS NULL THEN\n"
            "    EXECUTE format('SELECT coalesce(max(%I), 0) FROM %I.%I', TG_ARGV[0], TG_TABLE_SCHEMA, TG_TABLE_NAME)"
            " INTO highest;\n"
            "    EXECUTE format('INSERT INTO %I.kurandis_store AS s (key, value) VALUES ($1, $2) ON CONFLICT (key)"
            " DO UPDATE SET value = greatest(s.value::bigint + 1, EXCLUDED.value::bigint)::text"
            " RETURNING value::bigint', TG_TABLE_SCHEMA) INTO given USING mark, (highest + 1)::text;\n"
            "    NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], given));\n"
            "  ELSE\n"
            "    EXECUTE format('INSERT INTO %I.kurandis_store AS s (key, value) VALUES ($1, $2) ON CONFLICT (key)"
            " DO UPDATE SET value = greatest(s.value::bigint, EXCLUDED.value::bigint)::text', TG_TABLE_SCHEMA)"
            " USING mark, given::text;\n"
            "  END IF;\n"
            "  RETURN NEW;\n"
            "END\n"
            "$key$"),
    };
}

QString PostgresDialect::rowKeyOf(const QString &quotedKeyColumn) const
{
    return quotedKeyColumn.isEmpty() ? hiddenRowKey() : quotedKeyColumn;
}

QString PostgresDialect::hiddenRowKeyDefinition() const
{
    return hiddenRowKey() + QStringLiteral(" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY");
}

QString PostgresDialect::columnDefinition(const FieldDef &field, bool isKey) const
{
    const QString name = quoteIdentifier(field.name);
    switch (field.kind) {
    case FieldKind::Counter:
        // Its values come from insertEmptyRow().
        return name + QStringLiteral(" integer PRIMARY KEY");
    case FieldKind::Integer:
        return name + (isKey ? QStringLiteral(" integer PRIMARY KEY") : QStringLiteral(" integer"));
    case FieldKind::YesNo:
        return name + QStringLiteral(" integer NOT NULL DEFAULT 0");
    case FieldKind::Text:
    case FieldKind::Memo:
    case FieldKind::Date:
        return name + QStringLiteral(" text");
    }
    return name;
}

QString PostgresDialect::insertEmptyRow(const TableInfo &table) const
{
    // A counter or key gets its value from the table's trigger; the record
    // comes back as stored, so its save need not read it again.
    return QStringLiteral("INSERT INTO ") + table.quotedName + QStringLiteral(" DEFAULT VALUES RETURNING ")
        + table.rowKey + QStringLiteral(", ") + table.columnList;
}

QString PostgresDialect::keyTrigger(const QString &quotedTable, const QString &keyField) const
{
    QString field = keyField;
    field.replace(QLatin1Char('\''), QLatin1String("''"));
    return QStringLiteral("CREATE TRIGGER kurandis_key BEFORE INSERT ON ") + quotedTable
        + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION kurandis_key('") + field + QStringLiteral("')");
}

QString PostgresDialect::counterMarkKey(const QString &table)
{
    return QStringLiteral("counter ") + table;
}

QStringList PostgresDialect::beginWrite() const
{
    // One round trip: the lock is the transaction's first statement either way.
    return {QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1)").arg(writeLockKey())};
}

QString PostgresDialect::lockWait(bool wait) const
{
    // 0 would wait for ever: "not at all" is the shortest wait there is.
    return QStringLiteral("SET lock_timeout = %1").arg(wait ? std::max(m_lockTimeoutMs, 1) : 1);
}

StoreFailure PostgresDialect::failureOf(const QSqlError &error) const
{
    if (!error.isValid())
        return StoreFailure::None;
    const QString state = error.nativeErrorCode();
    // A server always names its error; only the client library's own errors,
    // a connection lost among them, come without a code.
    if (state.isEmpty() || state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01")
        || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
        return StoreFailure::Unreachable;
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return StoreFailure::Busy;
    if (state == QLatin1String("53100"))
        return StoreFailure::DiskFull;
    if (state == QLatin1String("25006") || state == QLatin1String("42501"))
        return StoreFailure::ReadOnly;
    if (state.startsWith(QLatin1String("58")) || state.startsWith(QLatin1String("XX")))
        return StoreFailure::DiskError;
    return StoreFailure::Other;
}

QString PostgresDialect::textTest(Criterion::Test test, const QString &quotedColumn) const
{
    const QString folded = foldFunction + QLatin1Char('(') + quotedColumn + QLatin1Char(')');
    switch (test) {
    case Criterion::Test::BeginsWith:
        return QStringLiteral("starts_with(") + folded + QStringLiteral(", ?)");
    case Criterion::Test::Equals:
        return folded + QStringLiteral(" = ? COLLATE \"C\"");
    case Criterion::Test::Contains:
    case Criterion::Test::Exactly:
    case Criterion::Test::AtLeast:
    case Criterion::Test::Below:
        break;
    }
    return QStringLiteral("strpos(") + folded + QStringLiteral(", ?) > 0");
}

QVariant PostgresDialect::textTestValue(Criterion::Test, const QString &text) const
{
    // Folded here, once, as the column is folded on the server.
    return TextFolding::foldedText(text.isNull() ? QString(QLatin1String("")) : text);
}

QString PostgresDialect::orderByText(const QString &quotedColumn) const
{
    return quotedColumn + QStringLiteral(" COLLATE ") + polishCollation;
}

QString PostgresDialect::tableNamesQuery() const
{
    return QStringLiteral("SELECT c.relname AS name FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                          " WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') ORDER BY c.oid");
}

QString PostgresDialect::columnsQuery() const
{
    // Types as the store reads them: whole numbers are "INTEGER".
    return QStringLiteral(
        "SELECT a.attname AS name,"
        " CASE WHEN a.atttypid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype) THEN 'INTEGER'"
        " ELSE upper(format_type(a.atttypid, a.atttypmod)) END AS type,"
        " coalesce((SELECT k.place FROM pg_index i, unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, place)"
        " WHERE i.indrelid = c.oid AND i.indisprimary AND k.attnum = a.attnum), 0) AS pk"
        " FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE n.nspname = current_schema() AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped"
        " AND a.attname <> 'kurandis_row' ORDER BY a.attnum");
}

QString PostgresDialect::counterMarkQuery(const QString &table, const QString &, QVariantList *values) const
{
    *values = {counterMarkKey(table)};
    return QStringLiteral("SELECT value::bigint FROM kurandis_store WHERE key = ?");
}

QList<std::pair<QString, QVariantList>> PostgresDialect::setCounterMark(const QString &table, const QString &,
                                                                        qint64 mark) const
{
    return {{QStringLiteral("INSERT INTO kurandis_store AS s (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE"
                            " SET value = greatest(s.value::bigint, EXCLUDED.value::bigint)::text"),
             {counterMarkKey(table), QString::number(mark)}}};
}

// The substring index is a trigram index (pg_trgm) over the folded copy; a
// LIKE on the copy, which is compared code point by code point, reads it.
// OFFSET 0 keeps the planner from walking the key index in order instead,
// hoping for an early match, which for a rare part reads half the table. The
// fence fixes the plan whatever the part, so the part is read through a
// sub-select the planner cannot look into: the plan is made once per
// connection instead of again at every search.
QStringList PostgresDialect::createSubstringIndex(const QString &table, const QString &field) const
{
    return {
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public"),
        QStringLiteral("CREATE INDEX ") + quoteIdentifier(Schema::substringIndex(table, field)) + QStringLiteral(" ON ")
            + quoteIdentifier(table) + QStringLiteral(" USING gin (") + quoteIdentifier(Schema::foldedColumn(field))
            + QStringLiteral(" public.gin_trgm_ops)"),
    };
}

QString PostgresDialect::substringKeys(const QString &table, const QString &field, const QString &) const
{
    QString key;
    if (const TableDef *definition = Schema::anyTable(table)) {
        key = definition->keyField;
        for (const FieldDef &each : definition->fields) {
            if (each.kind == FieldKind::Counter)
                key = each.name;
        }
    }
    return QStringLiteral("SELECT ") + rowKeyOf(key.isEmpty() ? QString() : quoteIdentifier(key))
        + QStringLiteral(" AS kurandis_key FROM ") + quoteIdentifier(table) + QStringLiteral(" WHERE ")
        + quoteIdentifier(Schema::foldedColumn(field)) + QStringLiteral(" LIKE (SELECT ?::text) OFFSET 0");
}

QVariant PostgresDialect::substringValue(const QString &foldedPart) const
{
    QString pattern = foldedPart;
    pattern.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    pattern.replace(QLatin1Char('%'), QLatin1String("\\%"));
    pattern.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}
