/*
 * Gives one SQLite connection its text comparison functions, a folding function and a sorting
 * collation. A comparison folds both sides to UTF-32 through TextFolding and then compares code
 * points, so one rule decides what counts as equal. The searched part is folded once and kept by
 * SQLite with the statement, while the field's text is folded again for each row. install()
 * registers them all and hands SQLite the collator to own.
 */
#include "store/SqliteFunctions.h"

#include "store/TextFolding.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <sqlite3.h>

namespace SqliteFunctions {

namespace {

enum class Match { Contains, Begins, Equals };

// The text must be asked for before its length: the first call may convert the value to UTF-8, and
// the byte count is then that of the converted text. The view borrows SQLite's memory and must not
// outlive the function call.
std::string_view textOf(sqlite3_value *value)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return std::string_view(bytes, size_t(sqlite3_value_bytes(value)));
}

void destroyFolded(void *p) { delete static_cast<std::u32string *>(p); }

// The part searched for is the same bound value on every row of one statement:
// fold it once and keep it with the statement.
const std::u32string *foldedPart(sqlite3_context *context, sqlite3_value *part)
{
    // Slot 1 belongs to the second argument. SQLite keeps it only while that argument is constant,
    // so a part taken from a column is folded anew for each row.
    if (auto *cached = static_cast<std::u32string *>(sqlite3_get_auxdata(context, 1)))
        return cached;
    auto *folded = new std::u32string;
    TextFolding::foldUtf8(textOf(part), *folded);
    sqlite3_set_auxdata(context, 1, folded, destroyFolded);
    // SQLite may have freed it at once when it cannot keep it; ask again.
    if (auto *kept = static_cast<std::u32string *>(sqlite3_get_auxdata(context, 1)))
        return kept;
    return nullptr;
}

template<Match match>
void compare(sqlite3_context *context, int, sqlite3_value **args)
{
    // No value gives 0, not NULL, so a NOT around the test is true for an empty field.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    std::u32string partBuffer;
    const std::u32string *part = foldedPart(context, args[1]);
    if (!part) {
        TextFolding::foldUtf8(textOf(args[1]), partBuffer);
        part = &partBuffer;
    }
    thread_local std::u32string text;
    TextFolding::foldUtf8(textOf(args[0]), text);
    bool result = false;
    if constexpr (match == Match::Contains)
        result = TextFolding::contains(text, *part);
    else if constexpr (match == Match::Begins)
        result = TextFolding::beginsWith(text, *part);
    else
        result = text == *part;
    sqlite3_result_int(context, result ? 1 : 0);
}

void foldText(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    std::u32string folded;
    TextFolding::foldUtf8(textOf(args[0]), folded);
    const QByteArray utf8 = QString::fromUcs4(folded.data(), qsizetype(folded.size())).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 is gone when this function returns.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

int comparePolish(void *collator, int leftLength, const void *left, int rightLength, const void *right)
{
    const QString a = QString::fromUtf8(static_cast<const char *>(left), leftLength);
    const QString b = QString::fromUtf8(static_cast<const char *>(right), rightLength);
    return static_cast<QCollator *>(collator)->compare(a, b);
}

void destroyCollator(void *collator) { delete static_cast<QCollator *>(collator); }

} // namespace

bool install(sqlite3 *connection)
{
    if (!connection)
        return false;
    // DETERMINISTIC promises the same answer for the same arguments, which lets SQLite evaluate a
    // constant call once; INNOCUOUS lets triggers and views call the functions even when the
    // schema is not trusted.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(connection, containsName, 2, flags, nullptr, compare<Match::Contains>, nullptr,
                                   nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(connection, beginsName, 2, flags, nullptr, compare<Match::Begins>, nullptr,
                                      nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(connection, equalsName, 2, flags, nullptr, compare<Match::Equals>, nullptr,
                                      nullptr, nullptr) != SQLITE_OK
        || sqlite3_create_function_v2(connection, foldName, 1, flags, nullptr, foldText, nullptr, nullptr, nullptr)
            != SQLITE_OK)
        return false;
    auto *collator = new QCollator(QLocale(QLocale::Polish, QLocale::Poland));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    // Unlike its other interfaces, SQLite does not free the collator when this fails.
    if (sqlite3_create_collation_v2(connection, polishCollation, SQLITE_UTF8, collator, comparePolish,
                                    destroyCollator)
        != SQLITE_OK) {
        delete collator;
        return false;
    }
    return true;
}

} // namespace SqliteFunctions
