#pragma once

#include <QString>

class QTextDocument;

// A readable listing of a document: one line per paragraph with its alignment,
// indents, spacing, tab stops, list and page break, then its runs of equally
// formatted text with every property the RTF files keep; tables cell by cell
// with their widths and borders; pictures by size and content. Two documents that look the same give the same listing, however their
// text is cut into fragments.
QString describeDocument(const QTextDocument &document);
