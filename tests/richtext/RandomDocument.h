#pragma once

#include <QtGlobal>

class QTextDocument;

// Fills an empty document with random paragraphs and runs: Polish letters and
// other scripts, RTF's own special characters, tabs, line breaks, fonts, sizes,
// bold, italic, underlines, colours, alignment, indents, spacing, tab stops,
// page breaks, lists, tables, PNG and JPEG pictures and field marks. The same seed
// gives the same document.
void fillRandomDocument(QTextDocument &document, quint32 seed);
