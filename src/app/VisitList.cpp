#include "app/VisitList.h"

#include "app/CommaInput.h"
#include "app/TextFile.h"

#include <algorithm>

namespace VisitList {

QString fileName(const QString &appDir, int patientId)
{
    return appDir + QStringLiteral("wizyty/") + QString::number(patientId) + QStringLiteral(".txt");
}

QList<VisitListEntry> read(const QString &path)
{
    QList<VisitListEntry> visits;
    const std::optional<QString> text = TextFile::readText(path);
    if (!text)
        return visits;
    const QStringList fields = CommaInput(*text).all();
    const auto wholeNumber = [](const QString &field, int *value = nullptr) {
        bool isNumber = false;
        const int number = field.trimmed().toInt(&isNumber);
        if (value)
            *value = number;
        return isNumber;
    };
    // After a damaged group the reading slides on one field at a time until a
    // group fits again: a date (it holds a digit, but is no whole number), a
    // kind and a whole-number key.
    bool resyncing = false;
    for (qsizetype i = 0; i + 2 < fields.size();) {
        VisitListEntry entry{fields.at(i), fields.at(i + 1), 0};
        const bool keyFits = wholeNumber(fields.at(i + 2), &entry.visitId);
        const bool dateFits = !resyncing
            || (std::any_of(entry.date.cbegin(), entry.date.cend(), [](QChar c) { return c.isDigit(); })
                && !wholeNumber(entry.date) && !wholeNumber(entry.kind));
        if (keyFits && dateFits) {
            visits << entry;
            resyncing = false;
            i += 3;
        } else {
            resyncing = true;
            ++i;
        }
    }
    return visits;
}

} // namespace VisitList
