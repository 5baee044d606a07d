/*
 * Turns text into case-folded code points, so that matching without regard to case becomes a plain
 * comparison of char32_t strings. UTF-8 bytes and QString input both end in the same decoder and
 * therefore fold alike. The two match functions at the end fold nothing themselves and expect both
 * arguments folded already, while prefixEnd supplies the upper bound for a range of folded texts
 * sharing a prefix.
 */
#include "store/TextFolding.h"

#include <QChar>

namespace TextFolding {

namespace {

char32_t foldCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

} // namespace

void foldUtf8(std::string_view utf8, std::u32string &out)
{
    out.clear();
    // A code point takes at least one byte, so the byte count is room enough for the whole result.
    out.reserve(utf8.size());
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out.push_back(foldCodePoint(lead));
            ++p;
            continue;
        }
        int extra = 0;
        char32_t c = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            c = lead & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        // Checked before the continuation bytes are read. A sequence cut off by the end yields
        // U+FFFD for its lead byte alone, and decoding resumes at the next byte.
        if (end - p < extra + 1) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        bool wellFormed = true;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                wellFormed = false;
                break;
            }
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (!wellFormed) {
            out.push_back(0xFFFD);
            ++p;
            continue;
        }
        out.push_back(foldCodePoint(c));
        p += extra + 1;
    }
}

std::u32string fold(const QString &text)
{
    std::u32string out;
    const QByteArray utf8 = text.toUtf8();
    foldUtf8(std::string_view(utf8.constData(), size_t(utf8.size())), out);
    return out;
}

QString foldedText(const QString &text)
{
    if (text.isNull())
        return {};
    const std::u32string folded = fold(text);
    const QString out = QString::fromUcs4(folded.data(), qsizetype(folded.size()));
    return out.isNull() ? QString(QLatin1String("")) : out; // empty text is still a value
}

QString prefixEnd(const QString &foldedPrefix)
{
    std::u32string points(foldedPrefix.toStdU32String());
    // Raises the last code point that can be raised: "ab" gives "ac", while "a" followed by
    // U+10FFFF loses that point and gives "b".
    while (!points.empty()) {
        char32_t &last = points.back();
        if (last < 0x10FFFF) {
            ++last;
            if (last >= 0xD800 && last <= 0xDFFF) // no text holds a lone surrogate
                last = 0xE000;
            return QString::fromUcs4(points.data(), qsizetype(points.size()));
        }
        points.pop_back();
    }
    return {};
}

bool contains(std::u32string_view foldedText, std::u32string_view foldedPart)
{
    return foldedText.find(foldedPart) != std::u32string_view::npos;
}

bool beginsWith(std::u32string_view foldedText, std::u32string_view foldedPart)
{
    // substr stops at the end of a shorter text, which then compares unequal.
    return foldedText.substr(0, foldedPart.size()) == foldedPart;
}

} // namespace TextFolding
