#include "richtext/RtfCodePages.h"

#include <QStringDecoder>
#include <array>

namespace RtfCodePages {

int forCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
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
    default: return 0; // 1 (default), 2 (symbol) and the rest
    }
}

namespace {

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
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> result{};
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

} // namespace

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

Decoder::Decoder() = default;
Decoder::~Decoder() = default;

QStringDecoder *Decoder::decoderFor(int codePage)
{
    auto found = m_decoders.find(codePage);
    if (found != m_decoders.end())
        return found->second.get();
    auto decoder = std::make_unique<QStringDecoder>(codecName(codePage).constData(),
                                                    QStringConverter::Flag::Stateless);
    if (!decoder->isValid() && codePage != 1252)
        return decoderFor(1252);
    return m_decoders.emplace(codePage, std::move(decoder)).first->second.get();
}

QString Decoder::decode(int codePage, const QByteArray &bytes)
{
    QStringDecoder *decoder = decoderFor(codePage);
    if (!decoder->isValid())
        return QString::fromLatin1(bytes);
    return decoder->decode(bytes);
}

} // namespace RtfCodePages
