/*
 * Holds the event names as shared constants, plus a list of them for display. The texts are data:
 * they go into the history table and into each line's hash.
 */
#pragma once

#include <QString>
#include <QStringList>

// The events a history line records (HistoryLine::event), spelled exactly as
// they are stored and shown.
namespace HistoryEvent {

// Respelling a constant affects new lines only. Lines already stored keep the old text, so a
// comparison with the constant no longer finds them, and rewriting them would break their hashes.
inline const QString Login = QStringLiteral("logowanie");
inline const QString FailedLogin = QStringLiteral("nieudane logowanie");
inline const QString Added = QStringLiteral("dodanie");
inline const QString Changed = QStringLiteral("zmiana");
inline const QString Removed = QStringLiteral("usunięcie");
inline const QString Opened = QStringLiteral("otwarcie");
inline const QString Printed = QStringLiteral("wydruk");
inline const QString CardExported = QStringLiteral("eksport karty");
inline const QString CardImported = QStringLiteral("import karty");
inline const QString DatabaseCopied = QStringLiteral("kopia bazy");
inline const QString BackupMade = QStringLiteral("kopia zapasowa");
inline const QString Restored = QStringLiteral("przywrócenie");
inline const QString UserCreated = QStringLiteral("nowy użytkownik");
inline const QString UserRenamed = QStringLiteral("zmiana nazwy użytkownika");
inline const QString UserRemoved = QStringLiteral("usunięcie użytkownika");
inline const QString LevelChanged = QStringLiteral("zmiana poziomu");
inline const QString FieldKept = QStringLiteral("pole zachowane");
inline const QString FileReplaced = QStringLiteral("zastąpienie pliku");

// Every event above, in this order (the history window's filter lists them).
inline QStringList all()
{
    // Kept by hand: a constant added above appears here only when it is also entered in this list.
    // The list is built anew on each call.
    return {Login,        FailedLogin,    Added,     Changed,     Removed,     Opened,
            Printed,      CardExported,   CardImported, DatabaseCopied, BackupMade, Restored,
            UserCreated,  UserRenamed,    UserRemoved, LevelChanged, FieldKept, FileReplaced};
}

} // namespace HistoryEvent
