#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Reads RTF as word processors write it into a QTextDocument, replacing what
// it held. Bytes that are not RTF at all are read as plain text in code page
// 1250. Damaged input gives whatever text could be read; it never fails.
// A file becomes a document through load(), in the program and its tests alike.
namespace RtfReader {

enum class LoadResult {
    Loaded,
    Unreadable, // cannot be read, an RTF document cut off, or nested too deep to read whole
    NotRtf,     // something else under a text's name (a .docx, a picture): never shown
};

bool isRtf(const QByteArray &bytes);
// False for RTF whose outermost group never closes (a file cut off while it
// was written or copied), or whose groups nest deeper than read() follows, so
// that read() would give less than the whole text. Escaped braces and \bin
// data do not count.
bool isComplete(const QByteArray &bytes);
void read(const QByteArray &bytes, QTextDocument &document);
// The file into the document, which takes no undo step for it. Anything but
// Loaded leaves the document untouched: a file that cannot be read, a cut-off
// RTF document (it would show as a shorter text and be saved over the file at
// the next change) and one that is not RTF (shown as text, another format
// would be saved over its own file). An empty file is an empty text.
LoadResult load(const QString &path, QTextDocument &document);

} // namespace RtfReader
