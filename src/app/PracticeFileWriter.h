#pragma once

#include <QByteArray>
#include <QString>

class Program;

// Writes a text of the practice (an examination text, a referral text, a
// letter, a note, a template) whole. A file already there keeps its former
// content under AppDir/historia/ (store/FileVersions) before it is replaced,
// and the replacement is written in the history: "zastąpienie pliku", the
// file's path relative to AppDir, both contents' SHA-256, and `patientId`
// when the text is a patient's (0 otherwise).
namespace PracticeFileWriter {

// False, with the file as it was, when it cannot be written.
bool write(Program &program, const QString &path, const QByteArray &bytes, qint64 patientId);

// Writes the line of every replacement that took place without it (a kill,
// or a history that could not be written, between the rename and the line),
// once: run after the login, when the lines can name the user. A note whose
// file was never renamed is dropped without a line.
void writeMissingLines(Program &program);

} // namespace PracticeFileWriter
