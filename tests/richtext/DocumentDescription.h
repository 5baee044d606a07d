#pragma once

#include <QString>

class QTextDocument;

// A readable listing of a document: one line per paragraph with its alignment,
// then its runs of equally formatted text with every property the RTF files
// keep. Two documents that look the same give the same listing, however their
// text is cut into fragments.
QString describeDocument(const QTextDocument &document);
