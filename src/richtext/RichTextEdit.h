#pragma once

#include "richtext/FieldMark.h"
#include "richtext/RtfReader.h"

#include <QTextEdit>

// The rich-text control of every formatted text: examination texts, letters,
// referrals, notes. Files are RTF (.atx and .rtf alike).
//
// changed() is emitted for every edit of the text or its formatting, typed or
// made through this API; clear(), load() and setText() replace the document
// without it and leave the document saved.
class RichTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichTextEdit(QWidget *parent = nullptr);

    using LoadResult = RtfReader::LoadResult;
    void clear();
    // False, with the document unchanged, when the file cannot be read, is a
    // cut-off RTF document or is not RTF at all; loadResult() tells which.
    // An empty file is an empty text.
    bool load(const QString &path);
    LoadResult loadResult() const { return m_loadResult; }
    // "Plik ... nie jest dokumentem RTF", naming the file.
    static QString notRtfMessage(const QString &path);
    // The whole text, whatever is selected; false when the file cannot be written.
    bool save(const QString &path);

    QString text() const;
    void setText(const QString &text);

    // Font of the selection, or of the text typed at the caret when none.
    QString fontName() const;
    void setFontName(const QString &name);
    double fontSize() const;
    void setFontSize(double points);
    bool fontBold() const;
    void setFontBold(bool bold);

    int selectionStart() const;
    // Moves the caret there and drops the selection.
    void setSelectionStart(int position);
    int selectionLength() const;
    // Selects from the selection start on; a length past the end stops at the end.
    void setSelectionLength(int length);
    QString selectedText() const;
    // Replaces the selection, or inserts at the caret when there is none.
    void replaceSelection(const QString &text);

    // Makes the selection field `field` (green, dotted underline); 0 removes
    // the mark, leaving the text black without underline.
    void setFieldMark(int field);
    // The field touching the caret; number 0 when there is none.
    FieldMark::Span fieldAt() const;

    bool isModified() const;
    void setModified(bool modified);

signals:
    void changed();
    // A click on the text of a field.
    void fieldActivated(int field);
    // Position in this widget's coordinates.
    void rightButtonPressed(QPoint position);
    // Pasted or dropped content held something a saved file cannot keep (an
    // equation or another embedded object): nothing was taken in. The window
    // says so through its Dialogs (reportRefusedPastes).
    void pasteRefused(const QString &message);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Pasting takes in what a saved file keeps of the content, so that the
    // control never shows what it would drop on saving; copying offers RTF too.
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void mergeFormat(const QTextCharFormat &format);
    template<typename Replace> void replaceDocument(Replace replace);

    bool m_replacing = false;
    LoadResult m_loadResult = LoadResult::Loaded;
    QPoint m_pressPosition;
};
