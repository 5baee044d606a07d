#pragma once

#include <QString>

// The access levels of the user table: "1" read only, "2" read and write,
// "3" administrator; any other value (empty included) has no name.
namespace AccessLevel {

inline QString readOnly() { return QStringLiteral("1"); }
inline QString readWrite() { return QStringLiteral("2"); }
inline QString administrator() { return QStringLiteral("3"); }

// Level "1": may read, never write.
inline bool isReader(const QString &level) { return level == readOnly(); }
// Level "2" exactly (the administrator is not warned as the staff are).
inline bool isReadWrite(const QString &level) { return level == readWrite(); }
inline bool isAdministrator(const QString &level) { return level == administrator(); }

// "Odczyt", "Odczyt-Zapis", "Administrator", or empty for another value.
QString name(const QString &level);
// The level followed by " - " and its name, or the level alone when it has none.
QString described(const QString &level);
// The highest level whose box is checked; empty when none is.
QString highestChecked(bool readOnlyChecked, bool readWriteChecked, bool administratorChecked);

} // namespace AccessLevel
