#include "richtext/RtfWriter.h"

#include "richtext/FieldMark.h"
#include "richtext/RtfCodePages.h"
#include "richtext/RtfFormat.h"

#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <map>
#include <vector>

namespace RtfWriter {

namespace {

void appendEscaped(QByteArray &out, const QString &text)
{
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        switch (ch) {
        case u'\\': out += "\\\\"; continue;
        case u'{': out += "\\{"; continue;
        case u'}': out += "\\}"; continue;
        case u'\t': out += "\\tab "; continue;
        case 0x2028: out += "\\line "; continue;
        case 0x00a0: out += "\\~"; continue;
        case 0x00ad: out += "\\-"; continue;
        case 0x2011: out += "\\_"; continue;
        case 0xfffc: // embedded objects are not kept
        case 0xfdd0:
        case 0xfdd1:
            continue;
        default: break;
        }
        if (ch >= 0x20 && ch < 0x80) {
            out += char(ch);
            continue;
        }
        const int byte = ch >= 0x80 ? RtfCodePages::centralEuropeanByte(ch) : -1;
        if (byte >= 0) {
            out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            // \uN counts signed 16-bit units; one '?' for readers without Unicode.
            out += "\\u" + QByteArray::number(int(int16_t(ch))) + '?';
        }
    }
}

class Writer
{
public:
    explicit Writer(const QTextDocument &document) : m_document(document) { collectTables(); }

    QByteArray run()
    {
        m_out += "{\\rtf1\\ansi\\ansicpg1250\\deff0\\uc1\r\n{\\fonttbl";
        for (int i = 0; i < int(m_fonts.size()); ++i) {
            m_out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset238 ";
            QByteArray name;
            appendEscaped(name, m_fonts[i].trimmed());
            m_out += name.replace(";", "\\'3b");
            m_out += ";}";
        }
        m_out += "}\r\n{\\colortbl;";
        for (const QRgb rgb : m_colours)
            m_out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb))
                     + "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
        m_out += "}\r\n";

        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            writeBlock(block);
            if (block.next().isValid())
                m_out += "\\par\r\n";
        }
        m_out += "}\r\n";
        return m_out;
    }

private:
    void collectTables()
    {
        fontIndex(m_document.defaultFont().family());
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            if (block.length() <= 1)
                collectFormat(block.charFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it)
                collectFormat(it.fragment().charFormat());
        }
    }

    void collectFormat(const QTextCharFormat &format)
    {
        fontIndex(RtfFormat::family(format, m_document));
        if (format.foreground().style() != Qt::NoBrush)
            colourIndex(format.foreground().color());
        if (format.background().style() != Qt::NoBrush)
            colourIndex(format.background().color());
    }

    int fontIndex(const QString &family)
    {
        auto found = m_fontIndexes.find(family);
        if (found != m_fontIndexes.end())
            return found->second;
        m_fonts.push_back(family);
        return m_fontIndexes[family] = int(m_fonts.size()) - 1;
    }

    // Entry 0 of the colour table is the automatic colour, so indexes start at 1.
    int colourIndex(const QColor &colour)
    {
        const QRgb rgb = colour.rgb() | 0xff000000u;
        auto found = m_colourIndexes.find(rgb);
        if (found != m_colourIndexes.end())
            return found->second;
        m_colours.push_back(rgb);
        return m_colourIndexes[rgb] = int(m_colours.size());
    }

    void writeFormat(const QTextCharFormat &format)
    {
        m_out += "\\f" + QByteArray::number(fontIndex(RtfFormat::family(format, m_document)));
        m_out += "\\fs" + QByteArray::number(RtfFormat::halfPoints(format, m_document));
        if (format.fontWeight() >= QFont::Bold)
            m_out += "\\b";
        if (format.fontItalic())
            m_out += "\\i";
        switch (RtfFormat::underline(format)) {
        case QTextCharFormat::SingleUnderline: m_out += "\\ul"; break;
        case QTextCharFormat::DashUnderline: m_out += "\\uldash"; break;
        case QTextCharFormat::DotLine: m_out += "\\uld"; break;
        case QTextCharFormat::DashDotLine: m_out += "\\uldashd"; break;
        case QTextCharFormat::DashDotDotLine: m_out += "\\uldashdd"; break;
        case QTextCharFormat::WaveUnderline: m_out += "\\ulwave"; break;
        default: break;
        }
        if (format.fontStrikeOut())
            m_out += "\\strike";
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            m_out += "\\super";
        else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            m_out += "\\sub";
        if (format.foreground().style() != Qt::NoBrush)
            m_out += "\\cf" + QByteArray::number(colourIndex(format.foreground().color()));
        if (format.background().style() != Qt::NoBrush)
            m_out += "\\highlight" + QByteArray::number(colourIndex(format.background().color()));
        m_out += ' ';
    }

    void writeBlock(const QTextBlock &block)
    {
        m_out += "\\pard";
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            m_out += "\\qc";
        else if (alignment & Qt::AlignRight)
            m_out += "\\qr";
        else if (alignment & Qt::AlignJustify)
            m_out += "\\qj";
        else
            m_out += "\\ql";
        m_out += "\\plain ";

        if (block.length() <= 1) {
            // An empty paragraph keeps its font, which sets the line's height.
            writeFormat(block.charFormat());
            return;
        }

        // Neighbouring fragments of one field share one RTF field.
        std::vector<QTextFragment> fragments;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid())
                fragments.push_back(it.fragment());
        for (size_t i = 0; i < fragments.size();) {
            const int field = FieldMark::number(fragments[i].charFormat());
            size_t end = i + 1;
            while (end < fragments.size() && FieldMark::number(fragments[end].charFormat()) == field)
                ++end;
            if (field > 0) {
                QString shown;
                for (size_t k = i; k < end; ++k)
                    shown += fragments[k].text();
                shown.replace(QChar(0x2028), u' ').replace(u'\t', u' ');
                m_out += "{\\field{\\*\\fldinst{";
                appendEscaped(m_out, RtfFormat::fieldInstruction(field, shown));
                m_out += "}}{\\fldrslt";
            }
            for (size_t k = i; k < end; ++k) {
                m_out += '{';
                writeFormat(fragments[k].charFormat());
                appendEscaped(m_out, fragments[k].text());
                m_out += '}';
            }
            if (field > 0)
                m_out += "}}";
            i = end;
        }
    }

    const QTextDocument &m_document;
    QByteArray m_out;
    std::vector<QString> m_fonts;
    std::map<QString, int> m_fontIndexes;
    std::vector<QRgb> m_colours;
    std::map<QRgb, int> m_colourIndexes;
};

} // namespace

QByteArray write(const QTextDocument &document)
{
    return Writer(document).run();
}

bool writeFile(const QTextDocument &document, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = write(document);
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace RtfWriter
