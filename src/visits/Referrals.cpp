/*
 * Composes a referral's heading sentence and derives the paths of its files. The heading's path
 * depends on the visit id alone, while the two texts add the kind, reduced by kindInFileName, and
 * a digit that keeps them apart. An empty path means that the visit or kind can have no file, and
 * readHeading takes it as nothing to read. Paths are plain concatenation, so appDir must already
 * end in a separator.
 */
#include "visits/Referrals.h"

#include "app/TextFile.h"
#include "visits/VisitPrintouts.h"

#include <QFileInfo>

namespace Referrals {

namespace {

const QString folder = QStringLiteral("skierowania/");

// For visit 17, a typed kind "RTG" and number "2" this gives appDir + "skierowania/17RTG2.atx".
QString textFile(const QString &appDir, int visitId, const QString &kind, const QString &number)
{
    const QString name = kindInFileName(kind);
    if (visitId < 1 || name.isEmpty())
        return {};
    return appDir + folder + QString::number(visitId) + name + number + QStringLiteral(".atx");
}

} // namespace

const QStringList &kinds()
{
    // These words are also parts of file names: after a change of spelling, texts saved under the
    // old one are no longer found. recommendationLetter() takes its entry by position, so the
    // order matters too.
    static const QStringList names = {
        QStringLiteral("Skierowanie do Laboratorium"), QStringLiteral("Skierowanie do Gabinetu EKG"),
        QStringLiteral("Skierowanie do Gabinetu USG"), QStringLiteral("Skierowanie do Gabinetu RTG"),
        QStringLiteral("Skierowanie do Gabinetu EEG"), QStringLiteral("Skierowanie na badenie CT"),
        QStringLiteral("Skierowanie do Gabinetu NMR"), QStringLiteral("List Polecający"),
        QStringLiteral("Inne"),
    };
    return names;
}

QString recommendationLetter()
{
    return kinds().at(7);
}

QString heading(const QString &kind, const VisitPatient &patient, bool woman, const QString &age)
{
    const QString person = (woman ? QStringLiteral("Pani ") : QStringLiteral("Pana ")) + patient.firstName
                           + QLatin1Char(' ') + patient.surname + QStringLiteral(" lat ") + age;
    if (kind == recommendationLetter())
        return QStringLiteral("Szanowny Pan ...... specjalista ...... , Uprzejmie proszę o konsultację mojego "
                              "pacjenta ")
               + person;
    return QStringLiteral("Proszę o wykonanie u ") + person + QStringLiteral(" następujących badań:");
}

QString kindInFileName(const QString &kind)
{
    if (kinds().contains(kind))
        return kind;
    QString kept;
    // "RTG: płuc/2" becomes "RTG płuc2". Typed kinds that differ only in dropped characters
    // therefore share their files.
    for (const QChar c : kind) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-'))
            kept += c;
    }
    // A name may not end in a blank on every system, nor be all blanks.
    return kept.trimmed().left(maxTypedKindLength).trimmed();
}

QString headingFile(const QString &appDir, int visitId)
{
    if (visitId < 1)
        return {};
    return appDir + folder + QString::number(visitId) + QStringLiteral(".txt");
}

QString examinationsFile(const QString &appDir, int visitId, const QString &kind)
{
    return textFile(appDir, visitId, kind, QStringLiteral("2"));
}

QString diagnosisFile(const QString &appDir, int visitId, const QString &kind)
{
    return textFile(appDir, visitId, kind, QStringLiteral("3"));
}

bool readHeading(const QString &path, QString *heading)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    const std::optional<QStringList> lines = TextFile::readLines(path);
    // The caller's heading is left untouched on failure.
    if (!lines)
        return false;
    *heading = lines->join(QLatin1Char('\n'));
    return true;
}

QByteArray headingBytes(const QString &heading)
{
    return TextFile::encodeLines(TextFile::splitLines(heading));
}

} // namespace Referrals
