// The tabs "Wywiad", "Badanie fizyk." and "Badania dod.": each text of a visit
// in its own file, begun from a template; the "&Szablon" menu; fields whose
// phrases come from the tab's phrase database.
#include "visits/Wizyta.h"

#include "app/AccessLevel.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "dictionaries/DictionaryOpeners.h"
#include "dictionaries/DictionaryTargets.h"
#include "richtext/FieldMark.h"
#include "richtext/RichTextEdit.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "visits/ExaminationTab.h"
#include "visits/GeneralTab.h"
#include "visits/VisitPrintouts.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Every field number the document carries.
QSet<int> fieldNumbers(const QTextDocument &document)
{
    // A field split over several runs of formatting carries its number in each of them; the set
    // counts it once. Numbers of 0 or less mean no field.
    QSet<int> numbers;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const int number = FieldMark::number(it.fragment().charFormat());
            if (number > 0)
                numbers.insert(number);
        }
    }
    return numbers;
}

} // namespace

// addTab() appends, so this order must agree with the values 1 to 3 of Wizyta::Tab, and "Ogólne"
// must have been added before.
void Wizyta::buildTextTabs()
{
    const QList<std::pair<ExaminationFiles::Text, QString>> tabs = {
        {ExaminationFiles::Text::Interview, QStringLiteral("Wywiad")},
        {ExaminationFiles::Text::Physical, QStringLiteral("Badanie fizyk.")},
        {ExaminationFiles::Text::Additional, QStringLiteral("Badania dod.")},
    };
    for (const auto &[text, caption] : tabs) {
        auto *tab = new ExaminationTab(text, m_tabs);
        m_textTabs << tab;
        m_tabs->addTab(tab, caption);
    }
}

// Needs the text tabs and the template menu to exist. Each connection captures its own tab, so the
// shared handlers know which text they deal with.
void Wizyta::connectTexts()
{
    auto &targets = m_program.window<DictionaryTargets>();
    for (ExaminationTab *tab : std::as_const(m_textTabs)) {
        RichTextEdit *editor = tab->editor();
        editor->installEventFilter(this);
        connect(editor, &RichTextEdit::changed, this, [this, tab] { textChanged(tab); });
        connect(editor, &RichTextEdit::fieldActivated, this, [this, tab] { fieldActivated(tab); });
        connect(editor, &RichTextEdit::rightButtonPressed, this,
                [this, tab](QPoint position) { showTemplateMenu(tab, position); });
        targets.registerTarget(
            ExaminationFiles::dictionaryTarget(tab->text()),
            [this, tab](const DictionaryEntry &entry) { insertPhrase(tab, entry.haslo); },
            DictionaryTargets::Writes::Text, {}, this);
        connect(tab->printButton(), &QToolButton::clicked, this, [this, tab] { printText(tab); });
    }
    ExaminationTab *additional = examinationTab(ExaminationFiles::Text::Additional);
    connect(additional->chooser(), &QComboBox::currentIndexChanged, this, &Wizyta::examinationChosen);
    // Opened by the right button, the menu offers what fits the selection;
    // from the menu bar it offers everything the level allows.
    connect(m_templateMenu, &QMenu::aboutToHide, this, [this] {
        const bool reader = m_program.isReader();
        for (QAction *item : {m_templateSave, m_templateClear, m_templateCreateField, m_templateRemoveField})
            item->setEnabled(!reader);
    });
}

// Texts are kept in files found by the visit's number, so a visit without one has nowhere to store
// them.
bool Wizyta::textsWritable() const
{
    return !m_program.isReader() && m_shownVisitId > 0;
}

// fromMark() fills the text only when it knows the mark; for any other mark the result is nullptr
// and the variable is not read.
ExaminationTab *Wizyta::tabForMark(const QString &mark) const
{
    ExaminationFiles::Text text;
    return ExaminationFiles::fromMark(mark, &text) ? examinationTab(text) : nullptr;
}

// nullptr while "Ogólne" or another tab without an examination text is in front; the template
// commands then do nothing.
ExaminationTab *Wizyta::shownExaminationTab() const
{
    return qobject_cast<ExaminationTab *>(m_tabs->currentWidget());
}

// Notes the text as waiting; writing comes later, in savePendingText(). With "w" waiting and a
// change in the text marked "b", the "w" text is saved first and "b" then becomes the waiting one.
void Wizyta::textChanged(ExaminationTab *tab)
{
    if (tab->editor()->isReadOnly())
        return;
    const QString mark = ExaminationFiles::mark(tab->text());
    // Only one text waits at a time: another one goes to its file first.
    if (!m_pendingDocument.isEmpty() && m_pendingDocument != mark)
        savePendingText();
    m_pendingDocument = mark;
}

// True means that nothing holds the caller back, so it is also the answer for a reader, whose
// editors are read-only.
bool Wizyta::savePendingText()
{
    if (m_pendingDocument.isEmpty() || m_program.isReader())
        return true;
    // The message box below takes the focus from the text: no second save then.
    if (m_savingText)
        return false;
    // A mark that belongs to no tab is dropped; kept, it would make each later attempt fail.
    ExaminationTab *tab = tabForMark(m_pendingDocument);
    if (!tab) {
        m_pendingDocument.clear();
        return true;
    }
    // Stays set while the message is open. The message moves the focus, eventFilter() calls this
    // method again, and that inner call returns false at once instead of showing a second message.
    m_savingText = true;
    // After a failure the mark is kept, so the next loss of focus or change of text tries again.
    const bool saved = tab->saveToVisit(m_program.AppDir);
    if (saved)
        m_pendingDocument.clear();
    else
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać tekstu badania"));
    m_savingText = false;
    return saved;
}

// Reloads one text for the visit shown. Its own unsaved changes go to their file first; a text
// waiting in another tab is not touched.
void Wizyta::loadText(ExaminationTab *tab, bool resetChooser)
{
    // A text that could not be saved stays on screen rather than be replaced.
    if (m_pendingDocument == ExaminationFiles::mark(tab->text()) && !savePendingText())
        return;
    // Only a tab with a chooser has something to reset. Without the blocker the new index would
    // call examinationChosen(), and the text would be loaded twice.
    if (resetChooser && tab->chooser()) {
        const QSignalBlocker quiet(tab->chooser());
        tab->chooser()->setCurrentIndex(0);
    }
    showText(tab);
}

void Wizyta::showText(ExaminationTab *tab)
{
    // Whether typing is allowed is decided anew at each load, so a text locked by an unreadable
    // file opens up again once a readable one is shown.
    const bool read = tab->load(m_program.AppDir, m_shownVisitId, tab->chosenExamination());
    // An unreadable file is never replaced by a template or by typing.
    tab->editor()->setReadOnly(!read || !textsWritable());
    if (!read)
        m_program.dialogs().message(QStringLiteral("Nie można odczytać tekstu badania: ")
                                    + QDir::toNativeSeparators(tab->shownVisitFile(m_program.AppDir)));
}

// By now the chooser names the new examination while the editor still holds the old one, which
// shownExamination() names. The old text must therefore be saved before showText() replaces it.
void Wizyta::examinationChosen(int)
{
    ExaminationTab *tab = examinationTab(ExaminationFiles::Text::Additional);
    if (m_pendingDocument == ExaminationFiles::mark(tab->text()) && !savePendingText()) {
        // The unsaved text keeps its examination in the chooser.
        const QSignalBlocker quiet(tab->chooser());
        // Puts the chooser back to the examination on screen; with signals on, this would start
        // another attempt to save.
        tab->chooser()->setCurrentIndex(tab->chooser()->findText(tab->shownExamination()));
        return;
    }
    showText(tab);
}

// With a selection the field commands are offered, without one the commands for the whole text.
// For a reader nothing is switched here, so no command gets enabled by the right button.
void Wizyta::showTemplateMenu(ExaminationTab *tab, QPoint position)
{
    if (!m_program.isReader()) {
        const bool selected = tab->editor()->textCursor().hasSelection();
        m_templateCreateField->setEnabled(selected);
        m_templateRemoveField->setEnabled(selected);
        m_templateSave->setEnabled(!selected);
        m_templateClear->setEnabled(!selected);
    }
    // popup() returns at once, while the menu is still open; that is why the commands are restored
    // on aboutToHide and not after this call.
    m_templateMenu->popup(tab->editor()->mapToGlobal(position));
}

// Reached from the menu and also from createField() and removeField(), once the user agrees.
void Wizyta::saveTemplate()
{
    ExaminationTab *tab = shownExaminationTab();
    if (!tab || tab->editor()->isReadOnly())
        return;
    if (!tab->saveAsTemplate(m_program.AppDir))
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać szablonu"));
}

void Wizyta::clearText()
{
    ExaminationTab *tab = shownExaminationTab();
    if (!tab || tab->editor()->isReadOnly())
        return;
    tab->editor()->clear();
    if (m_pendingDocument == ExaminationFiles::mark(tab->text()))
        m_pendingDocument.clear();
}

// Turns the selection into a numbered field whose phrases live in a table named by that number in
// the tab's phrase database.
void Wizyta::createField()
{
    ExaminationTab *tab = shownExaminationTab();
    if (!tab || tab->editor()->isReadOnly())
        return;
    RichTextEdit *editor = tab->editor();
    // The menu bar offers this command without a selection too, so it has to be checked here.
    if (!editor->textCursor().hasSelection()) {
        m_program.dialogs().message(QStringLiteral("Brak zdefiniowanego pola!") + QLatin1Char('\r')
                                    + QStringLiteral("Proszę zaznaczyć pole i spróbować jeszcze raz"));
        return;
    }
    std::unique_ptr<Database> phrases = m_program.openDatabase(ExaminationFiles::phraseDatabase(tab->text()));
    if (!phrases) {
        m_program.dialogs().message(QStringLiteral("Nie można otworzyć bazy ")
                                    + ExaminationFiles::phraseDatabase(tab->text()));
        return;
    }
    // A number that names a table already, or a field of this text, is never
    // given again: its phrases belong to that other field.
    const QSet<int> used = fieldNumbers(*editor->document());
    // The search starts from the number of tables. A candidate 5 is refused when this text has a
    // field 5 or the database has a table "5".
    const int number = ExaminationFiles::nextFieldNumber(phrases->tableCount(), [&](int candidate) {
        return used.contains(candidate) || phrases->hasTable(QString::number(candidate));
    });
    // The table comes before the mark: if it cannot be created, the text is left without a field
    // that has no phrases behind it.
    if (!phrases->createTextTable(QString::number(number), Schema::phraseTableFields())) {
        m_program.dialogs().message(QStringLiteral("Nie udało się utworzyć pomocy"));
        return;
    }
    editor->setFieldMark(number);
    // Refusing leaves the field in this text and the template as it was.
    if (m_program.dialogs().confirm(QStringLiteral("Czy zapisać szablon?"), Dialogs::programTitle()))
        saveTemplate();
}

void Wizyta::removeField()
{
    ExaminationTab *tab = shownExaminationTab();
    if (!tab || tab->editor()->isReadOnly() || !tab->editor()->textCursor().hasSelection())
        return;
    // Mark 0 turns the selection back into ordinary text. The field's phrase table is not removed
    // here.
    tab->editor()->setFieldMark(0);
    if (m_program.dialogs().confirm(QStringLiteral("Czy zapisać szablon?"), Dialogs::programTitle()))
        saveTemplate();
}

// Does nothing when the caret is outside a field. The position is kept in the program because the
// phrase comes later, from the dictionary window. A field starting at 10 with length 5 gives 15,
// the first position after it.
void Wizyta::fieldActivated(ExaminationTab *tab)
{
    RichTextEdit *editor = tab->editor();
    const FieldMark::Span field = editor->fieldAt();
    if (field.number <= 0)
        return;
    // The phrase goes one character after the field's end.
    m_program.DictionaryTextPosition = field.start + field.length;
    editor->setSelectionStart(field.start + field.length);
    DictionaryOpeners::openPhrases(m_program, ExaminationFiles::dictionaryTarget(tab->text()), field.number);
}

void Wizyta::insertPhrase(ExaminationTab *tab, const QString &phrase)
{
    RichTextEdit *editor = tab->editor();
    if (editor->isReadOnly())
        return;
    QTextDocument *document = editor->document();
    // The text may have become shorter while the dictionary was open. characterCount() includes
    // the closing paragraph separator, so the last valid position is one less; an empty text gives
    // 0.
    const int fieldEnd = std::clamp(m_program.DictionaryTextPosition, 0, document->characterCount() - 1);
    QString text = phrase;
    // For a field ending at 15 with a blank there, the phrase goes in at 16. If the line ends at
    // 15 it goes in at 15, with a blank of its own unless the character at 14 is already a space.
    // The end of the document counts as a line end, so the position never passes it.
    int position = fieldEnd + 1;
    // The phrase goes one character (the blank) after the field; a field that
    // ends its line keeps the phrase on that line instead of the next one.
    const QChar after = document->characterAt(fieldEnd);
    if (after == QChar::ParagraphSeparator || after == QChar::LineSeparator) {
        position = fieldEnd;
        if (fieldEnd > 0 && !document->characterAt(fieldEnd - 1).isSpace())
            text.prepend(QLatin1Char(' '));
    }
    QTextCursor cursor(document);
    cursor.setPosition(position);
    // The phrase is ordinary text, also where it follows the field directly.
    QTextCharFormat format = cursor.charFormat();
    // The cursor takes the format of the character before it, which may be the field's last one.
    // Merging clears the field number and keeps the rest, such as the font.
    if (FieldMark::number(format) > 0)
        format.merge(FieldMark::formatFor(0));
    cursor.insertText(text, format);
    // insertText() leaves the cursor behind the phrase, so the caret ends up there.
    editor->setTextCursor(cursor);
    // Marks the text as waiting even if the editor does not report the insertion itself.
    textChanged(tab);
}

// Prints the document on screen, unsaved changes included. An additional examination is titled by
// the one shown, which can differ from the chooser's while a choice is being handled.
void Wizyta::printText(ExaminationTab *tab)
{
    const VisitPatient patient{m_general->surname->text(), m_general->firstName->text()};
    const QTextDocument &document = *tab->editor()->document();
    switch (tab->text()) {
    case ExaminationFiles::Text::Interview:
        VisitPrintouts::printInterview(m_program, patient, document, font());
        break;
    case ExaminationFiles::Text::Physical:
        VisitPrintouts::printPhysicalExamination(m_program, patient, document, font());
        break;
    case ExaminationFiles::Text::Additional:
        VisitPrintouts::printAdditionalExamination(m_program, patient, tab->shownExamination(), document, font());
        break;
    }
}
