/*
 * Names a patient's visit file and reads it as repeated date, kind and visit number, stopping at
 * the first incomplete or non-numeric entry.
 */
#include "patients/VisitList.h"

#include "app/CommaInput.h"
#include "app/TextFile.h"

namespace VisitList {

QString fileName(const QString &appDir, int patientId)
{
    // appDir must end with a separator: "C:/app/" and 12 give "C:/app/wizyty/12.txt".
    return appDir + QStringLiteral("wizyty/") + QString::number(patientId) + QStringLiteral(".txt");
}

QList<VisitListEntry> read(const QString &path)
{
    QList<VisitListEntry> visits;
    const std::optional<QString> text = TextFile::readText(path);
    if (!text)
        return visits;
    CommaInput input(*text);
    while (!input.atEnd()) {
        VisitListEntry entry;
        entry.date = input.next();
        if (input.atEnd())
            break;
        entry.kind = input.next();
        if (input.atEnd())
            break;
        bool isNumber = false;
        entry.visitId = input.next().toInt(&isNumber);
        // Entries read before this one are still returned.
        if (!isNumber)
            break;
        visits << entry;
    }
    return visits;
}

} // namespace VisitList
