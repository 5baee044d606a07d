/*
 * Maps the three examination texts of a visit to their marks, phrase databases, dictionary targets
 * and file paths, and picks numbers for new fields. The functions keep no state and touch no
 * files: they build names, and the caller opens or checks them. Each switch answers a value
 * outside the enum with an empty string.
 */
#include "visits/ExaminationFiles.h"

namespace ExaminationFiles {

QString mark(Text text)
{
    switch (text) {
    case Text::Interview:
        return QStringLiteral("w");
    case Text::Physical:
        return QStringLiteral("b");
    case Text::Additional:
        return QStringLiteral("d");
    }
    return {};
}

// Compares with the results of mark(), so the two directions cannot drift apart. On false *text
// keeps its former value.
bool fromMark(const QString &value, Text *text)
{
    for (Text candidate : {Text::Interview, Text::Physical, Text::Additional}) {
        if (value == mark(candidate)) {
            *text = candidate;
            return true;
        }
    }
    return false;
}

QString phraseDatabase(Text text)
{
    switch (text) {
    case Text::Interview:
        return QStringLiteral("Wywiad.mdb");
    case Text::Physical:
        return QStringLiteral("Badanie.mdb");
    case Text::Additional:
        return QStringLiteral("Dodatkowe.mdb");
    }
    return {};
}

QString dictionaryTarget(Text text)
{
    switch (text) {
    case Text::Interview:
        return QStringLiteral("Wywiad");
    case Text::Physical:
        return QStringLiteral("BadanieF");
    case Text::Additional:
        return QStringLiteral("BadanieD");
    }
    return {};
}

// The names are also parts of file names, so renaming one cuts it off from the files already
// written under the old name.
const QStringList &additionalExaminations()
{
    static const QStringList names = {
        QStringLiteral("Morfologia krwi"), QStringLiteral("Elektrolity"), QStringLiteral("Mocz"),
        QStringLiteral("RTG"),             QStringLiteral("EKG"),         QStringLiteral("EEG"),
        QStringLiteral("Inne"),
    };
    return names;
}

// appDir must end with a separator, as the parts are simply joined: "Mocz" of visit 12 becomes
// appDir + "wizyty/baddod/dMocz12.atx". The id is not checked here.
QString visitFile(const QString &appDir, Text text, int visitId, const QString &examination)
{
    const QString id = QString::number(visitId);
    switch (text) {
    case Text::Interview:
        return appDir + QStringLiteral("wizyty/w") + id + QStringLiteral(".atx");
    case Text::Physical:
        return appDir + QStringLiteral("wizyty/b") + id + QStringLiteral(".atx");
    case Text::Additional:
        if (!additionalExaminations().contains(examination))
            return {};
        return appDir + QStringLiteral("wizyty/baddod/d") + examination + id + QStringLiteral(".atx");
    }
    return {};
}

QString templateFile(const QString &appDir, Text text, const QString &examination)
{
    switch (text) {
    case Text::Interview:
        return appDir + QStringLiteral("szablony/wywiad.atx");
    case Text::Physical:
        return appDir + QStringLiteral("szablony/badanie.atx");
    case Text::Additional:
        if (!additionalExaminations().contains(examination))
            return {};
        return appDir + QStringLiteral("szablony/baddod/") + examination + QStringLiteral(".atx");
    }
    return {};
}

// Numbers below the table count are not tried, even if free. With 5 tables and 5 and 6 taken the
// result is 7; with no tables and nothing taken it is 1. Without a `taken` function the starting
// number is returned.
int nextFieldNumber(int tableCount, const std::function<bool(int)> &taken)
{
    int number = qMax(tableCount, 1);
    while (taken && taken(number))
        ++number;
    return number;
}

} // namespace ExaminationFiles
