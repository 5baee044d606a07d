#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Writes a document as RTF in code page 1250: text, fonts, sizes, bold, italic,
// underline, strike-out, raised and lowered text, colours, paragraph alignment,
// line breaks and field marks. A field becomes an RTF field whose result is
// the marked text, so a word processor still shows it.
namespace RtfWriter {

// The program writes the bytes into files through its one file-replacing
// mechanism (store/FileReplace), never from here.
QByteArray write(const QTextDocument &document);

} // namespace RtfWriter
