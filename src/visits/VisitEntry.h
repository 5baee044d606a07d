#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// A visit's three lines in its patient's visit list file: the date, the kind
// word and the visit id. The card reads the file as comma-separated fields, so
// nothing written here may hold a comma.
namespace VisitEntry {

struct Kind {
    bool badanie = false;      // B
    bool zabieg = false;       // Z
    bool kontrola = false;     // K
    bool wizytaDomowa = false; // D
};

// The word of the first ticked kind in the order B, Z, K, D ("Badanie",
// "Zabieg", "Kontrola", "Dom"); nullopt when none is ticked.
std::optional<QString> kindWord(const Kind &kind);

// The date as the list holds it, "dd.mm.yy" ("5.05.98" becomes "05.05.98");
// nullopt for an empty text or one that is no date.
std::optional<QString> listDate(const QString &dateText, QDate today);

// The three lines of the entry; nullopt when the visit cannot be entered yet
// (no kind, no valid date, or an id below 1).
std::optional<QStringList> lines(const QString &dateText, const Kind &kind, int visitId, QDate today);

// The question asked on leaving a new visit that is not entered in its
// patient's list, naming what it lacks: its patient (a visit names no patient
// of its own, the list is its only link), its kind, its date. With nothing
// lacking (the list could not be written) it says only that it is not listed.
QString unlistedQuestion(const QString &dateText, const Kind &kind, bool hasPatient, QDate today);

// Replaces the date and kind of the entry of `lines`' visit id (the last line)
// with those of `lines`, rewriting the file whole (write-and-rename); every
// other line stays as it was. False when the file cannot be read or written,
// or lists no entry of that visit in the program's three-line form.
bool rewriteInList(const QString &path, const QStringList &lines);

} // namespace VisitEntry
