/*
 * Builds the Polish sentences for a refused save out of parts. reason() turns a StoreFailure into
 * a fragment that starts in lower case and has no full stop; message(), question() and
 * appendMessage() put the prefix before it and the full stop and a closing sentence after it.
 * Callers therefore pass the bare fragment, not a finished sentence.
 */
#include "app/SaveFailure.h"

namespace SaveFailure {

QString prefix()
{
    return QStringLiteral("Nie udało się zapisać zmian: ");
}

QString reason(StoreFailure failure, const QString &storeText)
{
    switch (failure) {
    case StoreFailure::Busy:
        return QStringLiteral("baza danych jest zajęta przez inne stanowisko lub program");
    case StoreFailure::DiskFull:
        return QStringLiteral("na dysku brakuje wolnego miejsca");
    case StoreFailure::ReadOnly:
        return QStringLiteral("plik bazy danych jest tylko do odczytu");
    case StoreFailure::DiskError:
        return QStringLiteral("dysk zgłosił błąd odczytu lub zapisu");
    case StoreFailure::RecordGone:
        return QStringLiteral("tej pozycji nie ma już w bazie danych");
    case StoreFailure::Closed:
        return QStringLiteral("baza danych jest zamknięta");
    case StoreFailure::Unreachable:
        return QStringLiteral("brak połączenia z serwerem bazy danych");
    // Listed by name instead of under a default, so a compiler can warn when a new StoreFailure
    // value has no case here.
    case StoreFailure::None:
    case StoreFailure::Other:
        break;
    }
    // The store's text goes in brackets; an empty one gets the "unknown error" wording, as the
    // brackets would hold nothing.
    return storeText.isEmpty() ? QStringLiteral("nieznany błąd bazy danych")
                               : QStringLiteral("błąd bazy danych (") + storeText + QLatin1Char(')');
}

QString message(const QString &reason)
{
    // The carriage return separates the two sentences; SaveNotice::say() turns it into a newline
    // for its label.
    return prefix() + reason + QLatin1Char('.') + QLatin1Char('\r')
        + QStringLiteral("Zmiany pozostają na ekranie i zostaną zapisane, gdy tylko będzie to możliwe.");
}

QString question(const QString &reason)
{
    return prefix() + reason + QLatin1Char('.') + QLatin1Char('\r')
        + QStringLiteral("Spróbować ponownie? (Anuluj porzuca zmiany)");
}

QString appendMessage(const QString &reason)
{
    return prefix() + reason + QLatin1Char('.') + QLatin1Char('\r') + QStringLiteral("Nowa pozycja nie została dodana.");
}

} // namespace SaveFailure
