#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads RTF as word processors write it into a QTextDocument, replacing what
// it held. Bytes that are not RTF at all are read as plain text in code page
// 1250. Damaged input gives whatever text could be read; it never fails.
namespace RtfReader {

bool isRtf(const QByteArray &bytes);
// False for RTF whose outermost group never closes (a file cut off while it
// was written or copied), or whose groups nest deeper than read() follows, so
// that read() would give less than the whole text. Escaped braces and \bin
// data do not count.
bool isComplete(const QByteArray &bytes);
void read(const QByteArray &bytes, QTextDocument &document);
// False, with the document untouched, when the file cannot be read.
bool readFile(const QString &path, QTextDocument &document);

} // namespace RtfReader
