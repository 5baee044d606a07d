#pragma once

struct sqlite3;

// The store's own SQL functions on one SQLite connection:
//   kurandis_contains(text, part), kurandis_begins(text, part), kurandis_equals(text, part)
// compare without regard to letter case, Polish letters included (SQLite's own
// LIKE folds only A-Z), and are 0 when either side has no value;
// kurandis_fold(text) is the text folded as those compare it (as
// TextFolding::foldedText), no value for no value; the collation
// "kurandis_pl" sorts text in Polish order. They must be installed on every
// connection, as SQLite keeps functions per connection.
namespace SqliteFunctions {

bool install(sqlite3 *connection);

inline constexpr const char *containsName = "kurandis_contains";
inline constexpr const char *beginsName = "kurandis_begins";
inline constexpr const char *equalsName = "kurandis_equals";
inline constexpr const char *foldName = "kurandis_fold";
inline constexpr const char *polishCollation = "kurandis_pl";

} // namespace SqliteFunctions
