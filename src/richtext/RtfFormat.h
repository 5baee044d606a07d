#pragma once

#include <QString>
#include <QTextCharFormat>

class QTextDocument;

// How the reader and the writer see a character format: the values a run of
// text has once the document's default font fills the gaps.
namespace RtfFormat {

QString family(const QTextCharFormat &format, const QTextDocument &document);
// Half points, as RTF counts font sizes.
int halfPoints(const QTextCharFormat &format, const QTextDocument &document);
QTextCharFormat::UnderlineStyle underline(const QTextCharFormat &format);

// The field number a word processor's field instruction names, 0 when it is
// not one of ours. Ours read "MACROBUTTON PoleN text": a word processor that
// updates fields still shows the text.
int fieldNumberOf(const QString &instruction);
QString fieldInstruction(int field, const QString &text);

} // namespace RtfFormat
