#pragma once

#include <QList>
#include <QString>

// One line of a patient's visit list file: the visit's date, its kind and the
// key of its record in `wizyta`.
struct VisitListEntry
{
    QString date;
    QString kind;
    int visitId = 0;

    // The line shown in the card's list "Dotychczasowe wizyty:".
    QString lineText() const { return date + QStringLiteral("      ") + kind; }
};

// The visit list file of one patient, written by the visit window.
namespace VisitList {

// AppDir + "wizyty/" + patient Id + ".txt".
QString fileName(const QString &appDir, int patientId);

// Every visit the file lists, in file order: comma-separated input, three
// fields per visit (date, kind, whole-number key). A missing or unreadable file
// gives an empty list. A damaged group (a key that is no whole number, a lost
// or extra line) is skipped and every good visit after it is kept; an
// incomplete last group is dropped.
QList<VisitListEntry> read(const QString &path);

} // namespace VisitList
