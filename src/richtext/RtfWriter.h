#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Writes a document as RTF in code page 1250: text, fonts, sizes, bold, italic,
// underline, strike-out, raised and lowered text, colours, paragraph alignment,
// line breaks and field marks. A field becomes an RTF field whose result is
// the marked text, so a word processor still shows it.
namespace RtfWriter {

QByteArray write(const QTextDocument &document);
// Replaces the file only once the whole text is written; false on any failure.
bool writeFile(const QTextDocument &document, const QString &path);

} // namespace RtfWriter
