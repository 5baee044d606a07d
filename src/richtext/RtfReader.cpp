/*
 * Reads an RTF file, or plain text, into a QTextDocument. The parser walks the bytes once, with a
 * stack of group states that says how text is formatted and where it goes. Bytes gather until the
 * code page or the state changes, are decoded, join a run of equal formatting and reach the
 * document when the run is flushed. Paragraph and cell ends apply the formats in force at that
 * moment. Headers, footers and footnotes are read into documents of their own and joined to the
 * body at the end, when the paper is set too. load checks a file before the document is touched.
 */
#include "richtext/RtfReader.h"

#include "richtext/FieldMark.h"
#include "richtext/RtfCodePages.h"
#include "richtext/RtfFormat.h"
#include "richtext/RtfImages.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <cmath>
#include <map>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

namespace RtfReader {

namespace {

// Groups nested deeper than this are skipped whole: no word processor goes
// near it, and the group stack stays small whatever the input.
constexpr int MaxDepth = 400;
// RTF's own default for text without \fs: 24 half points, which is 12 points.
constexpr int DefaultHalfPoints = 24;
// No table grows wider than this, whatever a damaged row claims.
constexpr int MaxColumns = 64;
// Tab stops are copied with the paragraph state each time a group opens, so their number is kept
// small.
constexpr int MaxTabStops = 64;

// What the text and control words of a group are taken for. emitText chooses by it where decoded
// text is added, applyWord which set of words applies; Skip drops both.
enum class Destination {
    Text,
    Skip,
    FontTable,
    ColourTable,
    FieldInstruction,
    Picture,
    Bookmark,
    ListTable,
    LevelText,
    ListOverrides,
    OldList,
    Shape,
    ShapeName,
};

enum class OutputKind { Body, Header, Footer, Footnote };

// Character formatting as the file states it, not yet a Qt format. The defaulted comparison
// decides whether new text joins the waiting run or starts another, so a field added here also
// splits runs.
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
    // Number of the form field the text belongs to, 0 for none. It comes from a field's
    // instruction or, in effectiveChars, from an open bookmark.
    int field = 0;
    bool hidden = false;

    bool operator==(const CharState &) const = default;
};

// Lengths in twips, as the file has them.
struct ParaState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int left = 0;
    int right = 0;
    int firstLine = 0;
    int before = 0;
    int after = 0;
    std::vector<QTextOption::Tab> tabs;
    // Kind of the tab stop still to come: \tqr, \tqc and \tqdec set it, and the next \tx uses it
    // up.
    QTextOption::TabType nextTab = QTextOption::LeftTab;
    int list = 0; // \ls
    int level = 0; // \ilvl
    int oldListStyle = 0; // a QTextListFormat::Style from \pn, 0 for none
    int oldListLevel = 0;
    bool inTable = false;
    bool pageBreakBefore = false;
};

// What a brace saves and restores. openGroup copies the whole state for the inner group and
// closeGroup drops the copy, so formatting is inherited inwards and never leaks out. The two
// "owns" flags are cleared in the copy: the group that named a destination or opened an output is
// the one whose closing finishes it.
struct GroupState
{
    CharState chars;
    ParaState para;
    int unicodeSkip = 1;
    Destination destination = Destination::Text;
    bool ownsDestination = false; // the destination was named in this very group
    int fieldSlot = -1; // the field whose instruction and result this group is in
    // Index into m_outputs; 0 is the body.
    size_t output = 0;
    bool ownsOutput = false;
};

// A font table entry. The name grows piece by piece until `named` is set, and text after that is
// ignored. A charset of -1 means that none was given, so codePage falls back on the file's page.
struct FontEntry
{
    QString name;
    int charset = -1;
    bool named = false;
};

struct ListLevel
{
    // Starts as 23, the number of bullets: a paragraph whose list definition cannot be found thus
    // becomes a bulleted item.
    int numbering = 23; // \levelnfc
    QString text; // \leveltext
};

struct ListDefinition
{
    std::vector<ListLevel> levels;
};

// What a row says of one of its cells, up to the cell's \cellx.
struct CellDefinition
{
    bool mergeFirst = false;      // \clmgf: the first of cells merged across
    bool mergeNext = false;       // \clmrg: merged into the cell before
    bool mergeDownFirst = false;  // \clvmgf: the first of cells merged down
    bool mergeDownNext = false;   // \clvmrg: merged into the cell above
    int shade = 0;                // \clcbpat, colour table index
};

// The row being described, from \trowd to its \cellx words. It stays in force after the row ends,
// so a following row without a \trowd of its own has the same cells.
struct RowDefinition
{
    std::vector<int> cellRights; // \cellx, twips from the row's left
    std::vector<CellDefinition> cells; // beside cellRights
    CellDefinition next; // the cell whose \cellx is still to come
    int left = 0;
    int gap = 0;
    int border = 0; // twips; 0 for none
    // Border words such as \brdrw are shared with paragraphs; they count for the row only after a
    // \clbrdr or \trbrdr word has set this.
    bool borderNamed = false;
};

// One \pict group while it is read. Data comes as hex digits or as \bin bytes, and the binary wins
// if there is some. Goal sizes are twips, with 0 for a size not given; scales are per cent.
struct Picture
{
    QByteArray kind;
    QByteArray hex;
    QByteArray binary;
    int goalWidth = 0;
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
};

// Where text goes: the body, or a header, footer or footnote read aside and
// added to the body at the end.
struct Output
{
    OutputKind kind = OutputKind::Body;
    std::unique_ptr<QTextDocument> owned;
    QTextCursor cursor;
    // Decoded text not yet in the document, all of it formatted as runState says. Whatever moves
    // the cursor or inserts something else has to flush it first, or the text lands in the wrong
    // place.
    QString run;
    CharState runState;
    // Whether nothing has been inserted into the current block yet; text waiting in `run` does not
    // count.
    bool blockEmpty = true;
    // A paragraph mark was read: the next paragraph starts with the next content,
    // unless that is a table, which then follows the paragraph before.
    bool paragraphPending = false;
    bool pageBreakPending = false;
    // The table being filled, null outside one. It belongs to the document that the cursor works
    // on.
    QTextTable *table = nullptr;
    std::vector<RowDefinition> rowDefinitions; // of the table's rows so far
    int row = 0;
    int column = 0;
    // \cell and \row only set these two marks. The step to the next cell or row waits in
    // prepareContent until more content comes, so the end of a table leaves no empty cell or row
    // behind.
    bool cellEnded = false;
    bool rowEnded = false;
    // A list goes away with its last item; a paragraph read twice may move its only one.
    std::map<std::pair<int, int>, QPointer<QTextList>> lists;
    // The number of this footnote, for the \chftn inside it; 0 for the other kinds.
    int footnote = 0;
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
        // Tabs stay, and so does the line separator 0x2028 that \line produces; the codes named
        // here are dropped.
        if ((code < 0x20 && code != u'\t') || code == 0x2029 || code == 0xfdd0 || code == 0xfdd1
            || code == 0xfffc || code == 0xfffe || code == 0xffff)
            continue;
        // Both halves have to be in the same string, which is why flushRun calls this on the whole
        // run and not on each piece as it is read.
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

double pixels(int twips)
{
    // 1440 twips to the inch at 96 pixels to the inch make 15 twips a pixel.
    return twips / 15.0;
}

int bookmarkField(const QString &name)
{
    // After the digits a non-digit may begin any ending: "Pole12" and "Pole12_b" both give 12. Ten
    // digits in a row do not match, so toInt stays in range.
    static const QRegularExpression pattern(QStringLiteral("^Pole(\\d{1,9})(\\D.*)?$"));
    const QRegularExpressionMatch match = pattern.match(name.trimmed());
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The first character with a known shape decides; text without one gives the filled disc.
QTextListFormat::Style bulletStyle(const QString &levelText)
{
    for (const QChar ch : levelText) {
        switch (ch.unicode()) {
        case u'o':
        case 0x25e6: // white bullet
        case 0x25cb: // white circle
            return QTextListFormat::ListCircle;
        case 0x25aa: // black small square
        case 0x25a0: // black square
        case 0xf0a7: // Wingdings' square
            return QTextListFormat::ListSquare;
        default: break;
        }
    }
    return QTextListFormat::ListDisc;
}

// A level's \\leveltext ("\\'04\\'00.\\'01.": its length, then text with the
// levels' numbers as characters 0 to 8) as "%1.%2."; empty when it is not one.
QString levelTemplate(const QString &levelText)
{
    if (levelText.isEmpty())
        return {};
    // The first character is the count of those that follow. A count of zero, or one that reaches
    // past the text, means this is no level text.
    const int length = levelText.at(0).unicode();
    if (length < 1 || length >= levelText.size())
        return {};
    QString result;
    for (int i = 1; i <= length; ++i) {
        // For the counted text 4, 0, ".", 1, "." the loop gives "%1", ".", "%2", ".". A literal
        // percent sign is left out, since levelAffixes would read it as the start of a level's
        // number.
        const char16_t ch = levelText.at(i).unicode();
        if (ch < 9)
            result += u'%' + QString::number(ch + 1);
        else if (ch != u'%')
            result += QChar(ch);
    }
    return result;
}

// Numberings without a case of their own are shown as decimal. 255 gives the undefined style, on
// which placeInList makes no list at all.
QTextListFormat::Style numberingStyle(const ListLevel &level)
{
    switch (level.numbering) {
    case 1: return QTextListFormat::ListUpperRoman;
    case 2: return QTextListFormat::ListLowerRoman;
    case 3: return QTextListFormat::ListUpperAlpha;
    case 4: return QTextListFormat::ListLowerAlpha;
    case 23: return bulletStyle(level.text);
    case 255: return QTextListFormat::ListStyleUndefined;
    default: return QTextListFormat::ListDecimal;
    }
}

// A device-independent bitmap as RTF holds it, with the file header a BMP reader needs.
QByteArray bmpFromDib(const QByteArray &dib)
{
    // The fields read below lie in the first 40 bytes, the length of the usual bitmap info header.
    if (dib.size() < 40)
        return {};
    // Little-endian, so the bytes are taken from the last to the first.
    const auto word = [&dib](int at, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | uchar(dib.at(at + i));
        return value;
    };
    const quint32 headerSize = word(0, 4);
    const quint32 bits = word(14, 2);
    quint32 colours = word(32, 4);
    // A count of zero stands for a full palette when a pixel has 8 bits or fewer: 8 bits give 256
    // colours.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    // Where the pixels start: file header, info header, then four bytes for each palette entry.
    // With a 40-byte header and 256 colours that is 14 + 40 + 1024 = 1078. The limits keep damaged
    // values from overflowing the sum.
    const quint32 offset = 14 + std::min<quint32>(headerSize, 4096) + std::min<quint32>(colours, 256) * 4;
    QByteArray bmp("BM");
    const quint32 size = quint32(14 + dib.size());
    for (int i = 0; i < 4; ++i)
        bmp += char(size >> (8 * i) & 0xff);
    // Four reserved bytes stand between the size and the offset, which brings the file header to
    // 14 bytes.
    bmp += QByteArray(4, '\0');
    for (int i = 0; i < 4; ++i)
        bmp += char(offset >> (8 * i) & 0xff);
    return bmp + dib;
}

// One pass over one file. The input and the document are held by reference and must outlive the
// parser. Control words change the top of the group stack; text is sent on by the destination
// found there. run() is to be called once, because the position, the stack and the collected
// tables are not reset.
class Parser
{
public:
    Parser(const QByteArray &bytes, QTextDocument &document) : m_in(bytes), m_document(document)
    {
        // The body becomes output 0, the index a fresh GroupState starts with, and it owns no
        // document since it writes straight into the caller's.
        auto body = std::make_unique<Output>();
        body->cursor = QTextCursor(&document);
        m_outputs.push_back(std::move(body));
    }

    // Goes through the input byte by byte, leaving line ends out because in RTF they are not text.
    // The whole read is one edit block. If the root group never closes, finishDocument is called
    // here, so a file cut short still gets its last paragraph and its side texts.
    void run()
    {
        m_outputs.front()->cursor.beginEditBlock();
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
        m_outputs.front()->cursor.endEditBlock();
    }

private:
    // Both need an open group. Code that may run outside one asks skipping() first, which is true
    // for an empty stack.
    GroupState &state() { return m_stack.back(); }
    Output &output() { return *m_outputs[state().output]; }
    bool skipping() const { return m_overflow > 0 || m_stack.empty() || m_stack.back().destination == Destination::Skip; }

    void openGroup()
    {
        // Waiting bytes belong to the outer group and must be sent on before the state on top
        // changes.
        flushBytes();
        m_unicodeSkipLeft = 0;
        m_ignorableNext = false;
        // Groups too deep are only counted, not pushed. closeGroup counts them down again, so the
        // braces still match up when the reader comes back to a normal depth.
        if (m_stack.size() >= size_t(MaxDepth) || m_overflow > 0) {
            ++m_overflow;
            return;
        }
        if (m_stack.empty()) {
            m_stack.push_back(GroupState());
        } else {
            m_stack.push_back(m_stack.back());
            state().ownsDestination = false;
            state().ownsOutput = false;
        }
    }

    // Finishes what the group had begun, in a fixed order: first the things that need its own
    // state, then the pop, then the results that belong to the group outside.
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
        const Destination destination = state().destination;
        const bool owned = state().ownsDestination;
        // Fonts may each have a group of their own within the table, so the end of an inner group
        // ends a name too.
        if (destination == Destination::FontTable)
            finishFontName();
        if (state().ownsOutput)
            finishSideOutput();
        if (owned && destination == Destination::Bookmark)
            finishBookmark();
        // Taken before the pop and given to the outer paragraph after it. An empty optional means
        // that this was no \pn group; a value of 0 is a result as well and takes the paragraph out
        // of its old-style list.
        const std::optional<int> oldList =
            owned && destination == Destination::OldList ? std::optional<int>(m_oldList.style) : std::nullopt;
        const int oldListLevel = m_oldList.level;
        const bool picture = owned && destination == Destination::Picture;
        // m_labelGroup is the depth at which the label was announced. Groups nested in it are
        // deeper and leave the label open; the end of that group itself closes it even if no tab
        // came.
        if (m_inLabel && m_stack.size() <= m_labelGroup)
            m_inLabel = false;
        m_stack.pop_back();
        if (oldList) {
            state().para.oldListStyle = *oldList;
            state().para.oldListLevel = oldListLevel;
        }
        // Only after the pop: finishPicture needs the destination, output and formatting of the
        // text around the picture.
        if (picture)
            finishPicture();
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
        if (destination == Destination::Picture) {
            // Spaces and other bytes between the hex digits are passed over.
            if (hexDigit(char(c)) >= 0 && m_picture.hex.size() < m_in.size())
                m_picture.hex += char(c);
            return;
        }
        if (destination == Destination::ColourTable) {
            // A semicolon ends an entry even when no component came before it, so the colours keep
            // their numbers.
            if (c == ';')
                finishColour();
            return;
        }
        if (destination == Destination::FontTable && c == ';') {
            // The last bytes of the name are still waiting to be decoded; without this flush they
            // would come after the name is closed.
            flushBytes();
            finishFontName();
            return;
        }
        if (c < 0x20) {
            // The first tab in a list label is its end and is not text itself. What follows in the
            // same group is read as the item.
            if (c == '\t' && m_inLabel && destination == Destination::Text)
                m_inLabel = false;
            else if (c == '\t')
                emitText(QStringLiteral("\t"));
            return;
        }
        appendByte(c);
    }

    // --- control words -----------------------------------------------------

    void controlWord()
    {
        // Splits off a word of letters, an optional signed number and one delimiting space, then
        // hands them to applyWord. A backslash before anything but a letter is a control symbol;
        // one at the very end of the input is ignored.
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
        // Longer words are cut, while the position still moves past all their letters.
        const QByteArray word = m_in.mid(start, std::min<qsizetype>(m_pos - start, 32));

        std::optional<int> parameter;
        bool negative = false;
        // A minus sign counts only with a digit behind it; otherwise it stays in the input as
        // text.
        if (m_pos + 1 < m_in.size() && m_in.at(m_pos) == '-' && isDigit(m_in.at(m_pos + 1))) {
            negative = true;
            ++m_pos;
        }
        if (m_pos < m_in.size() && isDigit(m_in.at(m_pos))) {
            long long value = 0;
            while (m_pos < m_in.size() && isDigit(m_in.at(m_pos))) {
                // The value stops at 2^32 while all the digits are still consumed, so a long row
                // of them cannot overflow. The clamp below then brings it into the range of an
                // int.
                value = std::min<long long>(value * 10 + (m_in.at(m_pos) - '0'), 1LL << 32);
                ++m_pos;
            }
            value = negative ? -value : value;
            parameter = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
        }
        // One space ends the word and is not text; a second one is.
        if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
            ++m_pos;

        if (word == "bin") {
            // Raw binary data follows; it is never text, but it may be a picture.
            flushBytes();
            // Held to what is left of the input. The position moves past the data in skipped
            // groups too, or its bytes would be read as braces and control words.
            const qsizetype length = std::min<qsizetype>(std::max(0, parameter.value_or(0)), m_in.size() - m_pos);
            if (!skipping() && !m_stack.empty() && state().destination == Destination::Picture)
                m_picture.binary += m_in.mid(m_pos, length);
            m_pos += length;
            return;
        }
        if (m_unicodeSkipLeft > 0) {
            --m_unicodeSkipLeft;
            return;
        }
        // The word may change the font or the destination, so bytes read before it have to be
        // decoded under the old state.
        flushBytes();
        if (m_overflow > 0 || m_stack.empty())
            return;
        // The mark from \* holds for the very next word and is cleared before that word is
        // applied.
        const bool ignorable = m_ignorableNext;
        m_ignorableNext = false;
        applyWord(word, parameter, ignorable);
    }

    void controlSymbol(char symbol)
    {
        // Handled before the flush below, so that bytes written as hex one after another collect
        // and are decoded together, as a character of two bytes needs.
        if (symbol == '\'') {
            hexByte();
            return;
        }
        if (m_unicodeSkipLeft > 0) {
            --m_unicodeSkipLeft;
            return;
        }
        flushBytes();
        // \* passes even in a skipped group; there it merely sets a mark that the next word, brace
        // or character clears.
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
        // A backslash at the end of a line means the same as \par.
        case '\r':
        case '\n': paragraph(); break;
        case '\t': literalText(QStringLiteral("\t")); break;
        default: break;
        }
    }

    // Reads two hex digits. If one is missing the symbol gives nothing, and a digit already read
    // stays consumed. The fallback count is looked at after the digits, so a skipped byte takes
    // its two digits with it.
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
        if (destination == Destination::ColourTable || destination == Destination::Picture)
            return;
        // A written-out ';' is part of a font's name, not its end.
        appendByte(uchar(value));
    }

    // Names the destination and makes this group the one that finishes it. Groups inside inherit
    // the destination without owning it.
    void enter(GroupState &group, Destination destination)
    {
        group.destination = destination;
        group.ownsDestination = true;
    }

    // Destinations this reader takes in; true when `word` was one.
    bool readDestination(const QByteArray &word, GroupState &group)
    {
        // Answers for words that decide what a group holds. Several of them mean something only in
        // running text and turn the group into a skipped one elsewhere. Returning true also
        // overrides a \* before the word, since applyWord asks here first.
        const Destination current = group.destination;
        const bool inText = current == Destination::Text;
        if (word == "fonttbl") { enter(group, Destination::FontTable); return true; }
        if (word == "colortbl") { enter(group, Destination::ColourTable); m_colourParts = {}; return true; }
        if (word == "field") {
            if (inText) {
                // Every field in running text gets its own slot, and the index is inherited by the
                // instruction and result groups inside. A nested field thus gets another slot and
                // leaves the outer instruction alone.
                m_fields.emplace_back();
                group.fieldSlot = int(m_fields.size()) - 1;
            }
            return true;
        }
        if (word == "fldinst") {
            enter(group, group.fieldSlot >= 0 && inText ? Destination::FieldInstruction : Destination::Skip);
            return true;
        }
        if (word == "fldrslt") {
            if (group.fieldSlot >= 0 && inText) {
                // The instruction has to be complete by now, and it is: its group closes before
                // the result opens. The number goes into this group's characters, so everything in
                // the result inherits it.
                const int field = RtfFormat::fieldNumberOf(m_fields[size_t(group.fieldSlot)]);
                if (field > 0)
                    group.chars.field = field;
            }
            return true;
        }
        if (word == "pict") {
            if (inText) {
                enter(group, Destination::Picture);
                m_picture = {};
            } else {
                enter(group, Destination::Skip);
            }
            return true;
        }
        if (word == "listtext" || word == "pntext") {
            // The number or bullet a writer put before a list item, up to its
            // tab; the list makes its own. Some writers go on with the item's
            // text inside the group: that text is read.
            if (inText) {
                // The destination stays Text, and emitText holds the label back for as long as
                // m_inLabel is set.
                m_labelGroup = m_stack.size();
                m_inLabel = true;
            } else {
                enter(group, Destination::Skip);
            }
            return true;
        }
        if (word == "shppict")
            return true; // holds the picture itself; \nonshppict, its stand-in, is skipped
        if (word == "bkmkstart" || word == "bkmkend") {
            enter(group, inText ? Destination::Bookmark : Destination::Skip);
            // There is a single buffer for bookmark names, cleared at each start or end mark;
            // finishBookmark uses it when the group closes.
            m_bookmark = {};
            m_bookmarkStarts = word == "bkmkstart";
            return true;
        }
        if (word == "listtable") { enter(group, Destination::ListTable); return true; }
        if (word == "listoverridetable") { enter(group, Destination::ListOverrides); return true; }
        if (word == "pn") {
            if (inText) {
                enter(group, Destination::OldList);
                m_oldList = {};
            } else {
                enter(group, Destination::Skip);
            }
            return true;
        }
        if (word == "shp" || word == "shpgrp") {
            // Shapes may sit in a group of shapes. Within Shape, plain text goes nowhere; only
            // \shptxt and a picture's \sv lead back to Text.
            enter(group, inText || current == Destination::Shape ? Destination::Shape : Destination::Skip);
            return true;
        }
        if (word == "shpinst")
            return true;
        if (word == "shptxt") {
            // The text of a text box, read where the box stands.
            enter(group, current == Destination::Shape ? Destination::Text : Destination::Skip);
            return true;
        }
        // A shape property holds a name and a value, \sn and \sv. Outside a shape the word is
        // refused, so that applyWord treats it like any unknown one.
        if (word == "sp")
            return current == Destination::Shape;
        if (word == "sn") {
            if (current == Destination::Shape) {
                enter(group, Destination::ShapeName);
                m_shapeName.clear();
                return true;
            }
            return false;
        }
        if (word == "sv") {
            if (current == Destination::Shape) {
                // A picture shape holds its picture here.
                enter(group, m_shapeName.trimmed() == QLatin1String("pib") ? Destination::Text : Destination::Skip);
                return true;
            }
            return false;
        }
        if (word == "header" || word == "headerl" || word == "headerr" || word == "headerf" || word == "footer"
            || word == "footerl" || word == "footerr" || word == "footerf" || word == "footnote") {
            // A header or note met anywhere but in running text, such as inside a skipped value,
            // is left out.
            if (!inText) {
                enter(group, Destination::Skip);
                return true;
            }
            const OutputKind kind = word == "footnote"   ? OutputKind::Footnote
                                    : word.startsWith("h") ? OutputKind::Header
                                                           : OutputKind::Footer;
            openSideOutput(group, kind);
            return true;
        }
        return false;
    }

    // Carries out one control word on the group on top of the stack. Destination words come first,
    // then groups to be skipped, then the words of special tables, which return before the general
    // formatting. A word that nothing here knows has no effect.
    void applyWord(const QByteArray &word, std::optional<int> parameter, bool ignorable)
    {
        GroupState &group = state();
        // A word without a number counts as 1, which makes a bare \b switch bold on and \b0 switch
        // it off. Where a missing number must not count, `parameter` itself is tested.
        const int value = parameter.value_or(1);
        CharState &chars = group.chars;
        ParaState &para = group.para;
        if (group.destination == Destination::Skip)
            return;

        // Destinations first: they decide where the rest of the group goes.
        if (readDestination(word, group))
            return;
        // An unknown word after \* asks for its whole group to be passed over. Without the mark
        // just the word is ignored and the group's text is kept, apart from the listed
        // destinations.
        if (ignorable || isSkippedDestination(word)) {
            enter(group, Destination::Skip);
            return;
        }

        switch (group.destination) {
        case Destination::ColourTable: {
            const int component = std::clamp(value, 0, 255);
            if (word == "red") m_colourParts.red = component;
            else if (word == "green") m_colourParts.green = component;
            else if (word == "blue") m_colourParts.blue = component;
            else return;
            m_colourParts.any = true;
            return;
        }
        case Destination::FontTable:
            if (word == "f") {
                // A new \f closes the name before it, even where the semicolon is missing.
                finishFontName();
                m_fontEntry = value;
                // Creates the entry at once, so that the font exists even if no name follows.
                m_fonts[*m_fontEntry];
            } else if (word == "fcharset" && m_fontEntry) {
                m_fonts[*m_fontEntry].charset = value;
            } else if (word == "u") {
                unicodeChar(value);
            }
            return;
        case Destination::Picture:
            pictureWord(word, value);
            return;
        case Destination::ListTable:
        case Destination::LevelText:
            listTableWord(word, value);
            return;
        // \listid comes before \ls in an override, so the number is remembered until the \ls that
        // it belongs to.
        case Destination::ListOverrides:
            if (word == "listid")
                m_overrideListId = value;
            else if (word == "ls")
                m_overrides[value] = m_overrideListId;
            return;
        case Destination::OldList:
            oldListWord(word, value);
            return;
        case Destination::Shape:
        case Destination::ShapeName:
        case Destination::Bookmark:
        case Destination::FieldInstruction:
            if (word == "u")
                unicodeChar(value);
            return;
        default: break;
        }

        // Document-wide properties.
        if (word == "ansicpg") { if (value > 0 && value < 100000) m_codePage = value; return; }
        if (word == "ansi") { m_codePage = 1252; return; }
        if (word == "mac") { m_codePage = 10000; return; }
        if (word == "pc") { m_codePage = 437; return; }
        if (word == "pca") { m_codePage = 850; return; }
        if (word == "deff") { m_defaultFont = value; return; }
        if (const auto paper = paperField(word)) {
            // Zero, negative or missing sizes are ignored, as are those over 63360 twips (44
            // inches), which leaves the earlier value in place.
            if (parameter && *parameter > 0 && *parameter <= 31680 * 2)
                *paper = *parameter;
            return;
        }
        if (word == "uc") { group.unicodeSkip = std::clamp(value, 0, 16); return; }
        if (word == "u") { unicodeChar(value); return; }

        // Character formatting.
        const bool on = value != 0;
        if (word == "plain") {
            // The field says which text this is, not how it looks, so \plain must not take it
            // away.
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
            // Qt has no double or thick underline, so these all become a single line; the families
            // below are likewise reduced to the nearest Qt style.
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
        } else if (word == "highlight" || word == "cb" || word == "chcbpat") {
            chars.background = std::max(0, value);
        }
        // Paragraph formatting.
        else if (word == "pard") {
            // Back to the defaults for everything about the paragraph, its list, tab stops and
            // place in a table included. Without a new \intbl the next content leaves the table.
            para = ParaState();
        } else if (word == "ql") {
            para.alignment = Qt::AlignLeft;
        } else if (word == "qc") {
            para.alignment = Qt::AlignHCenter;
        } else if (word == "qr") {
            para.alignment = Qt::AlignRight;
        } else if (word == "qj") {
            para.alignment = Qt::AlignJustify;
        } else if (word == "li") {
            para.left = clampedLength(value);
        } else if (word == "ri") {
            para.right = clampedLength(value);
        } else if (word == "fi") {
            para.firstLine = clampedLength(value);
        } else if (word == "sb") {
            para.before = std::max(0, clampedLength(value));
        } else if (word == "sa") {
            para.after = std::max(0, clampedLength(value));
        } else if (word == "tqr") {
            para.nextTab = QTextOption::RightTab;
        } else if (word == "tqc") {
            para.nextTab = QTextOption::CenterTab;
        } else if (word == "tqdec") {
            para.nextTab = QTextOption::DelimiterTab;
        } else if (word == "tx" || word == "tb") {
            if (parameter && para.tabs.size() < size_t(MaxTabStops)) {
                // A decimal tab lines numbers up at the comma. The other kinds carry no delimiter.
                QTextOption::Tab tab(pixels(std::clamp(*parameter, 0, 31680)), para.nextTab,
                                     para.nextTab == QTextOption::DelimiterTab ? QChar(u',') : QChar());
                para.tabs.push_back(tab);
            }
            // The kind holds for one stop, so it goes back to left even when the stop itself was
            // not kept.
            para.nextTab = QTextOption::LeftTab;
        } else if (word == "ls") {
            para.list = std::max(0, value);
        } else if (word == "ilvl") {
            // Nine levels, 0 to 8, as many as listTableWord takes in.
            para.level = std::clamp(value, 0, 8);
        } else if (word == "intbl") {
            para.inTable = on;
        } else if (word == "itap") {
            para.inTable = value > 0;
        } else if (word == "pagebb") {
            para.pageBreakBefore = on;
        }
        // Tables.
        else if (word == "trowd") {
            m_row = RowDefinition();
        } else if (word == "trgaph") {
            m_row.gap = std::clamp(value, 0, 1440);
        } else if (word == "trleft") {
            m_row.left = clampedLength(value);
        } else if (word == "cellx") {
            // \cellx ends a cell's description. The edge and the cell are added together, so both
            // vectors keep the same length; beyond the limit both are dropped.
            if (m_row.cellRights.size() < size_t(MaxColumns)) {
                m_row.cellRights.push_back(std::clamp(value, -MaxColumns * 31680, MaxColumns * 31680));
                m_row.cells.push_back(m_row.next);
            }
            // Merge marks and shading hold for one cell and must not pass on to the next.
            m_row.next = CellDefinition();
        } else if (word == "clmgf") {
            m_row.next.mergeFirst = true;
        } else if (word == "clmrg") {
            m_row.next.mergeNext = true;
        } else if (word == "clvmgf") {
            m_row.next.mergeDownFirst = true;
        } else if (word == "clvmrg") {
            m_row.next.mergeDownNext = true;
        } else if (word == "clcbpat") {
            m_row.next.shade = std::max(0, value);
        } else if (word.startsWith("clbrdr") || word.startsWith("trbrdr")) {
            m_row.borderNamed = true;
        } else if (word == "brdrw") {
            if (m_row.borderNamed)
                m_row.border = std::clamp(value, 0, 150);
        } else if (word == "brdrnone" || word == "brdrnil") {
            m_row.borderNamed = false;
        } else if (word.startsWith("brdr") && word != "brdrcf" && word != "brdrsp") {
            // A line style without a width yet gives 15 twips, one pixel. A later \brdrw replaces
            // it, and an earlier one is kept.
            if (m_row.borderNamed && m_row.border == 0)
                m_row.border = 15;
        } else if (word == "cell") {
            endCell();
        } else if (word == "row") {
            endRow();
        } else if (word == "nestcell") {
            // Tables within tables are flattened: the inner cells are separated by tabs, and each
            // inner row ends a paragraph of the outer cell.
            literalText(QStringLiteral("\t"));
        } else if (word == "nestrow") {
            paragraph();
        }
        // Breaks and special characters.
        else if (word == "par" || word == "sect") {
            // Counted in the body only, since the count decides in paperField whether section
            // sizes still belong to the first section.
            if (word == "sect" && state().destination == Destination::Text && output().kind == OutputKind::Body)
                ++m_sections;
            paragraph();
        } else if (word == "page") {
            pageBreak();
        } else if (word == "line") {
            literalText(QString(QChar(0x2028)));
        } else if (word == "tab") {
            if (m_inLabel)
                m_inLabel = false;
            else
                literalText(QStringLiteral("\t"));
        } else if (word == "chftn") {
            // A return of 0 from specialCharacter means that the word is not a character, and the
            // chain then ends without effect.
            footnoteMark();
        } else if (const char16_t special = specialCharacter(word)) {
            literalText(QString(QChar(special)));
        }
        // Anything else is a property this program does not keep.
    }

    // The document's paper, and the first section's, which some writers
    // give alone and which holds where the two differ.
    std::optional<int> *paperField(const QByteArray &word)
    {
        static const char *const names[] = {"paperw", "paperh", "margl", "margr", "margt", "margb"};
        static const char *const sectionNames[] = {"pgwsxn", "pghsxn", "marglsxn", "margrsxn", "margtsxn", "margbsxn"};
        for (size_t i = 0; i < 6; ++i) {
            if (word == names[i])
                return &m_paper[i];
            // Sizes of later sections go to a value that applyPaper does not read. The caller
            // still gets a place to write to, so the word counts as handled.
            if (word == sectionNames[i])
                return m_sections == 0 ? &m_sectionPaper[i] : &m_laterSection;
        }
        return nullptr;
    }

    void applyPaper()
    {
        // Starts from the default paper, so measures the file leaves out keep their defaults. For
        // each of the six the section's value goes before the document's. With none named the
        // property is not set, and paperOf answers with the same defaults.
        RtfFormat::Paper paper;
        int *const values[] = {&paper.width, &paper.height, &paper.left, &paper.right, &paper.top, &paper.bottom};
        bool named = false;
        for (size_t i = 0; i < 6; ++i)
            if (const std::optional<int> value = m_sectionPaper[i] ? m_sectionPaper[i] : m_paper[i]) {
                *values[i] = *value;
                named = true;
            }
        if (named)
            RtfFormat::setPaper(m_document, paper);
    }

    // 31680 twips are 22 inches. The bound applies both ways, since indents may be negative.
    static int clampedLength(int twips) { return std::clamp(twips, -31680, 31680); }

    static bool isSkippedDestination(const QByteArray &word)
    {
        // Destinations whose text must not show up in the document even when no \* stands before
        // them.
        static const char *const words[] = {
            "info", "stylesheet", "object", "objdata", "annotation", "atnid", "atnauthor", "filetbl", "revtbl",
            "rsidtbl", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "generator",
            "nonshppict", "shprslt", "fldtype", "private", "pgdsctbl", "mmathPr", "userprops", "docvar", "xe",
            "tc", "txe", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "do", "pntxta", "pntxtb", "nesttableprops", "listname", "levelnumbers", "listpicture",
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

    // --- lists ----------------------------------------------------------------

    void listTableWord(const QByteArray &word, int value)
    {
        // The definition is built aside, because its \listid, the key it is stored under, comes
        // after its levels.
        if (word == "list") {
            m_listBeingRead = ListDefinition();
            m_readingList = true;
        } else if (word == "listlevel") {
            if (m_readingList && m_listBeingRead.levels.size() < 9)
                m_listBeingRead.levels.emplace_back();
        } else if (word == "levelnfc" || word == "levelnfcn") {
            // Applies to the level opened last; a numbering before the first \listlevel has
            // nowhere to go.
            if (m_readingList && !m_listBeingRead.levels.empty())
                m_listBeingRead.levels.back().numbering = value;
        } else if (word == "leveltext") {
            // The group that holds this word now collects characters into the current level's
            // text. When it closes, the ListTable destination is back.
            enter(state(), Destination::LevelText);
        } else if (word == "listid") {
            if (m_readingList)
                m_lists[value] = m_listBeingRead;
            // Closes the definition, so that stray words before the next \list cannot change it.
            m_readingList = false;
        } else if (word == "u") {
            unicodeChar(value);
        }
    }

    // Reads the words of a \pn group. \pnlvlbody and \pnlvl only fill in a decimal style where
    // none is set, while the style words overwrite. The result is therefore the same whichever of
    // them comes first.
    void oldListWord(const QByteArray &word, int value)
    {
        if (word == "pnlvlblt") {
            m_oldList.style = QTextListFormat::ListDisc;
        } else if (word == "pnlvlbody") {
            if (m_oldList.style == 0)
                m_oldList.style = QTextListFormat::ListDecimal;
        } else if (word == "pnlvl") {
            // \pnlvl counts from 1, levels here from 0.
            m_oldList.level = std::clamp(value - 1, 0, 8);
            if (m_oldList.style == 0)
                m_oldList.style = QTextListFormat::ListDecimal;
        } else if (word == "pnlvlcont") {
            // A continued item has no number of its own, so the paragraph stays outside the list.
            m_oldList.style = 0;
        } else if (word == "pndec") {
            m_oldList.style = QTextListFormat::ListDecimal;
        } else if (word == "pnucltr") {
            m_oldList.style = QTextListFormat::ListUpperAlpha;
        } else if (word == "pnlcltr") {
            m_oldList.style = QTextListFormat::ListLowerAlpha;
        } else if (word == "pnucrm") {
            m_oldList.style = QTextListFormat::ListUpperRoman;
        } else if (word == "pnlcrm") {
            m_oldList.style = QTextListFormat::ListLowerRoman;
        }
    }

    // The list a finished paragraph belongs to, made on its first item.
    void placeInList(Output &out, const ParaState &para)
    {
        // Finds the list by a key of list and level, or creates it. Lists from \ls resolve through
        // the override to a definition and a level; if any link is missing, the default ListLevel
        // stands in and gives a bullet.
        QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
        std::pair<int, int> key;
        ListLevel level;
        if (para.list > 0) {
            const auto override = m_overrides.find(para.list);
            if (override != m_overrides.end()) {
                const auto definition = m_lists.find(override->second);
                if (definition != m_lists.end() && size_t(para.level) < definition->second.levels.size())
                    level = definition->second.levels[size_t(para.level)];
            }
            style = numberingStyle(level);
            key = {para.list, para.level};
        } else if (para.oldListStyle != 0) {
            style = QTextListFormat::Style(para.oldListStyle);
            // Qt's list styles are small negative numbers, so these keys lie below -1000 and
            // cannot meet the positive \ls numbers. Decimal, -4, gives -1004.
            key = {-1000 + para.oldListStyle, para.oldListLevel};
        }
        // A paragraph outside any list has an empty key, so it forgets all lists of the older
        // kind, and the next item starts a new one.
        if (para.list <= 0) {
            // Numbering of the older kind of list goes on only from paragraph to paragraph.
            for (auto it = out.lists.begin(); it != out.lists.end();)
                it = it->first.first < 0 && it->first != key ? out.lists.erase(it) : std::next(it);
        }
        if (style == QTextListFormat::ListStyleUndefined)
            return;
        if (para.list > 0) {
            // An item ends the lists under the item before it: the next
            // sub-item under this one counts from its start again.
            for (auto it = out.lists.begin(); it != out.lists.end();)
                it = it->first.first == para.list && it->first.second > para.level ? out.lists.erase(it) : std::next(it);
        }
        const auto found = out.lists.find(key);
        // The pointer is null once Qt has removed the list; then a new list is made under the same
        // key.
        if (found != out.lists.end() && found->second) {
            if (out.cursor.block().textList() != found->second)
                found->second->add(out.cursor.block());
            return;
        }
        QTextListFormat format;
        format.setStyle(style);
        // Qt's list indent starts at 1 for the outermost level.
        format.setIndent((para.list > 0 ? para.level : para.oldListLevel) + 1);
        const QString levelText = levelTemplate(level.text);
        // In Qt's numbering of the styles, decimal and the letter and roman ones lie at or below
        // ListDecimal, and the bullets above it. Bullets need no number text.
        if (para.list > 0 && style <= QTextListFormat::ListDecimal && !levelText.isEmpty()) {
            // "%1.%2.": the numbers of the items above this list, then its own.
            QStringList above;
            for (int upper = 0; upper < para.level; ++upper) {
                const auto parent = out.lists.find({para.list, upper});
                QTextList *list = parent != out.lists.end() ? parent->second.data() : nullptr;
                // The parent list's last item is the one this list stands under, and itemNumber
                // counts from 0. Below a second item the text "%1.%2." thus gets the prefix "2."
                // and the suffix ".". The prefix is fixed when the list is made, which works
                // because the deeper lists were forgotten above as soon as that item came.
                above << (list && list->count() > 0
                              ? RtfFormat::numberText(list->itemNumber(list->item(list->count() - 1)) + 1, list->format().style())
                              : QStringLiteral("1"));
            }
            const auto [prefix, suffix] = RtfFormat::levelAffixes(levelText, para.level, above);
            format.setNumberPrefix(prefix);
            format.setNumberSuffix(suffix);
            format.setProperty(RtfFormat::LevelTextProperty, levelText);
        }
        out.lists[key] = out.cursor.createList(format);
    }

    // --- tables ---------------------------------------------------------------

    // Before anything goes into a paragraph: into a table, on to its next
    // cell or row, or out of it, as the paragraph's \intbl says.
    void prepareContent(Output &out, bool cellEnds = false)
    {
        // \cell itself proves that a table is meant, so cellEnds stands in for a missing \intbl.
        const bool inTable = state().para.inTable || cellEnds;
        const bool pending = out.paragraphPending;
        // Cleared on each path: starting a table, changing cells or leaving the table already
        // provides the block that the pending paragraph would have needed.
        out.paragraphPending = false;
        if (inTable && !out.table) {
            startTable(out);
        } else if (inTable && out.rowEnded) {
            // The run goes out while the cursor is still in the old cell. The same holds for each
            // move below.
            flushRun(out);
            out.table->appendRows(1);
            ++out.row;
            out.column = 0;
            out.rowEnded = false;
            out.cellEnded = false;
            // The new row may be described with more cells than the table has columns so far.
            widenTable(out, int(m_row.cellRights.size()));
            out.cursor = out.table->cellAt(out.row, 0).firstCursorPosition();
            out.blockEmpty = true;
        } else if (inTable && out.cellEnded) {
            flushRun(out);
            // Moving is left until content or another \cell arrives, so the last \cell of a row
            // does not add a column before \row is seen.
            out.cellEnded = false;
            // Cells past the widest a table may be run into its last one.
            out.column = std::min(out.column + 1, MaxColumns - 1);
            widenTable(out, out.column + 1);
            out.cursor = out.table->cellAt(out.row, out.column).firstCursorPosition();
            out.blockEmpty = true;
        } else if (!inTable && out.table) {
            leaveTable(out);
        } else if (pending) {
            startParagraph(out);
        }
    }

    void startParagraph(Output &out)
    {
        // Plain formats keep the new block from inheriting those of the one before; finishBlock
        // sets its own at the end of the paragraph.
        out.cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        out.blockEmpty = true;
    }

    // Makes a table of one row, laid out by the row definition in force. Further rows and columns
    // are added as they are read, and arrangeTable puts the merges and the final columns in place
    // afterwards.
    void startTable(Output &out)
    {
        flushRun(out);
        const int columns = std::max(1, int(m_row.cellRights.size()));
        QTextTableFormat format;
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        // \trgaph is given for one side, so it serves as the cell padding as it stands.
        format.setCellPadding(pixels(m_row.gap));
        // A thin border (10 twips is the usual half point) is drawn a pixel wide, and kept as it was.
        format.setBorder(m_row.border > 0 ? std::max(1.0, pixels(m_row.border)) : 0.0);
        if (m_row.border > 0)
            format.setProperty(RtfFormat::BorderTwipsProperty, m_row.border);
        format.setBorderStyle(m_row.border > 0 ? QTextFrameFormat::BorderStyle_Solid
                                               : QTextFrameFormat::BorderStyle_None);
        format.setColumnWidthConstraints(widthsOf(m_row, columns));
        out.table = out.cursor.insertTable(1, columns, format);
        // Definitions of an earlier table in this output must not describe this one.
        out.rowDefinitions.clear();
        out.row = 0;
        out.column = 0;
        out.rowEnded = false;
        out.cellEnded = false;
        out.cursor = out.table->cellAt(0, 0).firstCursorPosition();
        out.blockEmpty = true;
    }

    static QList<QTextLength> widthsOf(const RowDefinition &row, int columns)
    {
        // Each cell from where the one before ended, so that widths written
        // back as cell edges read the same.
        QList<QTextLength> widths;
        // The sum of the widths given so far, after the limits, so that rounding up a narrow cell
        // does not shift the later edges. With left -70 and edges 930 and 2930 the widths are 1000
        // and 2000. A column without an edge gets 1440.
        qint64 used = 0;
        for (int i = 0; i < columns; ++i) {
            const qint64 right = size_t(i) < row.cellRights.size() ? qint64(row.cellRights[size_t(i)]) - row.left
                                                                   : used + 1440;
            const qint64 width = std::clamp<qint64>(right - used, 15, 31680);
            widths << QTextLength(QTextLength::FixedLength, pixels(int(width)));
            used += width;
        }
        return widths;
    }

    // A cell moved to another column of its row, with its paragraphs' formats.
    static void moveCell(QTextTable *table, int row, int from, int to)
    {
        // Expects `to` to differ from `from`, as the caller makes sure. A fragment does not
        // reliably bring its first paragraph's formats along, so these are read first and set on
        // the target before the content goes in. The source is emptied last, after its content has
        // been copied.
        const QTextTableCell source = table->cellAt(row, from);
        const QTextTableCell target = table->cellAt(row, to);
        QTextCursor taken = source.firstCursorPosition();
        const QTextBlockFormat firstFormat = taken.blockFormat();
        const QTextCharFormat firstCharFormat = taken.blockCharFormat();
        taken.setPosition(source.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        const QTextDocumentFragment content = taken.selection();
        QTextCursor put = target.firstCursorPosition();
        put.setPosition(target.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        put.removeSelectedText();
        put.setBlockFormat(firstFormat);
        put.setBlockCharFormat(firstCharFormat);
        put.insertFragment(content);
        taken.removeSelectedText();
        // The emptied cell should not keep the moved paragraph's margins or list.
        taken.setBlockFormat(QTextBlockFormat());
    }

    // Once a table's rows are read: its columns are where any row has a cell
    // edge, and a cell spans the columns up to its own edge, across and down
    // as its merge marks say, so that no row widens the table.
    void arrangeTable(Output &out)
    {
        QTextTable *table = out.table;
        if (!table || out.rowDefinitions.empty())
            return;
        const int rows = table->rows();
        const auto definition = [&](int row) -> const RowDefinition & {
            // A row without a definition of its own, such as one the file broke off in, uses the
            // last one known.
            return out.rowDefinitions[std::min(size_t(row), out.rowDefinitions.size() - 1)];
        };
        // Rows all alike, without merges or shading, are the table as it was made.
        const RowDefinition &first = out.rowDefinitions.front();
        const bool plain = std::all_of(out.rowDefinitions.begin(), out.rowDefinitions.end(), [&](const RowDefinition &row) {
            return row.left == first.left && row.cellRights == first.cellRights
                   && std::none_of(row.cells.begin(), row.cells.end(), [](const CellDefinition &cell) {
                          return cell.mergeFirst || cell.mergeNext || cell.mergeDownFirst || cell.mergeDownNext
                                 || cell.shade > 0;
                      });
        });
        // Even for rows all alike the columns have to match: a table widened by surplus \cell
        // words still needs to go on to the checks below.
        if (plain && int(first.cellRights.size()) == table->columns())
            return;
        std::vector<qint64> edges;
        // Edges are measured from each row's own left, so rows that start at different places can
        // be compared.
        for (int row = 0; row < rows; ++row)
            for (const int right : definition(row).cellRights)
                edges.push_back(qint64(right) - definition(row).left);
        std::sort(edges.begin(), edges.end());
        std::vector<qint64> grid;
        // Edges within 20 twips count as one: 1000, 1015 and 2000 give the two columns 1000 and
        // 2000.
        for (const qint64 edge : edges)
            if (edge > 0 && (grid.empty() || edge - grid.back() > 20))
                grid.push_back(edge);
        // Fewer edges than columns means that some cells lie past the last \cellx. They would have
        // no place in the grid, so the table stays as it is.
        if (grid.empty() || int(grid.size()) < table->columns())
            return;
        const int columns = int(grid.size());
        // The column a cell edge closes, counted from 1.
        const auto columnEndingAt = [&](qint64 edge) {
            // The 20 twips taken off find the edge that this one was joined to: 1015 looks for 995
            // or more, finds 1000 and closes column 1.
            const auto found = std::lower_bound(grid.begin(), grid.end(), edge - 20);
            return int(std::min<qsizetype>(found - grid.begin(), columns - 1)) + 1;
        };
        // Edges that go back (a damaged row) leave the table as its cells came.
        for (int row = 0; row < rows; ++row) {
            // Each cell has to end at least one column after the one before it. All rows are
            // checked before the first change, so a table is either rearranged whole or left
            // alone.
            int previous = 0;
            for (const int right : definition(row).cellRights) {
                const int end = columnEndingAt(qint64(right) - definition(row).left);
                if (end <= previous)
                    return;
                previous = end;
            }
        }
        if (table->columns() < columns)
            table->appendColumns(columns - table->columns());

        // A cell's place in the final grid, with the columns it spans and the marks from its
        // definition.
        struct Placed
        {
            int row, column, span;
            CellDefinition cell;
        };
        std::vector<Placed> placed;
        for (int row = 0; row < rows; ++row) {
            const RowDefinition &def = definition(row);
            const int cells = std::min<int>(int(def.cellRights.size()), table->columns());
            // Each cell starts where the one before it ended. In a grid with edges 1000, 2000 and
            // 3000, a row with edges 2000 and 3000 has the spans 0 to 2 and 2 to 3.
            std::vector<std::pair<int, int>> spans; // start and end column of each cell
            int start = 0;
            for (int k = 0; k < cells; ++k) {
                const int end = columnEndingAt(qint64(def.cellRights[size_t(k)]) - def.left);
                spans.emplace_back(start, end);
                start = end;
            }
            // From the right, because cells only move rightwards: the target has then already been
            // vacated and no unmoved cell is overwritten.
            for (int k = cells - 1; k >= 0; --k)
                if (spans[size_t(k)].first > k)
                    moveCell(table, row, k, spans[size_t(k)].first);
            for (int k = 0; k < cells; ++k) {
                // No entry of its own: it lengthens the cell before it in the same row up to its
                // own edge. A first cell marked this way has nothing to join and is placed as
                // usual.
                if (def.cells[size_t(k)].mergeNext && !placed.empty() && placed.back().row == row) {
                    placed.back().span = spans[size_t(k)].second - placed.back().column;
                    continue;
                }
                placed.push_back({row, spans[size_t(k)].first, spans[size_t(k)].second - spans[size_t(k)].first,
                                  def.cells[size_t(k)]});
            }
        }

        QTextTableFormat format = table->format();
        QList<QTextLength> widths;
        // Each width is the distance to the edge before it; the first is measured from the row's
        // left, at 0.
        for (int i = 0; i < columns; ++i)
            widths << QTextLength(QTextLength::FixedLength, pixels(int(std::clamp<qint64>(grid[size_t(i)] - (i ? grid[size_t(i) - 1] : 0), 15, 31680))));
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);

        // Shading and merging come last, when the contents stand in their final columns. Cells
        // marked as merged into the one above are passed over, since the cell that starts the
        // merge covers them.
        for (const Placed &cell : placed) {
            if (cell.cell.mergeDownNext || cell.span <= 0)
                continue;
            int down = 1;
            if (cell.cell.mergeDownFirst)
                for (int row = cell.row + 1; row < rows; ++row) {
                    // The merge goes on down as long as the next row has a continuing cell in the
                    // same column; the first row without one ends it.
                    const auto below = std::find_if(placed.begin(), placed.end(), [&](const Placed &other) {
                        return other.row == row && other.column == cell.column && other.cell.mergeDownNext;
                    });
                    if (below == placed.end())
                        break;
                    ++down;
                }
            if (const std::optional<QColor> colour = colourAt(cell.cell.shade)) {
                QTextTableCell shaded = table->cellAt(cell.row, cell.column);
                QTextTableCellFormat cellFormat = shaded.format().toTableCellFormat();
                cellFormat.setBackground(*colour);
                shaded.setFormat(cellFormat);
            }
            if (down > 1 || cell.span > 1)
                table->mergeCells(cell.row, cell.column, down, cell.span);
        }
    }

    void widenTable(Output &out, int columns)
    {
        // The table only grows, up to MaxColumns. Added columns are 1440 twips wide, an inch,
        // until arrangeTable gives them widths from the cell edges.
        columns = std::min(columns, MaxColumns);
        if (columns <= out.table->columns())
            return;
        QTextTableFormat format = out.table->format();
        QList<QTextLength> widths = format.columnWidthConstraints();
        out.table->appendColumns(columns - out.table->columns());
        while (widths.size() < columns)
            widths << QTextLength(QTextLength::FixedLength, pixels(1440));
        format.setColumnWidthConstraints(widths);
        out.table->setFormat(format);
    }

    // Closes the table and puts the cursor into the block that follows it, which Qt keeps after
    // every table. The table is arranged while its pointer and row definitions are still set.
    void leaveTable(Output &out)
    {
        flushRun(out);
        arrangeTable(out);
        out.cursor = out.table->lastCursorPosition();
        out.cursor.movePosition(QTextCursor::NextBlock);
        out.table = nullptr;
        out.rowEnded = false;
        out.cellEnded = false;
        // A block's length counts its separator, so 1 means an empty block.
        out.blockEmpty = out.cursor.block().length() <= 1;
    }

    // Going through prepareContent makes empty cells count: of two \cell words in a row, the
    // second first moves on to the next cell and then ends it empty.
    void endCell()
    {
        if (skipping() || state().destination != Destination::Text)
            return;
        Output &out = output();
        prepareContent(out, true);
        finishBlock(out);
        out.cellEnded = true;
    }

    void endRow()
    {
        if (skipping() || state().destination != Destination::Text)
            return;
        Output &out = output();
        // A \row with no open row to end is treated as a plain paragraph mark.
        if (!out.table || out.rowEnded) {
            paragraph();
            return;
        }
        if (!out.cellEnded)
            finishBlock(out); // the row's last cell had no \cell of its own
        out.cellEnded = false;
        out.rowEnded = true;
        // The definition read last, before the row's cells or after them.
        if (out.rowDefinitions.size() <= size_t(out.row))
            out.rowDefinitions.resize(size_t(out.row) + 1);
        out.rowDefinitions[size_t(out.row)] = m_row;
    }

    // --- pictures ------------------------------------------------------------

    void pictureWord(const QByteArray &word, int value)
    {
        // The kind decides in finishPicture which data is passed over and which needs a file
        // header. Sizes and scales are bounded here, so their product stays within an int there.
        if (word == "pngblip" || word == "jpegblip" || word == "emfblip" || word == "wmetafile" || word == "dibitmap"
            || word == "wbitmap" || word == "macpict" || word == "pmmetafile")
            m_picture.kind = word;
        else if (word == "picwgoal")
            m_picture.goalWidth = std::clamp(value, 0, 31680 * 4);
        else if (word == "pichgoal")
            m_picture.goalHeight = std::clamp(value, 0, 31680 * 4);
        else if (word == "picscalex")
            m_picture.scaleX = std::clamp(value, 1, 1000);
        else if (word == "picscaley")
            m_picture.scaleY = std::clamp(value, 1, 1000);
    }

    void finishPicture()
    {
        // Runs after the picture's group is popped, so the state seen here is that of the text
        // around it.
        if (skipping() || state().destination != Destination::Text)
            return;
        QByteArray bytes = m_picture.binary.isEmpty() ? QByteArray::fromHex(m_picture.hex) : m_picture.binary;
        m_picture.hex.clear();
        m_picture.binary.clear();
        const QByteArray &kind = m_picture.kind;
        if (kind == "wmetafile" || kind == "emfblip" || kind == "macpict" || kind == "pmmetafile" || kind == "wbitmap")
            return; // drawings this program cannot show; a file that has them also has a bitmap
        if (kind == "dibitmap")
            bytes = bmpFromDib(bytes);
        const RtfImages::Encoded picture = RtfImages::fromBytes(bytes);
        // Returning before prepareContent keeps an unreadable picture from starting a paragraph or
        // a cell.
        if (picture.kind.isEmpty())
            return;
        Output &out = output();
        prepareContent(out);
        // Whole twips, as a file can hold them, so that the size survives a save.
        const double width = pixels(int(std::lround(m_picture.goalWidth * m_picture.scaleX / 100.0)));
        const double height = pixels(int(std::lround(m_picture.goalHeight * m_picture.scaleY / 100.0)));
        QTextCharFormat format = formatOf(effectiveChars());
        // The image is stored in the main document even when a header or footnote is being read:
        // addSideTexts copies only the text there, and that finds the image by its name. Merging
        // over the character format keeps the field number.
        format.merge(RtfImages::formatFor(m_document, picture, width, height));
        if (format.toImageFormat().width() <= 0 || format.toImageFormat().height() <= 0)
            return;
        // Text read before the picture must go in ahead of it.
        flushRun(out);
        out.cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
        out.blockEmpty = false;
    }

    // --- bookmarks, footnotes, headers and footers -----------------------------

    void finishBookmark()
    {
        // A bookmark whose name gives no field number is ignored, at its start as at its end.
        const int field = bookmarkField(m_bookmark);
        if (field <= 0)
            return;
        if (m_bookmarkStarts) {
            m_openBookmarks.emplace_back(m_bookmark.trimmed(), field);
        } else {
            // An end mark removes the bookmark of the same name, wherever it stands among the open
            // ones, so bookmarks may overlap and not just nest.
            for (auto it = m_openBookmarks.begin(); it != m_openBookmarks.end(); ++it)
                if (it->first == m_bookmark.trimmed()) {
                    m_openBookmarks.erase(it);
                    break;
                }
        }
    }

    // The formatting that new text really gets. A field number from a field's own instruction goes
    // first; otherwise the bookmark opened last gives it. Bookmarks reach over the body only, so a
    // footnote read in the middle of one is not counted into its field.
    CharState effectiveChars()
    {
        CharState chars = state().chars;
        if (chars.field == 0 && !m_openBookmarks.empty() && output().kind == OutputKind::Body)
            chars.field = m_openBookmarks.back().second;
        return chars;
    }

    void footnoteMark()
    {
        if (skipping() || state().destination != Destination::Text)
            return;
        const Output &out = output();
        // In the body the mark stands before its \footnote group, so it shows the number that the
        // group is about to get. Inside the note it is the note's own.
        literalText(QString::number(out.kind == OutputKind::Footnote ? out.footnote : m_footnotes + 1));
    }

    void openSideOutput(GroupState &group, OutputKind kind)
    {
        // Each side text costs a document of its own; past this number they are skipped.
        if (m_outputs.size() > 1000) {
            enter(group, Destination::Skip);
            return;
        }
        auto side = std::make_unique<Output>();
        side->kind = kind;
        side->owned = std::make_unique<QTextDocument>();
        side->cursor = QTextCursor(side->owned.get());
        // Numbered in the order of reading, whether or not the note turns out to have any text.
        if (kind == OutputKind::Footnote)
            side->footnote = ++m_footnotes;
        m_outputs.push_back(std::move(side));
        group.output = m_outputs.size() - 1;
        group.ownsOutput = true;
        // A side text starts with plain paragraphs, not with the list, table or indents of the
        // paragraph it is anchored in. Character formatting is inherited.
        group.para = ParaState();
    }

    // The last paragraph of an output; a paragraph mark at the very end leaves an empty one.
    void finishLastParagraph(Output &out)
    {
        // A table that ended with its row is closed here, since no further content will come to do
        // it.
        if (out.table && out.rowEnded)
            leaveTable(out);
        if (out.paragraphPending) {
            out.paragraphPending = false;
            startParagraph(out);
        }
        finishBlock(out);
    }

    // Called while the output's group is still on the stack, as output() and the last paragraph's
    // formats come from there. It decides whether the text is kept, and for what place; the
    // document itself stays in m_outputs either way.
    void finishSideOutput()
    {
        Output &out = output();
        finishLastParagraph(out);
        // The paragraph mark that ends a header leaves no empty paragraph of its own.
        if (out.owned->blockCount() > 1 && out.owned->lastBlock().length() <= 1
            && !QTextCursor(out.owned->lastBlock()).currentTable()) {
            QTextCursor last(out.owned->lastBlock());
            last.deletePreviousChar();
        }
        out.table = nullptr;
        // Text of blanks alone is dropped, but a picture without text counts as content.
        if (out.owned->toPlainText().trimmed().isEmpty() && out.owned->toRawText().indexOf(QChar::ObjectReplacementCharacter) < 0)
            return;
        std::vector<const QTextDocument *> &place = out.kind == OutputKind::Header   ? m_headers
                                                    : out.kind == OutputKind::Footer ? m_footers
                                                                                     : m_footnoteTexts;
        // Left, right and first-page headers often say the same.
        for (const QTextDocument *other : place)
            if (out.kind != OutputKind::Footnote && other->toRawText() == out.owned->toRawText())
                return;
        // Just a pointer: m_outputs owns the document and keeps it until the parser is gone, so it
        // is still there for addSideTexts.
        place.push_back(out.owned.get());
    }

    // Copies the side texts into the document: the footnotes after the body, then the footers, and
    // the headers before it. It must run after the last body paragraph is finished, since it adds
    // to the end.
    void addSideTexts()
    {
        QTextCursor cursor(&m_document);
        const auto append = [&cursor](const QTextDocument *side) {
            cursor.movePosition(QTextCursor::End);
            // An empty last block is used as it is, unless it is the document's first one or lies
            // in a table.
            if (cursor.block().length() > 1 || cursor.currentTable() || cursor.block() == cursor.document()->firstBlock())
                cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.insertFragment(QTextDocumentFragment(side));
        };
        for (const QTextDocument *side : m_footnoteTexts)
            append(side);
        for (const QTextDocument *side : m_footers)
            append(side);
        // Each header goes in at the very start, so the last one has to go first for them to end
        // up in the order of the file.
        for (auto it = m_headers.rbegin(); it != m_headers.rend(); ++it) {
            // A new first paragraph, with the body's first paragraph kept as it was.
            cursor.movePosition(QTextCursor::Start);
            // Splitting at the start moves the body's first paragraph down. The new block gets the
            // same formats, list included, and is then cleared and taken out of the list.
            cursor.insertBlock(cursor.blockFormat(), cursor.blockCharFormat());
            cursor.movePosition(QTextCursor::Start);
            if (QTextList *list = cursor.currentList())
                list->remove(cursor.block());
            cursor.setBlockFormat(QTextBlockFormat());
            cursor.setBlockCharFormat(QTextCharFormat());
            cursor.insertFragment(QTextDocumentFragment(*it));
        }
    }

    // --- text ---------------------------------------------------------------

    void unicodeChar(int value)
    {
        if (value < 0)
            value += 65536;
        const QChar ch = (value >= 0 && value <= 0xffff) ? QChar(char16_t(value)) : QChar(QChar::ReplacementCharacter);
        literalText(QString(ch));
        // Set after the character is sent on. The following bytes, \' codes and control words then
        // count it down, and a brace sets it back to 0.
        m_unicodeSkipLeft = state().unicodeSkip;
    }

    // Text that is not a code page byte: goes where bytes would go.
    void literalText(const QString &text)
    {
        if (skipping())
            return;
        emitText(text);
    }

    // The page for the next byte: that of the font's charset if it names one, otherwise the
    // file's. In the font table the entry being read decides; in text it is the current font or,
    // without one, the default. The font table therefore has to come before the text that uses it.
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
                if (const int page = RtfCodePages::forCharset(found->second.charset)) {
                    // Symbol fonts need a closer look, since charset 2 covers both Symbol itself
                    // and fonts with other signs at the same bytes.
                    if (page != RtfCodePages::Symbol)
                        return page;
                    // A symbol font's own name is written in letters.
                    if (group.destination == Destination::FontTable)
                        return m_codePage;
                    return found->second.name.trimmed().compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0
                               ? RtfCodePages::Symbol
                               : RtfCodePages::OtherSymbols;
                }
        }
        return m_codePage;
    }

    // Collects bytes of one code page, so that characters made of several bytes are decoded whole.
    // A change of page sends on what was gathered under the old one.
    void appendByte(uchar byte)
    {
        const int page = codePage();
        if (!m_bytes.isEmpty() && page != m_bytesCodePage)
            flushBytes();
        m_bytesCodePage = page;
        m_bytes += char(byte);
    }

    // Must run before anything changes the group, the font or the destination: the code page was
    // fixed with the bytes, but where the text goes is read from the state at this moment.
    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString text = m_decoder.decode(m_bytesCodePage, m_bytes);
        m_bytes.clear();
        if (!skipping())
            emitText(text);
    }

    // The one way for decoded text into the document or a buffer. In running text it first settles
    // the paragraph or cell, then adds to the run; the buffers for names and instructions stop
    // growing at a limit, so damaged input cannot fill the memory.
    void emitText(const QString &text)
    {
        switch (state().destination) {
        case Destination::Text: {
            if (state().chars.hidden || m_inLabel)
                break;
            Output &out = output();
            prepareContent(out);
            const CharState chars = effectiveChars();
            // The old run is written with its own formatting before the new one takes over. Pieces
            // with equal formatting join even across groups.
            if (!(chars == out.runState)) {
                flushRun(out);
                out.runState = chars;
            }
            out.run += text;
            break;
        }
        case Destination::FontTable:
            // A font's name is one line of text.
            if (m_fontEntry && !m_fonts[*m_fontEntry].named)
                m_fonts[*m_fontEntry].name += sanitized(text).remove(u'\t').remove(QChar(0x2028));
            break;
        case Destination::FieldInstruction:
            if (state().fieldSlot >= 0 && m_fields[size_t(state().fieldSlot)].size() < 4096)
                m_fields[size_t(state().fieldSlot)] += text;
            break;
        case Destination::Bookmark:
            if (m_bookmark.size() < 256)
                m_bookmark += text;
            break;
        case Destination::ShapeName:
            if (m_shapeName.size() < 64)
                m_shapeName += text;
            break;
        case Destination::LevelText:
            // Kept raw, with its count and the level numbers as low control characters;
            // levelTemplate reads them later, and sanitized would have dropped them.
            if (m_readingList && !m_listBeingRead.levels.empty() && m_listBeingRead.levels.back().text.size() < 32)
                m_listBeingRead.levels.back().text += text;
            break;
        default:
            break;
        }
    }

    // Safe to call more than once for a font: the end of its name, the next \f and the closing
    // brace may all lead here, and just the first has an effect.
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
        // An entry without components, usually the first, means the automatic colour. It is stored
        // empty so that the following colours keep their index.
        if (m_colourParts.any)
            m_colours.push_back(QColor(m_colourParts.red, m_colourParts.green, m_colourParts.blue));
        else
            m_colours.push_back(std::nullopt);
        m_colourParts = {};
    }

    // Builds the Qt format for a run. A font missing from the table sets no family and automatic
    // colours set no brush, so the document's defaults show through there; size, weight and the
    // other styles are set outright.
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
        // Index 0 is the automatic colour even if the table gives it a value.
        if (index <= 0 || index >= int(m_colours.size()))
            return std::nullopt;
        return m_colours[size_t(index)];
    }

    void flushRun(Output &out)
    {
        if (out.run.isEmpty())
            return;
        const QString text = sanitized(out.run);
        out.run.clear();
        if (text.isEmpty())
            return;
        out.cursor.insertText(text, formatOf(out.runState));
        out.blockEmpty = false;
    }

    // Gives the current block its formats at the end of the paragraph, because in RTF the settings
    // in force at \par count for all of it, wherever in the paragraph they were changed.
    void finishBlock(Output &out)
    {
        flushRun(out);
        const ParaState &para = state().para;
        const bool listed = para.list > 0 || para.oldListStyle != 0;
        QTextBlockFormat format;
        format.setAlignment(para.alignment);
        // A list sets its items' indent itself.
        if (para.left && !listed)
            format.setLeftMargin(pixels(para.left));
        if (para.right)
            format.setRightMargin(pixels(para.right));
        if (para.firstLine && !listed)
            format.setTextIndent(pixels(para.firstLine));
        if (para.before)
            format.setTopMargin(pixels(para.before));
        if (para.after)
            format.setBottomMargin(pixels(para.after));
        if (!para.tabs.empty())
            format.setTabPositions(QList<QTextOption::Tab>(para.tabs.begin(), para.tabs.end()));
        if (para.pageBreakBefore || out.pageBreakPending)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // The break was for this one paragraph.
        out.pageBreakPending = false;
        // Setting the format replaces the block's old one along with its list membership, so the
        // list is joined afterwards, not before.
        out.cursor.setBlockFormat(format);
        placeInList(out, para);
        // An empty paragraph keeps the font it was given: it sets its height.
        // A list item's number is drawn in its paragraph's font as well.
        if (out.blockEmpty || out.cursor.block().textList())
            out.cursor.setBlockCharFormat(formatOf(state().chars));
    }

    // A new block is not made yet, just marked as due. Two marks in a row still give an empty
    // paragraph, since the second one's prepareContent starts the block that the first left
    // pending.
    void paragraph()
    {
        if (skipping() || state().destination != Destination::Text)
            return;
        Output &out = output();
        prepareContent(out);
        finishBlock(out);
        out.paragraphPending = true;
    }

    void pageBreak()
    {
        if (skipping() || state().destination != Destination::Text)
            return;
        Output &out = output();
        prepareContent(out);
        // A paragraph with content ends at the break; an empty one takes the break itself.
        // finishBlock turns the mark into the policy of the next paragraph it finishes.
        if (!out.blockEmpty || !out.run.isEmpty())
            paragraph();
        output().pageBreakPending = true;
    }

    // Runs once, from the closing root brace or at the end of the input. The order matters:
    // waiting bytes, side texts left open, the last body paragraph, then the side texts joined on
    // and the paper set. The root group is still on the stack, because the last paragraph's
    // formats are read from it.
    void finishDocument()
    {
        flushBytes();
        if (m_stack.empty())
            return;
        // Pops until the state on top writes to the body, finishing each open side output on the
        // way while its own state is still there.
        while (m_stack.size() > 1 && state().output != 0) {
            // A header or footnote the file never closed.
            if (state().ownsOutput)
                finishSideOutput();
            m_stack.pop_back();
        }
        finishLastParagraph(output());
        if (!m_headers.empty() || !m_footers.empty() || !m_footnoteTexts.empty())
            addSideTexts();
        applyPaper();
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    // Value of a hex digit in either case, or -1, which callers use to tell digits from anything
    // else.
    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    const QByteArray &m_in;
    QTextDocument &m_document;
    qsizetype m_pos = 0;
    bool m_finished = false;

    // Empty before the first brace, and from then on it holds at least the root group.
    std::vector<GroupState> m_stack;
    std::vector<std::unique_ptr<Output>> m_outputs;
    // Number of open groups beyond MaxDepth; while it is above 0 everything is skipped.
    int m_overflow = 0;
    bool m_ignorableNext = false;
    int m_unicodeSkipLeft = 0;

    // Used until the file names a page, and for fonts whose charset names none.
    int m_codePage = RtfCodePages::CentralEuropean;
    int m_defaultFont = 0;
    std::map<int, FontEntry> m_fonts;
    // The font table entry being read; it decides the code page of its own name.
    std::optional<int> m_fontEntry;
    std::vector<std::optional<QColor>> m_colours;
    struct
    {
        int red = 0, green = 0, blue = 0;
        bool any = false;
    } m_colourParts;
    // Instruction texts, one for each field met in running text, found through
    // GroupState::fieldSlot.
    std::vector<QString> m_fields;

    bool m_inLabel = false;
    size_t m_labelGroup = 0;
    RowDefinition m_row;
    Picture m_picture;
    QString m_bookmark;
    bool m_bookmarkStarts = false;
    // Field bookmarks started and not yet ended, the latest at the back.
    std::vector<std::pair<QString, int>> m_openBookmarks;
    QString m_shapeName;

    std::map<int, ListDefinition> m_lists;
    std::map<int, int> m_overrides; // \ls to \listid
    ListDefinition m_listBeingRead;
    bool m_readingList = false;
    int m_overrideListId = 0;
    struct
    {
        int style = 0;
        int level = 0;
    } m_oldList;

    std::optional<int> m_paper[6];
    std::optional<int> m_sectionPaper[6];
    std::optional<int> m_laterSection; // sizes of later sections: one paper per document
    int m_sections = 0;
    int m_footnotes = 0;
    std::vector<const QTextDocument *> m_headers;
    std::vector<const QTextDocument *> m_footers;
    std::vector<const QTextDocument *> m_footnoteTexts;

    RtfCodePages::Decoder m_decoder;
    // Raw bytes waiting for the decoder, all in the code page m_bytesCodePage.
    QByteArray m_bytes;
    int m_bytesCodePage = 0;
};

// Reads the bytes as Windows-1250, or as Latin-1 where Qt has no such decoder. Line ends of all
// three kinds become one first. Each line is then cleaned by itself, since sanitized would drop
// the line feeds of the whole text.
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

// Blanks and line ends before the opening brace are allowed. The version digit after "\rtf" is not
// looked at.
bool isRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r' || bytes.at(i) == '\n'))
        ++i;
    return bytes.mid(i, 5) == "{\\rtf";
}

// Walks the braces without reading the content, and is true once the root group has closed; what
// comes after that does not matter. Escaped braces and binary data have to be passed over, or
// their bytes would upset the count. The input is expected to be RTF, which load checks first.
bool isComplete(const QByteArray &bytes)
{
    int depth = 0;
    bool opened = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\\') {
            if (i + 1 < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes.at(i + 1)))) {
                ++i; // \{, \}, \\ and the other control symbols
                continue;
            }
            // \binN: N bytes of data follow the word and its one delimiter.
            if (bytes.mid(i + 1, 3) == "bin") {
                qsizetype j = i + 4;
                qint64 length = 0;
                // The limit on the length stops the multiplication long before 64 bits are full; a
                // length that large ends past the input in any case.
                while (j < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes.at(j))) && length < (qint64(1) << 40))
                    length = length * 10 + (bytes.at(j++) - '0');
                if (j < bytes.size() && bytes.at(j) == ' ')
                    ++j;
                // One less than the first byte after the data, because the loop adds one. Data
                // reaching past the end finishes the loop, and the file counts as incomplete.
                i = j + length - 1;
            }
            continue;
        }
        if (c == '{') {
            // Deeper groups would be skipped: the text read would not be the whole.
            if (++depth > MaxDepth)
                return false;
            opened = true;
        } else if (c == '}' && --depth == 0 && opened) {
            return true;
        }
    }
    return false;
}

// Replaces all the document held. Input that is not RTF is taken as plain text, and nothing is
// reported about damage; load makes those checks beforehand.
void read(const QByteArray &bytes, QTextDocument &document)
{
    document.clear();
    if (isRtf(bytes))
        Parser(bytes, document).run();
    else
        readPlainText(bytes, document);
}

// The checks come before read(), so on any result but Loaded the document is still what it was. A
// file that is empty or holds only blanks passes as an empty text and is not refused.
LoadResult load(const QString &path, QTextDocument &document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadResult::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Unreadable;
    if (!isRtf(bytes) && !bytes.trimmed().isEmpty())
        return LoadResult::NotRtf;
    // A file cut short is refused, although the parser could read the part that is there: saving
    // that part would lose the rest.
    if (isRtf(bytes) && !isComplete(bytes))
        return LoadResult::Unreadable;
    // Without undo the load cannot be taken back step by step and stores no history. The caller's
    // setting is put back afterwards.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    read(bytes, document);
    document.setUndoRedoEnabled(undo);
    return LoadResult::Loaded;
}

} // namespace RtfReader
