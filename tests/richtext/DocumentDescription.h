#pragma once

#include <QString>
#include <QStringList>

class QTextDocument;

// A readable listing of a document: one line per paragraph with its alignment,
// indents, spacing, tab stops, list and page break, then its runs of equally
// formatted text with every property the RTF files keep; tables cell by cell
// with their widths and borders; pictures by size and content. Two documents that look the same give the same listing, however their
// text is cut into fragments.
QString describeDocument(const QTextDocument &document);

// Each non-empty paragraph as a reader sees it: "2.1. text" for a numbered
// item, "• text" for a bulleted one (whatever its bullet), else the text.
QStringList listLabels(const QTextDocument &document);
// The same from a word processor's plain-text export, its indents dropped.
QStringList listLabels(const QString &plainText);

// The cells of the document's first table, each once: "row,column
// rowsxcolumns: text"; then "width N" with the table's width in twips.
QStringList tableCells(const QTextDocument &document);
