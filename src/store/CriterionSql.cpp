/*
 * Turns a criterion tree into one SQL condition with positional placeholders, walking it depth
 * first from left to right. Text and bound values are appended in the same order, so the nth
 * placeholder belongs to the nth value. On the way up, each join merges what its two sides found
 * out about index use. Text tests go to the folded copy of a field where the table has one, and
 * otherwise to the dialect's own text test.
 */
#include "store/CriterionSql.h"

#include "store/FieldValues.h"
#include "store/SqlDialect.h"
#include "store/TableInfo.h"
#include "store/TextFolding.h"

namespace {

// Appends to `out` and overwrites its index hints. After a false return `out` holds half a
// condition, which compile() throws away.
bool compileInto(const Criterion &criterion, const TableInfo &table, const SqlDialect &dialect,
                 CriterionSql &out, QString *error)
{
    if (criterion.isJoin()) {
        // The brackets keep a side's own AND or OR together: a prefix test on the right gives "(a
        // = ?) AND (b >= ? AND b < ?)".
        out.condition += QLatin1Char('(');
        if (!compileInto(criterion.left(), table, dialect, out, error))
            return false;
        // Compiling the right side overwrites these hints, so the left side's are set aside first.
        // The value and length mean something only while substringKeys is not empty.
        const bool leftSeeks = out.seeksIndex;
        const QString leftKeys = out.substringKeys;
        const QVariant leftValue = out.substringValue;
        const int leftLength = out.substringPartLength;
        out.seeksIndex = false;
        out.substringKeys.clear();
        out.condition += criterion.join() == Criterion::Join::And ? QStringLiteral(") AND (") : QStringLiteral(") OR (");
        if (!compileInto(criterion.right(), table, dialect, out, error))
            return false;
        out.condition += QLatin1Char(')');
        // Either side narrows a conjunction; both must narrow a disjunction.
        out.seeksIndex = criterion.join() == Criterion::Join::And ? leftSeeks || out.seeksIndex
                                                                 : leftSeeks && out.seeksIndex;
        // A conjunction is met only where either side is; a disjunction also elsewhere.
        if (criterion.join() == Criterion::Join::Or) {
            out.substringKeys.clear();
        } else if (!leftKeys.isEmpty() && (out.substringKeys.isEmpty() || leftLength >= out.substringPartLength)) {
            // With parts of 5 and 3 characters the 5 leads, whichever side it is on; at equal
            // length the left one stays.
            out.substringKeys = leftKeys;
            out.substringValue = leftValue;
            out.substringPartLength = leftLength;
        }
        // Even when one side's keys lead, the other side may still reject some of those records.
        out.substringKeysMatch = false;
        return true;
    }

    const int index = table.indexOf(criterion.field());
    if (index < 0) {
        if (error)
            *error = QStringLiteral("the table %1 has no field %2").arg(table.name, criterion.field());
        return false;
    }
    FieldDef field = table.fields[index];
    const QString column = SqlDialect::quoteIdentifier(field.name);

    out.seeksIndex = false;
    out.substringKeys.clear();
    out.substringKeysMatch = false;
    const QString folded = table.foldedColumn(index);
    if (!Criterion::comparesStored(criterion.test()) && !folded.isEmpty()) {
        // The folded copy compares as the store's functions do, without folding
        // every record again, and "begins with" is a range of its index.
        const QString part = TextFolding::foldedText(dialect.textTestValue(criterion.test(),
                                                                           criterion.value().toString()).toString());
        switch (criterion.test()) {
        case Criterion::Test::Contains:
            out.condition += dialect.holdsText(folded);
            out.values << part;
            if (table.substringIndexed.value(index) && !part.isEmpty()) {
                out.substringKeys = dialect.substringKeys(table.name, field.name, part);
                out.substringValue = dialect.substringValue(part);
                out.substringKeysMatch = true;
                out.substringPartLength = int(part.size());
            }
            break;
        case Criterion::Test::Equals:
            out.condition += folded + QStringLiteral(" = ?");
            out.values << part;
            out.seeksIndex = true;
            break;
        case Criterion::Test::BeginsWith: {
            // A null end means there is no upper bound to give, and the range stays open above.
            const QString end = TextFolding::prefixEnd(part);
            out.condition += folded + QStringLiteral(" >= ?");
            out.values << part;
            if (!end.isNull()) {
                out.condition += QStringLiteral(" AND ") + folded + QStringLiteral(" < ?");
                out.values << end;
            }
            out.seeksIndex = true;
            break;
        }
        case Criterion::Test::Exactly:
        case Criterion::Test::AtLeast:
        case Criterion::Test::Below:
            break;
        }
        return true;
    }

    // Without a folded copy the engine tests record by record, so seeksIndex stays false.
    if (!Criterion::comparesStored(criterion.test())) {
        out.condition += dialect.textTest(criterion.test(), column);
        out.values << dialect.textTestValue(criterion.test(), criterion.value().toString());
        return true;
    }

    // An exact value or a bound is compared as the field stores it, so that 5
    // finds the key 5 and a QDate finds its "dd.mm.yy" text.
    if (field.kind == FieldKind::Counter)
        field.kind = FieldKind::Integer;
    if (field.kind == FieldKind::Text)
        field.size = 0;
    const std::optional<QVariant> stored = FieldValues::toStorage(field, criterion.value(), error);
    if (!stored)
        return false;
    // "1 = 0" has no placeholder, so no value may be added for it or the later ones would shift.
    if (criterion.test() != Criterion::Test::Exactly) {
        // No record is above or below no value.
        out.condition += stored->isNull() ? QStringLiteral("1 = 0")
                                          : column + (criterion.test() == Criterion::Test::AtLeast
                                                          ? QStringLiteral(" >= ?") : QStringLiteral(" < ?"));
        if (!stored->isNull())
            out.values << *stored;
        out.seeksIndex = true;
        return true;
    }
    // In SQL "= NULL" is not true for any record, so a missing value needs its own form.
    if (stored->isNull()) {
        out.condition += column + QStringLiteral(" IS NULL");
    } else {
        out.condition += column + QStringLiteral(" = ?");
        out.values << *stored;
    }
    return true;
}

} // namespace

std::optional<CriterionSql> CriterionSql::compile(const Criterion &criterion, const TableInfo &table,
                                                  const SqlDialect &dialect, QString *error)
{
    CriterionSql out;
    // An empty condition is a success and differs from nullopt.
    if (criterion.isEmpty())
        return out;
    if (!compileInto(criterion, table, dialect, out, error))
        return std::nullopt;
    return out;
}
