#include "richtext/RtfReader.h"

#include "richtext/FieldMark.h"
#include "richtext/RtfCodePages.h"
#include "richtext/RtfFormat.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <map>
#include <optional>
#include <vector>

namespace RtfReader {

namespace {

// Groups nested deeper than this are skipped whole: no word processor goes
// near it, and the group stack stays small whatever the input.
constexpr int MaxDepth = 400;
constexpr int DefaultHalfPoints = 24;

enum class Destination { Text, Skip, FontTable, ColourTable, FieldInstruction };

struct CharState
{
    int font = -1; // -1: the file's default font
    int halfPoints = DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    int foreground = 0; // colour table index; 0 is the automatic colour
    int background = 0;
    int field = 0;
    bool hidden = false;

    bool operator==(const CharState &) const = default;
};

struct GroupState
{
    CharState chars;
    Qt::Alignment alignment = Qt::AlignLeft;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
    int fieldSlot = -1; // the field whose instruction and result this group is in
};

struct FontEntry
{
    QString name;
    int charset = -1;
    bool named = false;
};

// Control characters and the document's own markers (paragraph, frame,
// object) would change the document's structure: they are dropped. A lone
// half of a surrogate pair cannot be shown or written back.
QString sanitized(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char16_t code = ch.unicode();
        if ((code < 0x20 && code != u'\t') || code == 0x2029 || code == 0xfdd0 || code == 0xfdd1
            || code == 0xfffc || code == 0xfffe || code == 0xffff)
            continue;
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += ch;
            result += text.at(++i);
        } else if (ch.isSurrogate()) {
            result += QChar(QChar::ReplacementCharacter);
        } else {
            result += ch;
        }
    }
    return result;
}

class Parser
{
public:
    Parser(const QByteArray &bytes, QTextDocument &document)
        : m_in(bytes), m_cursor(&document)
    {
    }

    void run()
    {
        m_cursor.beginEditBlock();
        while (m_pos < m_in.size() && !m_finished) {
            const char c = m_in.at(m_pos++);
            switch (c) {
            case '{': openGroup(); break;
            case '}': closeGroup(); break;
            case '\\': controlWord(); break;
            case '\r':
            case '\n': break;
            default: literal(uchar(c)); break;
            }
        }
        if (!m_finished)
            finishDocument();
        m_cursor.endEditBlock();
    }

private:
    GroupState &state() { return m_stack.back(); }
    bool skipping() const { return m_overflow > 0 || m_stack.empty() || m_stack.back().destination == Destination::Skip; }

    void openGroup()
    {
        flushBytes();
        m_unicodeSkipLeft = 0;
        m_ignorableNext = false;
        if (m_stack.size() >= size_t(MaxDepth) || m_overflow > 0) {
            ++m_overflow;
            return;
        }
        if (m_stack.empty())
            m_stack.push_back(GroupState());
        else
            m_stack.push_back(m_stack.back());
    }

    void closeGroup()
    {
        flushBytes();
        m_unicodeSkipLeft = 0;
        m_ignorableNext = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty())
            return;
        if (m_stack.size() == 1) {
            // The root group closes: anything after it is not part of the file.
            finishDocument();
            m_finished = true;
            return;
        }
        if (state().destination == Destination::FontTable)
            finishFontName();
        m_stack.pop_back();
    }

    void literal(uchar c)
    {
        m_ignorableNext = false;
        if (m_unicodeSkipLeft > 0) {
            --m_unicodeSkipLeft;
            return;
        }
        if (skipping())
            return;
        const Destination destination = state().destination;
        if (destination == Destination::ColourTable) {
            if (c == ';')
                finishColour();
            return;
        }
        if (destination == Destination::FontTable && c == ';') {
            flushBytes();
            finishFontName();
            return;
        }
        if (c < 0x20) {
            if (c == '\t')
                emitText(QStringLiteral("\t"));
            return;
        }
        appendByte(c);
    }

    // --- control words -----------------------------------------------------

    void controlWord()
    {
        if (m_pos >= m_in.size())
            return;
        const char first = m_in.at(m_pos);
        if (!isLetter(first)) {
            ++m_pos;
            controlSymbol(first);
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_in.size() && isLetter(m_in.at(m_pos)))
            ++m_pos;
        const QByteArray word = m_in.mid(start, std::min<qsizetype>(m_pos - start, 32));

        std::optional<int> parameter;
        bool negative = false;
        if (m_pos + 1 < m_in.size() && m_in.at(m_pos) == '-' && isDigit(m_in.at(m_pos + 1))) {
            negative = true;
            ++m_pos;
        }
        if (m_pos < m_in.size() && isDigit(m_in.at(m_pos))) {
            long long value = 0;
            while (m_pos < m_in.size() && isDigit(m_in.at(m_pos))) {
                value = std::min<long long>(value * 10 + (m_in.at(m_pos) - '0'), 1LL << 32);
                ++m_pos;
            }
            value = negative ? -value : value;
            parameter = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
        }
        if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
            ++m_pos;

        if (word == "bin") {
            // Raw binary data follows; it is never text.
            flushBytes();
            const qsizetype length = std::max(0, parameter.value_or(0));
            m_pos += std::min(length, m_in.size() - m_pos);
            return;
        }
        if (m_unicodeSkipLeft > 0) {
            --m_unicodeSkipLeft;
            return;
        }
        flushBytes();
        if (m_overflow > 0 || m_stack.empty())
            return;
        const bool ignorable = m_ignorableNext;
        m_ignorableNext = false;
        applyWord(word, parameter, ignorable);
    }

    void controlSymbol(char symbol)
    {
        if (symbol == '\'') {
            hexByte();
            return;
        }
        if (m_unicodeSkipLeft > 0) {
            --m_unicodeSkipLeft;
            return;
        }
        flushBytes();
        if (skipping() && symbol != '*')
            return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            literalText(QString(QChar::fromLatin1(symbol)));
            break;
        case '~': literalText(QString(QChar(0x00a0))); break;
        case '-': literalText(QString(QChar(0x00ad))); break;
        case '_': literalText(QString(QChar(0x2011))); break;
        case '*': m_ignorableNext = true; break;
        case '\r':
        case '\n': paragraph(); break;
        case '\t': literalText(QStringLiteral("\t")); break;
        default: break;
        }
    }

    void hexByte()
    {
        int value = 0;
        for (int i = 0; i < 2; ++i) {
            const int digit = m_pos < m_in.size() ? hexDigit(m_in.at(m_pos)) : -1;
            if (digit < 0)
                return;
            value = value * 16 + digit;
            ++m_pos;
        }
        if (m_unicodeSkipLeft > 0) {
            --m_unicodeSkipLeft;
            return;
        }
        if (skipping())
            return;
        const Destination destination = state().destination;
        if (destination == Destination::ColourTable)
            return;
        // A written-out ';' is part of a font's name, not its end.
        appendByte(uchar(value));
    }

    void applyWord(const QByteArray &word, std::optional<int> parameter, bool ignorable)
    {
        GroupState &group = state();
        const int value = parameter.value_or(1);
        CharState &chars = group.chars;
        if (group.destination == Destination::Skip)
            return;

        // Destinations first: they decide where the rest of the group goes.
        if (word == "fonttbl") { group.destination = Destination::FontTable; return; }
        if (word == "colortbl") { group.destination = Destination::ColourTable; m_colourParts = {}; return; }
        if (word == "field") {
            if (group.destination == Destination::Text) {
                m_fields.emplace_back();
                group.fieldSlot = int(m_fields.size()) - 1;
            }
            return;
        }
        if (word == "fldinst") {
            group.destination = (group.fieldSlot >= 0 && group.destination == Destination::Text)
                                    ? Destination::FieldInstruction
                                    : Destination::Skip;
            return;
        }
        if (word == "fldrslt") {
            if (group.fieldSlot >= 0 && group.destination == Destination::Text) {
                const int field = RtfFormat::fieldNumberOf(m_fields[size_t(group.fieldSlot)]);
                if (field > 0)
                    chars.field = field;
            }
            return;
        }
        if (ignorable || isSkippedDestination(word)) {
            group.destination = Destination::Skip;
            return;
        }

        if (group.destination == Destination::ColourTable) {
            const int component = std::clamp(value, 0, 255);
            if (word == "red") m_colourParts.red = component;
            else if (word == "green") m_colourParts.green = component;
            else if (word == "blue") m_colourParts.blue = component;
            else return;
            m_colourParts.any = true;
            return;
        }
        if (group.destination == Destination::FontTable) {
            if (word == "f") {
                finishFontName();
                m_fontEntry = value;
                m_fonts[*m_fontEntry];
            } else if (word == "fcharset" && m_fontEntry) {
                m_fonts[*m_fontEntry].charset = value;
            } else if (word == "u") {
                unicodeChar(value);
            }
            return;
        }

        // Document-wide properties.
        if (word == "ansicpg") { if (value > 0 && value < 100000) m_codePage = value; return; }
        if (word == "ansi") { m_codePage = 1252; return; }
        if (word == "mac") { m_codePage = 10000; return; }
        if (word == "pc") { m_codePage = 437; return; }
        if (word == "pca") { m_codePage = 850; return; }
        if (word == "deff") { m_defaultFont = value; return; }
        if (word == "uc") { group.unicodeSkip = std::clamp(value, 0, 16); return; }
        if (word == "u") { unicodeChar(value); return; }

        // Character formatting.
        const bool on = value != 0;
        if (word == "plain") {
            const int field = chars.field;
            chars = CharState();
            chars.field = field;
        } else if (word == "f") {
            chars.font = std::max(0, value);
        } else if (word == "fs") {
            if (parameter && *parameter > 0)
                chars.halfPoints = std::min(*parameter, 3276);
        } else if (word == "b") {
            chars.bold = on;
        } else if (word == "i") {
            chars.italic = on;
        } else if (word == "v") {
            chars.hidden = on;
        } else if (word == "strike" || word == "striked") {
            chars.strike = on;
        } else if (word == "ul" || word == "ulw" || word == "uldb" || word == "ulth") {
            chars.underline = on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        } else if (word == "uld" || word == "ulthd") {
            chars.underline = on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline;
        } else if (word == "uldash" || word == "ulthdash" || word == "ulldash" || word == "ulthldash") {
            chars.underline = on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline;
        } else if (word == "uldashd" || word == "ulthdashd") {
            chars.underline = on ? QTextCharFormat::DashDotLine : QTextCharFormat::NoUnderline;
        } else if (word == "uldashdd" || word == "ulthdashdd") {
            chars.underline = on ? QTextCharFormat::DashDotDotLine : QTextCharFormat::NoUnderline;
        } else if (word == "ulwave" || word == "ulhwave" || word == "ululdbwave") {
            chars.underline = on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline;
        } else if (word == "ulnone") {
            chars.underline = QTextCharFormat::NoUnderline;
        } else if (word == "super") {
            chars.vertical = QTextCharFormat::AlignSuperScript;
        } else if (word == "sub") {
            chars.vertical = QTextCharFormat::AlignSubScript;
        } else if (word == "nosupersub") {
            chars.vertical = QTextCharFormat::AlignNormal;
        } else if (word == "cf") {
            chars.foreground = std::max(0, value);
        } else if (word == "highlight" || word == "cb") {
            chars.background = std::max(0, value);
        }
        // Paragraph formatting.
        else if (word == "pard") {
            group.alignment = Qt::AlignLeft;
        } else if (word == "ql") {
            group.alignment = Qt::AlignLeft;
        } else if (word == "qc") {
            group.alignment = Qt::AlignHCenter;
        } else if (word == "qr") {
            group.alignment = Qt::AlignRight;
        } else if (word == "qj") {
            group.alignment = Qt::AlignJustify;
        }
        // Breaks and special characters.
        else if (word == "par" || word == "sect" || word == "page" || word == "row") {
            paragraph();
        } else if (word == "line") {
            literalText(QString(QChar(0x2028)));
        } else if (word == "tab" || word == "cell") {
            literalText(QStringLiteral("\t"));
        } else if (const char16_t special = specialCharacter(word)) {
            literalText(QString(QChar(special)));
        }
        // Anything else is a property this program does not keep.
    }

    static bool isSkippedDestination(const QByteArray &word)
    {
        static const char *const words[] = {
            "info", "stylesheet", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf",
            "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnid", "atnauthor",
            "filetbl", "listtable", "listoverridetable", "revtbl", "rsidtbl", "xmlnstbl", "themedata",
            "colorschememapping", "latentstyles", "datastore", "generator", "shp", "shpinst", "nonshppict",
            "fldtype", "bkmkstart", "bkmkend", "private", "pgdsctbl", "mmathPr", "userprops", "docvar",
            "xe", "tc", "txe", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "do",
        };
        for (const char *candidate : words)
            if (word == candidate)
                return true;
        return false;
    }

    static char16_t specialCharacter(const QByteArray &word)
    {
        if (word == "emdash") return 0x2014;
        if (word == "endash") return 0x2013;
        if (word == "bullet") return 0x2022;
        if (word == "lquote") return 0x2018;
        if (word == "rquote") return 0x2019;
        if (word == "ldblquote") return 0x201c;
        if (word == "rdblquote") return 0x201d;
        if (word == "emspace") return 0x2003;
        if (word == "enspace") return 0x2002;
        if (word == "qmspace") return 0x2005;
        return 0;
    }

    // --- text ---------------------------------------------------------------

    void unicodeChar(int value)
    {
        if (value < 0)
            value += 65536;
        const QChar ch = (value >= 0 && value <= 0xffff) ? QChar(char16_t(value)) : QChar(QChar::ReplacementCharacter);
        literalText(QString(ch));
        m_unicodeSkipLeft = state().unicodeSkip;
    }

    // Text that is not a code page byte: goes where bytes would go.
    void literalText(const QString &text)
    {
        if (skipping())
            return;
        emitText(text);
    }

    int codePage() const
    {
        const GroupState &group = m_stack.back();
        std::optional<int> font;
        if (group.destination == Destination::FontTable)
            font = m_fontEntry;
        else
            font = group.chars.font >= 0 ? group.chars.font : m_defaultFont;
        if (font) {
            auto found = m_fonts.find(*font);
            if (found != m_fonts.end() && found->second.charset >= 0)
                if (const int page = RtfCodePages::forCharset(found->second.charset))
                    return page;
        }
        return m_codePage;
    }

    void appendByte(uchar byte)
    {
        const int page = codePage();
        if (!m_bytes.isEmpty() && page != m_bytesCodePage)
            flushBytes();
        m_bytesCodePage = page;
        m_bytes += char(byte);
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString text = m_decoder.decode(m_bytesCodePage, m_bytes);
        m_bytes.clear();
        if (!skipping())
            emitText(text);
    }

    void emitText(const QString &text)
    {
        switch (state().destination) {
        case Destination::Text:
            if (state().chars.hidden)
                break;
            if (!(state().chars == m_runState)) {
                flushRun();
                m_runState = state().chars;
            }
            m_run += text;
            break;
        case Destination::FontTable:
            // A font's name is one line of text.
            if (m_fontEntry && !m_fonts[*m_fontEntry].named)
                m_fonts[*m_fontEntry].name += sanitized(text).remove(u'\t').remove(QChar(0x2028));
            break;
        case Destination::FieldInstruction:
            if (state().fieldSlot >= 0 && m_fields[size_t(state().fieldSlot)].size() < 4096)
                m_fields[size_t(state().fieldSlot)] += text;
            break;
        default:
            break;
        }
    }

    void finishFontName()
    {
        if (!m_fontEntry)
            return;
        FontEntry &entry = m_fonts[*m_fontEntry];
        if (!entry.named) {
            entry.name = entry.name.trimmed();
            entry.named = true;
        }
    }

    void finishColour()
    {
        if (m_colourParts.any)
            m_colours.push_back(QColor(m_colourParts.red, m_colourParts.green, m_colourParts.blue));
        else
            m_colours.push_back(std::nullopt);
        m_colourParts = {};
    }

    QTextCharFormat formatOf(const CharState &chars) const
    {
        QTextCharFormat format;
        const int font = chars.font >= 0 ? chars.font : m_defaultFont;
        auto found = m_fonts.find(font);
        if (found != m_fonts.end() && !found->second.name.trimmed().isEmpty())
            format.setFontFamilies({found->second.name.trimmed()});
        format.setFontPointSize(chars.halfPoints / 2.0);
        format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(chars.italic);
        format.setFontStrikeOut(chars.strike);
        format.setUnderlineStyle(chars.underline);
        format.setVerticalAlignment(chars.vertical);
        if (const std::optional<QColor> colour = colourAt(chars.foreground))
            format.setForeground(*colour);
        if (const std::optional<QColor> colour = colourAt(chars.background))
            format.setBackground(*colour);
        if (chars.field > 0)
            format.setProperty(FieldMark::NumberProperty, chars.field);
        return format;
    }

    std::optional<QColor> colourAt(int index) const
    {
        if (index <= 0 || index >= int(m_colours.size()))
            return std::nullopt;
        return m_colours[size_t(index)];
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        const QString text = sanitized(m_run);
        m_run.clear();
        if (text.isEmpty())
            return;
        m_cursor.insertText(text, formatOf(m_runState));
        m_blockEmpty = false;
    }

    void finishBlock()
    {
        flushRun();
        QTextBlockFormat blockFormat = m_cursor.blockFormat();
        blockFormat.setAlignment(state().alignment);
        m_cursor.setBlockFormat(blockFormat);
        // An empty paragraph keeps the font it was given: it sets its height.
        if (m_blockEmpty)
            m_cursor.setBlockCharFormat(formatOf(state().chars));
    }

    void paragraph()
    {
        if (skipping() || state().destination != Destination::Text)
            return;
        finishBlock();
        m_cursor.insertBlock();
        m_blockEmpty = true;
    }

    void finishDocument()
    {
        flushBytes();
        if (!m_stack.empty())
            finishBlock();
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    const QByteArray &m_in;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;
    bool m_finished = false;

    std::vector<GroupState> m_stack;
    int m_overflow = 0;
    bool m_ignorableNext = false;
    int m_unicodeSkipLeft = 0;

    int m_codePage = RtfCodePages::CentralEuropean;
    int m_defaultFont = 0;
    std::map<int, FontEntry> m_fonts;
    std::optional<int> m_fontEntry;
    std::vector<std::optional<QColor>> m_colours;
    struct
    {
        int red = 0, green = 0, blue = 0;
        bool any = false;
    } m_colourParts;
    std::vector<QString> m_fields;

    RtfCodePages::Decoder m_decoder;
    QByteArray m_bytes;
    int m_bytesCodePage = 0;
    QString m_run;
    CharState m_runState;
    bool m_blockEmpty = true;
};

void readPlainText(const QByteArray &bytes, QTextDocument &document)
{
    QStringDecoder decoder("windows-1250", QStringConverter::Flag::Stateless);
    QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line = sanitized(line);
    document.setPlainText(lines.join(u'\n'));
}

} // namespace

bool isRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r' || bytes.at(i) == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

void read(const QByteArray &bytes, QTextDocument &document)
{
    document.clear();
    if (isRtf(bytes))
        Parser(bytes, document).run();
    else
        readPlainText(bytes, document);
}

bool readFile(const QString &path, QTextDocument &document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    read(bytes, document);
    return true;
}

} // namespace RtfReader
