#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

class Program;

// A font kept in three settings: prefix + "Font" (the face), "Size" (whole
// points as decimal text) and "Bold" ("1" or "0"), as "Sk1" or "Zw2".
namespace FontSettings {

// `base` with the face, size and bold of the settings; a setting that is
// missing or no number leaves that part of `base`.
QFont read(const Program &program, const QString &prefix, QFont base);
// `base` with the chosen face, size (whole points) and bold.
QFont chosen(QFont base, const QFont &choice);
// Stores the font's face, size and bold and writes the settings file at
// once; a file that cannot be written is told ("Nie udało się zapisać
// pliku ustawień") and the values stay for the run.
void store(Program &program, const QString &prefix, const QFont &font);
// The font dialog for one font target: preset from the settings (else the
// first target's font), the choice given to every target and stored at once.
// False when the user cancelled.
bool chooseFor(Program &program, const QString &prefix, const QList<QWidget *> &targets);
// The same for the target `number` (from 1) of a window's `targets`, kept
// under `stem` + number ("Sk2"). False also for a number that names none.
bool chooseNumbered(Program &program, const QString &stem, int number, const QList<QList<QWidget *>> &targets);

} // namespace FontSettings
