#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct VisitPatient;

// The referrals of a visit: the kinds, the heading sentence and the files
// under AppDir + "skierowania/". The heading is kept per visit, the
// requested examinations and the diagnosis per visit and kind.
namespace Referrals {

// The nine kinds, in the chooser's order.
const QStringList &kinds();
// "List Polecający", the recommendation letter to a specialist.
QString recommendationLetter();

// The heading composed for `kind`: "Proszę o wykonanie u Pani Anna Nowak lat
// 34 następujących badań:", or for the recommendation letter "Szanowny Pan
// ...... specjalista ...... , Uprzejmie proszę o konsultację mojego pacjenta
// Pana Jan Kowalski lat 61". "Pani " when the box "K" is ticked, else "Pana ".
QString heading(const QString &kind, const VisitPatient &patient, bool woman, const QString &age);

// The part of a file name that stands for `kind`. One of the nine kinds is
// kept as it is; anything typed keeps only its letters, digits, blanks and
// hyphens, trimmed and at most maxTypedKindLength characters, so that it can
// never name another folder, a drive or a device. Empty when nothing is left.
QString kindInFileName(const QString &kind);
constexpr int maxTypedKindLength = 100;

// AppDir + "skierowania/17.txt": the heading, as plain text lines.
QString headingFile(const QString &appDir, int visitId);
// AppDir + "skierowania/17Skierowanie do Laboratorium2.atx" and "...3.atx":
// the requested examinations and the diagnosis. Empty for a visit id below 1
// or a kind that leaves no name.
QString examinationsFile(const QString &appDir, int visitId, const QString &kind);
QString diagnosisFile(const QString &appDir, int visitId, const QString &kind);

// The heading file's text, every line of it (lines joined by "\n");
// false when the file is missing or cannot be read.
bool readHeading(const QString &path, QString *heading);
// The heading file's bytes for `heading`, one line per line of the text.
QByteArray headingBytes(const QString &heading);

} // namespace Referrals
