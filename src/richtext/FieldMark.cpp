/*
 * Marks stretches of text as numbered fields through their character format and finds the whole
 * extent of a field from one position in it. The number in NumberProperty is what identifies a
 * field; colour and underline only show it. fieldAt looks up the fragment at the position with
 * placeOf, then walks outwards in both directions while the neighbours carry the same number. The
 * document is only read, and nothing is kept between calls.
 */
#include "richtext/FieldMark.h"

#include <QTextBlock>
#include <QTextDocument>
#include <optional>
#include <vector>

namespace FieldMark {

QColor colour()
{
    return QColor(0, 128, 0);
}

// Text without the property gives 0, the same as text marked as no field.
int number(const QTextCharFormat &format)
{
    return format.intProperty(NumberProperty);
}

QTextCharFormat formatFor(int field)
{
    // All three properties are set even for no field, so merging the result over marked text
    // clears the number, the colour and the underline together.
    QTextCharFormat format;
    format.setProperty(NumberProperty, field > 0 ? field : 0);
    format.setForeground(field > 0 ? colour() : QColor(Qt::black));
    format.setUnderlineStyle(field > 0 ? underlineStyle : QTextCharFormat::NoUnderline);
    return format;
}

namespace {

// An empty paragraph gives an empty vector, which callers must test before using front() or
// back(). The fragments refer into the document, so they are for use before its next edit.
std::vector<QTextFragment> fragmentsOf(const QTextBlock &block)
{
    std::vector<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().isValid())
            fragments.push_back(it.fragment());
    return fragments;
}

// A fragment together with its paragraph and that paragraph's other fragments, so that a walk can
// step to its neighbours.
struct Place
{
    QTextBlock block;
    std::vector<QTextFragment> fragments;
    size_t index = 0;
};

// The fragment holding the character at `position`; paragraph ends have none.
std::optional<Place> placeOf(const QTextDocument &document, int position)
{
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid())
        return std::nullopt;
    Place place{block, fragmentsOf(block), 0};
    for (; place.index < place.fragments.size(); ++place.index) {
        const QTextFragment &fragment = place.fragments[place.index];
        // The end is exclusive: a fragment at 10 with length 3 holds 10 to 12, and position 13
        // belongs to what follows.
        if (position >= fragment.position() && position < fragment.position() + fragment.length())
            return place;
    }
    return std::nullopt;
}

int numberOf(const QTextFragment &fragment)
{
    return number(fragment.charFormat());
}

} // namespace

Span fieldAt(const QTextDocument &document, int position)
{
    // The character after the position is tried first, then the one before, so a cursor at either
    // edge of a field finds it. Between two touching fields the later one wins.
    std::optional<Place> anchor = placeOf(document, position);
    if (!anchor || numberOf(anchor->fragments[anchor->index]) <= 0)
        anchor = placeOf(document, position - 1);
    if (!anchor || numberOf(anchor->fragments[anchor->index]) <= 0)
        return {0, position, 0};
    const int field = numberOf(anchor->fragments[anchor->index]);

    // Outwards fragment by fragment, going on into the paragraph before or
    // after when the field carries on there.
    Place place = *anchor;
    while (true) {
        // One field can be several fragments, for instance when part of it is bold, so equal
        // numbers are joined. Two touching fields with the same number therefore count as one.
        while (place.index > 0 && numberOf(place.fragments[place.index - 1]) == field)
            --place.index;
        // Stopping short of the paragraph's first fragment means a different neighbour was met;
        // only at index 0 can the field go on in the paragraph before.
        if (place.index > 0)
            break;
        const QTextBlock previous = place.block.previous();
        std::vector<QTextFragment> fragments = previous.isValid() ? fragmentsOf(previous) : std::vector<QTextFragment>{};
        // An empty paragraph ends the field, as it has no fragment to carry the number.
        if (fragments.empty() || numberOf(fragments.back()) != field)
            break;
        place = {previous, std::move(fragments), 0};
        // The paragraph before is entered at its last fragment, since the walk goes backwards; the
        // forward walk below enters at index 0.
        place.index = place.fragments.size() - 1;
    }
    const int start = place.fragments[place.index].position();

    // The second walk starts from the anchor again, as the first one left place at the field's
    // start.
    place = *anchor;
    while (true) {
        while (place.index + 1 < place.fragments.size() && numberOf(place.fragments[place.index + 1]) == field)
            ++place.index;
        if (place.index + 1 < place.fragments.size())
            break;
        const QTextBlock next = place.block.next();
        std::vector<QTextFragment> fragments = next.isValid() ? fragmentsOf(next) : std::vector<QTextFragment>{};
        if (fragments.empty() || numberOf(fragments.front()) != field)
            break;
        place = {next, std::move(fragments), 0};
    }
    const QTextFragment &last = place.fragments[place.index];
    // The length counts the paragraph ends inside the field: "Jan" at 10 and "Nowak" at 14 in the
    // next paragraph give 14 + 5 - 10 = 9.
    return {field, start, last.position() + last.length() - start};
}

} // namespace FieldMark
