#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Program;

// What a test reads back from the files a window wrote.
namespace WrittenFiles {

// Sends the program's printouts as PDF files into `folder`.
void printToPdfFolder(Program &program, const QString &folder);

// The text of a PDF printout, as pdftotext reads it (UTF-8); empty when it
// cannot be read.
QString pdfText(const QString &pdf);
// The text of the first PDF printout in `folder`; empty when there is none.
QString firstPdfText(const QString &folder);
// The file's bytes; empty when it cannot be read.
QByteArray bytesOf(const QString &path);
// Puts exactly `bytes` in the file; false when they cannot all be written.
bool writeBytes(const QString &path, const QByteArray &bytes);

// Every file under `folder` with its size and time, sorted: equal lists
// before and after tell that nothing was written.
QStringList filesUnder(const QString &folder);

} // namespace WrittenFiles
