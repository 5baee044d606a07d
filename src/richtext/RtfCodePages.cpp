/*
 * Turns the bytes of a text run into Unicode according to a Windows charset or code page.
 * forCharset() leads from a charset number to a page, and Decoder::decode() converts the bytes,
 * through tables for symbol fonts and through a Qt converter for other pages. Decoder keeps the
 * converters it has made for later calls. centralEuropeanByte() goes the opposite way, for page
 * 1250 only.
 */
#include "richtext/RtfCodePages.h"

#include <QStringDecoder>
#include <array>

namespace RtfCodePages {

// Charset 238 gives 1250, for example. Symbol is a marker that decode() answers from its own table
// instead of a converter. A result of 0 means that the charset names no page.
int forCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 2: return Symbol;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0; // 1 (default) and the rest
    }
}

namespace {

// Pages 1250 to 1258 share one naming pattern, so 1257 becomes "windows-1257"; the others are
// spelled out. An unlisted page gets an empty name.
QByteArray codecName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 852: return "IBM852";
    case 874: return "windows-874";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000: return "macintosh";
    case 65001: return "UTF-8";
    default:
        if (codePage >= 1250 && codePage <= 1258)
            return "windows-" + QByteArray::number(codePage);
        return {};
    }
}

// The 1250 page from 0x80 up, built once from the system's converter.
const std::array<char16_t, 128> &centralEuropeanTable()
{
    // Entry i stands for byte 0x80 + i, and 0 marks a byte without a character. Byte 0xb9 is
    // U+0105, stored at index 0x39.
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> result{};
        // Stateless, so that an undefined byte cannot affect how the next one is decoded.
        QStringDecoder decoder("windows-1250", QStringConverter::Flag::Stateless);
        for (int byte = 0x80; byte <= 0xff; ++byte) {
            const QString text = decoder.decode(QByteArray(1, char(byte)));
            const char16_t ch = text.size() == 1 ? text.at(0).unicode() : u'\0';
            // Undefined bytes come back as a replacement or a C1 control.
            result[byte - 0x80] = (ch == 0xfffd || (ch >= 0x80 && ch < 0xa0)) ? u'\0' : ch;
        }
        return result;
    }();
    return table;
}


// The Symbol font's bytes as Unicode: Greek letters, mathematical signs and
// the bullet that lists use. Bytes with no Unicode twin keep the private-use
// place a symbol font gives them (U+F000 + byte).
char16_t symbolCharacter(uchar byte)
{
    // Indexed by the distance from 'A': byte 0x47 is entry 6, U+0393.
    static const char16_t greekUpper[26] = {0x0391, 0x0392, 0x03a7, 0x0394, 0x0395, 0x03a6, 0x0393, 0x0397, 0x0399,
                                            0x03d1, 0x039a, 0x039b, 0x039c, 0x039d, 0x039f, 0x03a0, 0x0398, 0x03a1,
                                            0x03a3, 0x03a4, 0x03a5, 0x03c2, 0x03a9, 0x039e, 0x03a8, 0x0396};
    static const char16_t greekLower[26] = {0x03b1, 0x03b2, 0x03c7, 0x03b4, 0x03b5, 0x03c6, 0x03b3, 0x03b7, 0x03b9,
                                            0x03d5, 0x03ba, 0x03bb, 0x03bc, 0x03bd, 0x03bf, 0x03c0, 0x03b8, 0x03c1,
                                            0x03c3, 0x03c4, 0x03c5, 0x03d6, 0x03c9, 0x03be, 0x03c8, 0x03b6};
    // Covers bytes 0xa0 to 0xff. The bullet, byte 0xb7, is entry 0x17, U+2022.
    static const char16_t high[0x60] = {
        0x20ac, 0x03d2, 0x2032, 0x2264, 0x2044, 0x221e, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191,
        0x2192, 0x2193, 0x00b0, 0x00b1, 0x2033, 0x2265, 0x00d7, 0x221d, 0x2202, 0x2022, 0x00f7, 0x2260, 0x2261, 0x2248,
        0x2026, 0x23d0, 0x23af, 0x21b5, 0x2135, 0x2111, 0x211c, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222a, 0x2283,
        0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00ae, 0x00a9, 0x2122, 0x220f, 0x221a, 0x22c5,
        0x00ac, 0x2227, 0x2228, 0x21d4, 0x21d0, 0x21d1, 0x21d2, 0x21d3, 0x25ca, 0x2329, 0x00ae, 0x00a9, 0x2122, 0x2211,
        0x239b, 0x239c, 0x239d, 0x23a1, 0x23a2, 0x23a3, 0x23a7, 0x23a8, 0x23a9, 0x23aa, 0xf0f0, 0x232a, 0x222b, 0x2320,
        0x23ae, 0x2321, 0x239e, 0x239f, 0x23a0, 0x23a4, 0x23a5, 0x23a6, 0x23ab, 0x23ac, 0x23ad, 0xf0ff};
    // These bytes must be handled first: the printable ASCII range below would otherwise return
    // them unchanged.
    switch (byte) {
    case 0x22: return 0x2200;
    case 0x24: return 0x2203;
    case 0x27: return 0x220b;
    case 0x2a: return 0x2217;
    case 0x2d: return 0x2212;
    case 0x40: return 0x2245;
    case 0x5c: return 0x2234;
    case 0x5e: return 0x22a5;
    case 0x7e: return 0x223c;
    default: break;
    }
    if (byte >= 0x41 && byte <= 0x5a)
        return greekUpper[byte - 0x41];
    if (byte >= 0x61 && byte <= 0x7a)
        return greekLower[byte - 0x61];
    if (byte >= 0xa0)
        return high[byte - 0xa0];
    // Digits and the remaining punctuation mean the same here as in ASCII.
    if (byte >= 0x20 && byte < 0x7f)
        return byte;
    // Left over are the bytes below 0x20 and those from 0x7f to 0x9f; 0x80 becomes U+F080.
    return char16_t(0xf000 + byte);
}

} // namespace

// Returns the byte for one UTF-16 unit, or -1 when page 1250 has none. U+0105 is found at index
// 0x39 and gives 0xb9. The zeros of undefined bytes never match, because a zero character has
// already left through the ASCII branch.
int centralEuropeanByte(char16_t ch)
{
    if (ch < 0x80)
        return ch;
    const auto &table = centralEuropeanTable();
    for (int i = 0; i < 128; ++i)
        if (table[i] == ch)
            return 0x80 + i;
    return -1;
}

// Defined here, where QStringDecoder is a complete type, as destroying the owned converters
// requires.
Decoder::Decoder() = default;
Decoder::~Decoder() = default;

// The returned converter belongs to m_decoders, so callers must not delete it or keep it beyond
// the life of this Decoder.
QStringDecoder *Decoder::decoderFor(int codePage)
{
    auto found = m_decoders.find(codePage);
    if (found != m_decoders.end())
        return found->second.get();
    auto decoder = std::make_unique<QStringDecoder>(codecName(codePage).constData(),
                                                    QStringConverter::Flag::Stateless);
    // A page without a converter is read as 1252. Page 1252 itself is exempt, or the call would
    // recurse without end; its converter is stored even when invalid, and decode() checks for
    // that.
    if (!decoder->isValid() && codePage != 1252)
        return decoderFor(1252);
    return m_decoders.emplace(codePage, std::move(decoder)).first->second.get();
}

QString Decoder::decode(int codePage, const QByteArray &bytes)
{
    // Symbol fonts give exactly one character per byte. Byte 0x41 becomes U+0391 for Symbol and
    // U+F041 for OtherSymbols.
    if (codePage == Symbol || codePage == OtherSymbols) {
        QString text(bytes.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar byte = uchar(bytes.at(i));
            text[i] = QChar(codePage == Symbol ? symbolCharacter(byte) : char16_t(0xf000 + byte));
        }
        return text;
    }
    QStringDecoder *decoder = decoderFor(codePage);
    // Latin-1 is the last resort, giving each byte the character of the same number.
    if (!decoder->isValid())
        return QString::fromLatin1(bytes);
    // The converter keeps nothing between calls, so both bytes of a double-byte character, as in
    // page 932, must come in the same `bytes`.
    return decoder->decode(bytes);
}

} // namespace RtfCodePages
