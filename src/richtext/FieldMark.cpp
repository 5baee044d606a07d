#include "richtext/FieldMark.h"

#include <QTextBlock>
#include <QTextDocument>

namespace FieldMark {

QColor colour()
{
    return QColor(0, 128, 0);
}

int number(const QTextCharFormat &format)
{
    return format.intProperty(NumberProperty);
}

QTextCharFormat formatFor(int field)
{
    QTextCharFormat format;
    format.setProperty(NumberProperty, field > 0 ? field : 0);
    format.setForeground(field > 0 ? colour() : QColor(Qt::black));
    format.setUnderlineStyle(field > 0 ? underlineStyle : QTextCharFormat::NoUnderline);
    return format;
}

namespace {

// Field number of the character at `position`; paragraph separators and
// positions outside the text have none.
int numberAt(const QTextDocument &document, int position)
{
    if (position < 0 || position >= document.characterCount() - 1)
        return 0;
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid() || position >= block.position() + block.length() - 1)
        return 0;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            return number(fragment.charFormat());
    }
    return 0;
}

bool isParagraphEnd(const QTextDocument &document, int position)
{
    return document.characterAt(position) == QChar::ParagraphSeparator;
}

} // namespace

Span fieldAt(const QTextDocument &document, int position)
{
    int anchor = position;
    int field = numberAt(document, anchor);
    if (field <= 0) {
        anchor = position - 1;
        field = numberAt(document, anchor);
    }
    if (field <= 0)
        return {0, position, 0};

    // Walk outwards one character at a time, stepping over a paragraph end
    // when the field goes on behind it.
    int start = anchor;
    while (true) {
        if (numberAt(document, start - 1) == field)
            --start;
        else if (start >= 2 && isParagraphEnd(document, start - 1) && numberAt(document, start - 2) == field)
            start -= 2;
        else
            break;
    }
    int end = anchor + 1;
    while (true) {
        if (numberAt(document, end) == field)
            ++end;
        else if (isParagraphEnd(document, end) && numberAt(document, end + 1) == field)
            end += 2;
        else
            break;
    }
    return {field, start, end - start};
}

} // namespace FieldMark
