/*
 * Wraps a QTextEdit so that text moves in and out of it as RTF. load() and save() go through
 * RtfReader and RtfWriter, while pasting sends the content through both, one after the other,
 * before it reaches the document. Edits reach the callers as changed(), which m_replacing silences
 * while the whole document is being exchanged. The font, selection and field methods work on the
 * current text cursor, a copy that must be handed back with setTextCursor() whenever the caret,
 * the selection or the typing format is to change.
 */
#include "richtext/RichTextEdit.h"

#include "richtext/RtfImages.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextDocumentFragment>
#include <QScrollBar>
#include <QTextCursor>

RichTextEdit::RichTextEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    // The callers open their own menu on rightButtonPressed.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // contentsChange also fires for changes of formatting alone, so setting a font on a selection
    // counts as an edit.
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (!m_replacing)
            emit changed();
    });
}

// Shared by clear() and setText(). Switching undo off drops the history, so Undo cannot bring back
// the text that was replaced. The modified flag is cleared after the replacement, which would
// otherwise set it, and the caret goes to the start.
template<typename Replace> void RichTextEdit::replaceDocument(Replace replace)
{
    m_replacing = true;
    QTextDocument *doc = document();
    doc->setUndoRedoEnabled(false);
    replace(*doc);
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    setTextCursor(QTextCursor(doc));
    m_replacing = false;
}

void RichTextEdit::clear()
{
    replaceDocument([](QTextDocument &doc) { doc.clear(); });
}

bool RichTextEdit::load(const QString &path)
{
    // Nothing is replaced unless the file is read whole.
    m_replacing = true;
    // The reader works on the live document, so changed() is held back around this call. After a
    // failure the method returns before it touches the modified flag or the caret.
    m_loadResult = RtfReader::load(path, *document());
    m_replacing = false;
    if (m_loadResult != LoadResult::Loaded)
        return false;
    document()->setModified(false);
    setTextCursor(QTextCursor(document()));
    return true;
}

QString RichTextEdit::notRtfMessage(const QString &path)
{
    return QStringLiteral("Plik %1 nie jest dokumentem RTF").arg(QDir::toNativeSeparators(path));
}

bool RichTextEdit::save(const QString &path)
{
    // A failed write leaves the modified flag as it was, so unsaved edits still show as unsaved.
    if (!RtfWriter::writeFile(*document(), path))
        return false;
    document()->setModified(false);
    return true;
}

QString RichTextEdit::text() const
{
    return toPlainText();
}

void RichTextEdit::setText(const QString &text)
{
    replaceDocument([&text](QTextDocument &doc) { doc.setPlainText(text); });
}

QString RichTextEdit::fontName() const
{
    const QTextCharFormat format = textCursor().charFormat();
    const QStringList families = format.fontFamilies().toStringList();
    // The format holds a family only where one was set explicitly; other text is drawn in the
    // document's default font.
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return document()->defaultFont().family();
}

void RichTextEdit::setFontName(const QString &name)
{
    QTextCharFormat format;
    format.setFontFamilies({name});
    mergeFormat(format);
}

double RichTextEdit::fontSize() const
{
    const QTextCharFormat format = textCursor().charFormat();
    // fontPointSize() gives 0 when no size was set, so the property is tested first and the
    // default font answers instead.
    if (format.hasProperty(QTextFormat::FontPointSize))
        return format.fontPointSize();
    return document()->defaultFont().pointSizeF();
}

void RichTextEdit::setFontSize(double points)
{
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(points > 0))
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeFormat(format);
}

bool RichTextEdit::fontBold() const
{
    return textCursor().charFormat().fontWeight() >= QFont::Bold;
}

void RichTextEdit::setFontBold(bool bold)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    mergeFormat(format);
}

// Merging changes only the properties present in `format`, so a new size keeps the family and the
// weight. Without a selection the merged format lives in the cursor alone; setTextCursor() hands
// it to the editor for the text typed next.
void RichTextEdit::mergeFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = textCursor();
    cursor.mergeCharFormat(format);
    setTextCursor(cursor);
}

int RichTextEdit::selectionStart() const
{
    return textCursor().selectionStart();
}

void RichTextEdit::setSelectionStart(int position)
{
    QTextCursor cursor = textCursor();
    // characterCount() includes the final paragraph end, so the last caret position is one less.
    // An empty document counts 1 and leaves only position 0.
    cursor.setPosition(std::clamp(position, 0, document()->characterCount() - 1));
    setTextCursor(cursor);
}

int RichTextEdit::selectionLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void RichTextEdit::setSelectionLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = document()->characterCount() - 1;
    cursor.setPosition(start);
    // The first setPosition() drops the old selection and puts the anchor at `start`; this one
    // moves the caret alone. With 11 characters counted, start 3 and length 20, `end` is 10, the
    // length becomes 7 and the selection runs from 3 to 10. A negative length selects nothing.
    cursor.setPosition(start + std::clamp(length, 0, end - start), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString RichTextEdit::selectedText() const
{
    QString text = textCursor().selectedText();
    // Qt marks paragraph ends and line breaks with their own Unicode separators. Each is swapped
    // for one newline, so the text stays as long as selectionLength() says.
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

void RichTextEdit::replaceSelection(const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void RichTextEdit::setFieldMark(int field)
{
    QTextCursor cursor = textCursor();
    // Without a selection the merge would change only this local cursor, so there is nothing to
    // mark.
    if (!cursor.hasSelection())
        return;
    cursor.mergeCharFormat(FieldMark::formatFor(field));
}

FieldMark::Span RichTextEdit::fieldAt() const
{
    return FieldMark::fieldAt(*document(), textCursor().position());
}

bool RichTextEdit::isModified() const
{
    return document()->isModified();
}

void RichTextEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

void RichTextEdit::mousePressEvent(QMouseEvent *event)
{
    // Mouse events arrive in viewport coordinates; the signal promises widget coordinates, hence
    // the mapTo() below.
    m_pressPosition = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // Keep the selection: the callers' menu depends on it.
        emit rightButtonPressed(viewport()->mapTo(this, m_pressPosition));
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void RichTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first so that the selection is settled: a drag that selected text is not
    // a click on a field.
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    // The character under the pointer, not the caret's neighbour.
    const QPointF documentPoint = event->position()
                                  + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The layout counts from the top of the document, so the scroll offsets were added: a click at
    // y 40 with the bar at 300 looks at y 340.
    const QTextFormat format = document()->documentLayout()->formatAt(documentPoint);
    const int field = FieldMark::number(format.toCharFormat());
    if (field > 0)
        emit fieldActivated(field);
}

namespace {

// The order matters: pasting takes the first type that the source offers, and copying writes under
// the first one.
const QStringList rtfMimeTypes{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                               QStringLiteral("text/richtext")};

// Embedded objects (equations, drawings of other programs) that an RTF file
// can carry and this control cannot.
bool holdsObjects(const QByteArray &rtf)
{
    // Searches the raw bytes, so the answer does not depend on what the reader makes of such
    // groups.
    return rtf.contains("\\object") || rtf.contains("\\mmath") || rtf.contains("\\*\\objdata");
}

// The characters and pictures of a document, without the marks of its
// paragraphs, cells and frames, which a file may arrange otherwise.
QString contentOf(const QTextDocument &document)
{
    // Pictures stay in the raw text as object replacement characters, so losing one changes the
    // result, while "a", a paragraph end and "b" compare equal to "ab".
    QString content = document.toRawText();
    content.removeIf([](QChar ch) {
        return ch == QChar::ParagraphSeparator || ch.unicode() == 0xfdd0 || ch.unicode() == 0xfdd1;
    });
    return content;
}

} // namespace

// Collects the content in `pasted`, preferring RTF, then an image, then HTML; plain text goes
// straight to the base class. The live document is touched only after the trip through the writer
// and the reader has lost nothing.
void RichTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    QTextDocument pasted;
    pasted.setDefaultFont(document()->defaultFont());
    QString refusal;
    const auto rtf = std::find_if(rtfMimeTypes.begin(), rtfMimeTypes.end(),
                                  [source](const QString &type) { return source->hasFormat(type); });
    if (rtf != rtfMimeTypes.end()) {
        const QByteArray bytes = source->data(*rtf);
        // The refusal is only noted here. It takes precedence over the general message further
        // down and stops the insertion there.
        if (holdsObjects(bytes))
            refusal = QStringLiteral("Tego fragmentu nie można wkleić: zawiera obiekt (np. równanie), którego "
                                     "dokument nie zapisze.");
        RtfReader::read(bytes, pasted);
    } else if (source->hasImage()) {
        const RtfImages::Encoded picture = RtfImages::fromImage(qvariant_cast<QImage>(source->imageData()));
        // A picture without a kind ends the paste quietly, with no insertion and no signal.
        if (picture.kind.isEmpty())
            return;
        QTextCursor(&pasted).insertText(QString(QChar::ObjectReplacementCharacter),
                                        RtfImages::formatFor(pasted, picture));
    } else if (source->hasHtml()) {
        QTextCursor(&pasted).insertFragment(QTextDocumentFragment::fromHtml(source->html(), document()));
        RtfImages::copyPictures(*document(), pasted);
    } else {
        // Plain text loses nothing.
        QTextEdit::insertFromMimeData(source);
        return;
    }

    // What a saved file keeps of it; a picture that cannot be written, or
    // anything else lost on the way, stops the paste.
    QTextDocument kept;
    // Writes and reads back as saving and loading would. If a picture between "a" and "b" does not
    // survive, `kept` holds two characters against three and the paste is refused.
    RtfReader::read(RtfWriter::write(pasted), kept);
    if (refusal.isEmpty() && contentOf(kept) != contentOf(pasted))
        refusal = QStringLiteral("Tego fragmentu nie można wkleić: zawiera elementy, których dokument nie zapisze.");
    if (!refusal.isEmpty()) {
        emit pasteRefused(refusal);
        return;
    }
    // The pictures go in before the text that shows them. What is inserted is `kept`, not
    // `pasted`, so formatting lost on the trip never appears.
    RtfImages::copyPictures(kept, *document());
    QTextCursor cursor = textCursor();
    cursor.insertFragment(QTextDocumentFragment(&kept));
    setTextCursor(cursor);
}

QMimeData *RichTextEdit::createMimeDataFromSelection() const
{
    QMimeData *data = QTextEdit::createMimeDataFromSelection();
    QTextDocument selection;
    // The writer takes a whole document, so the selection is first put into a temporary one,
    // together with its pictures.
    QTextCursor(&selection).insertFragment(textCursor().selection());
    RtfImages::copyPictures(*document(), selection);
    data->setData(rtfMimeTypes.first(), RtfWriter::write(selection));
    return data;
}
