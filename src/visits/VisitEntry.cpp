/*
 * Turns a visit's date, kind and id into its three list lines, and replaces an entry already in
 * the list file. kindWord and listDate decide what is valid for both lines() and
 * unlistedQuestion(), so the question names the same gaps that keep an entry from being made. The
 * order date, kind, id is shared by lines() and rewriteInList(), which finds an entry by its id
 * and steps back to the other two.
 */
#include "visits/VisitEntry.h"

#include "app/ShortDate.h"
#include "app/TextFile.h"

namespace VisitEntry {

std::optional<QString> kindWord(const Kind &kind)
{
    if (kind.badanie)
        return QStringLiteral("Badanie");
    if (kind.zabieg)
        return QStringLiteral("Zabieg");
    if (kind.kontrola)
        return QStringLiteral("Kontrola");
    if (kind.wizytaDomowa)
        return QStringLiteral("Dom");
    return std::nullopt;
}

std::optional<QString> listDate(const QString &dateText, QDate today)
{
    // Written in the one short form, so the list and the window's caption,
    // which takes the first 8 characters, always agree on the day.
    const std::optional<QDate> day = ShortDate::parse(dateText.trimmed(), today);
    if (!day)
        return std::nullopt;
    return ShortDate::format(*day);
}

std::optional<QStringList> lines(const QString &dateText, const Kind &kind, int visitId, QDate today)
{
    const std::optional<QString> word = kindWord(kind);
    if (!word || visitId < 1)
        return std::nullopt;
    const std::optional<QString> date = listDate(dateText, today);
    if (!date)
        return std::nullopt;
    return QStringList{*date, *word, QString::number(visitId)};
}

QString unlistedQuestion(const QString &dateText, const Kind &kind, bool hasPatient, QDate today)
{
    QStringList missing;
    if (!hasPatient)
        missing << QStringLiteral("pacjenta");
    if (!kindWord(kind))
        missing << QStringLiteral("rodzaju");
    if (!listDate(dateText, today))
        missing << QStringLiteral("daty");
    QString statement = QStringLiteral("Wizyta nie trafiła na listę wizyt pacjenta.");
    if (!missing.isEmpty()) {
        // The last gap is taken off to follow "ani": all three give "pacjenta, rodzaju ani daty",
        // and a single one stands alone.
        const QString last = missing.takeLast();
        const QString named =
            missing.isEmpty() ? last : missing.join(QStringLiteral(", ")) + QStringLiteral(" ani ") + last;
        statement =
            QStringLiteral("Wizyta nie ma ") + named + QStringLiteral(", więc nie trafi na listę wizyt pacjenta.");
    }
    return statement + QLatin1Char('\r') + QStringLiteral("Czy mimo to ją opuścić?");
}

bool rewriteInList(const QString &path, const QStringList &lines)
{
    if (lines.size() != 3)
        return false;
    std::optional<QStringList> listed = TextFile::readLines(path);
    if (!listed)
        return false;
    const QString id = lines.at(2);
    // Searched from the end, so of several entries with this id only the last is rewritten.
    // Stopping at 2 keeps i - 2 and i - 1 inside the list.
    for (qsizetype i = listed->size() - 1; i >= 2; --i) {
        if (listed->at(i).trimmed() != id)
            continue;
        // A comma in either line above means that they are not a plain date and kind, and
        // overwriting them would lose other fields. The search ends there without trying earlier
        // matches.
        const bool ownForm = !listed->at(i - 2).contains(QLatin1Char(',')) && !listed->at(i - 1).contains(QLatin1Char(','));
        if (!ownForm)
            return false;
        (*listed)[i - 2] = lines.at(0);
        (*listed)[i - 1] = lines.at(1);
        return TextFile::writeLines(path, *listed);
    }
    return false;
}

} // namespace VisitEntry
