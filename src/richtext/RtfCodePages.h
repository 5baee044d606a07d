#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

class QStringDecoder;

// Code pages of RTF files: \ansicpgN for the whole file, \fcharsetN per font.
namespace RtfCodePages {

constexpr int CentralEuropean = 1250;
// Fonts of \fcharset2 (Symbol and its kind) have a page of their own.
constexpr int Symbol = 42;
// Other symbol fonts (Wingdings and the like): their bytes keep private-use places.
constexpr int OtherSymbols = 43;

// The Windows code page of a font's \fcharset; 0 when the charset names none
// (the file's own code page applies then); Symbol for the symbol charset.
int forCharset(int charset);

// The byte that stands for `ch` in code page 1250, or -1 when the page has no
// such character. Only characters from 0x80 up are looked up.
int centralEuropeanByte(char16_t ch);

// Decodes runs of 8-bit text. Unknown code pages are read as 1252.
class Decoder
{
public:
    Decoder();
    ~Decoder();
    QString decode(int codePage, const QByteArray &bytes);

private:
    QStringDecoder *decoderFor(int codePage);
    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

} // namespace RtfCodePages
