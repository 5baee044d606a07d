// The tabs "Wywiad", "Badanie fizyk." and "Badania dod.": each text of a visit
// in its own file, begun from a template; the "&Szablon" commands; fields
// whose phrases come from the tab's phrase database.
#include "visits/ExaminationTab.h"
#include "app/StandardIcons.h"

#include "app/Dialogs.h"
#include "app/FormBoxes.h"
#include "app/PasteRefusals.h"
#include "app/Program.h"
#include "dictionaries/DictionaryOpeners.h"
#include "dictionaries/DictionaryTargets.h"
#include "richtext/FieldMark.h"
#include "richtext/RichTextEdit.h"
#include "richtext/RtfWriter.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "visits/AttachedPictures.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The name also serves as the stem of the print button's name, as in "interviewTextPrintButton".
QString editorName(ExaminationFiles::Text text)
{
    switch (text) {
    case ExaminationFiles::Text::Interview:
        return QStringLiteral("interviewText");
    case ExaminationFiles::Text::Physical:
        return QStringLiteral("physicalText");
    case ExaminationFiles::Text::Additional:
        return QStringLiteral("additionalText");
    }
    return {};
}

// Every field number the document carries.
QSet<int> fieldNumbers(const QTextDocument &document)
{
    QSet<int> numbers;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of characters with one format, so a single look at its format covers
        // the whole run. Numbers of 0 or less mean no field.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const int number = FieldMark::number(it.fragment().charFormat());
            if (number > 0)
                numbers.insert(number);
        }
    }
    return numbers;
}

} // namespace

ExaminationTab::ExaminationTab(Program &program, ExaminationFiles::Text text, QWidget *parent)
    : VisitTab(parent), m_program(program), m_text(text), m_saveDelay(new QTimer(this))
{
    m_editor = new RichTextEdit(this);
    m_editor->setObjectName(editorName(text));
    reportRefusedPastes(m_editor, program.dialogs());
    m_printButton = new QToolButton(this);
    m_printButton->setObjectName(editorName(text) + QStringLiteral("PrintButton"));
    m_printButton->setIcon(standardIcon(this, QStyle::SP_FileDialogDetailedView));
    m_printButton->setToolTip(QStringLiteral("Drukuj"));
    m_printButton->setAccessibleName(QStringLiteral("Drukuj"));
    m_printButton->setFixedSize(24, 24);

    auto *top = new QHBoxLayout;
    top->addWidget(m_printButton);
    // The chooser and the pictures are created for the additional examinations alone; the other
    // methods test their pointers before using them.
    if (text == ExaminationFiles::Text::Additional) {
        m_chooser = new QComboBox(this);
        m_chooser->setObjectName(QStringLiteral("examinationChooser"));
        m_chooser->addItems(ExaminationFiles::additionalExaminations());
        top->addSpacing(8);
        top->addWidget(new QLabel(QStringLiteral("Badanie:"), this));
        top->addWidget(m_chooser);
        // Connected after the names are added, so that filling the chooser does not already load a
        // text.
        connect(m_chooser, &QComboBox::currentIndexChanged, this, &ExaminationTab::examinationChosen);
    }
    top->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    if (text == ExaminationFiles::Text::Additional) {
        m_pictures = new AttachedPictures(m_program, this);
        layout->addWidget(m_pictures);
    }
    layout->addWidget(m_editor, 1);

    m_editor->installEventFilter(this);
    connect(m_editor, &RichTextEdit::changed, this, &ExaminationTab::textChanged);
    m_saveDelay->setSingleShot(true);
    m_saveDelay->setInterval(saveDelayMs);
    // The delayed save is quiet: a failure is logged without a message box, so it does not
    // interrupt typing.
    connect(m_saveDelay, &QTimer::timeout, this, [this] { write(true); });
    connect(m_editor, &RichTextEdit::fieldActivated, this, &ExaminationTab::fieldActivated);
    connect(m_editor, &RichTextEdit::rightButtonPressed, this, [this](QPoint position) {
        emit templateMenuRequested(m_editor->mapToGlobal(position), m_editor->textCursor().hasSelection());
    });
    connect(m_printButton, &QToolButton::clicked, this, &ExaminationTab::print);
    // Registered under the same name that fieldActivated() opens, so a phrase picked there comes
    // back to insertPhrase() of this tab.
    m_program.window<DictionaryTargets>().registerTarget(
        ExaminationFiles::dictionaryTarget(text), [this](const DictionaryEntry &entry) { insertPhrase(entry.haslo); },
        DictionaryTargets::Writes::Text, {}, this);
}

QString ExaminationTab::chosenExamination() const
{
    return m_chooser ? m_chooser->currentText() : QString();
}

void ExaminationTab::windowLoaded()
{
    // A changed index runs examinationChosen(), which saves pending text and loads the first
    // examination; if the index is 0 already, nothing happens.
    if (m_chooser)
        m_chooser->setCurrentIndex(0);
}

void ExaminationTab::visitShown(const ShownVisit &visit)
{
    VisitTab::visitShown(visit);
    // Applies the rights of the new visit at once, while the editor still holds the previously
    // loaded text; that text is replaced in tabShown().
    lockText();
    if (m_pictures)
        m_pictures->visitShown(visit);
}

void ExaminationTab::tabShown(Showing showing)
{
    if (m_pictures)
        m_pictures->readList();
    // A text that could not be saved stays on screen rather than be replaced.
    if (m_pending && !savePending())
        return;
    if (showing == Showing::TabChange && m_chooser) {
        // The signal is blocked because showText() follows anyway; without this the text would be
        // loaded twice. Any other kind of showing keeps the chosen examination.
        const QSignalBlocker quiet(m_chooser);
        m_chooser->setCurrentIndex(0);
    }
    showText();
}

bool ExaminationTab::textsWritable() const
{
    return !shownVisit().reader && shownVisit().id > 0;
}

void ExaminationTab::lockText()
{
    // An unreadable file is never replaced by a template or by typing.
    m_editor->setReadOnly(!textsWritable() || m_unreadable);
    FormBoxes::showReadOnly(m_editor, m_editor->isReadOnly());
}

// Shows the visit's own file if it exists and the template otherwise. It returns false only for an
// existing visit file that could not be read, and m_unreadable then keeps the editor locked. A
// template that cannot be read still gives true: the visit has lost nothing and its text may be
// typed. The caller must run lockText() afterwards.
bool ExaminationTab::load(int visitId, const QString &examination)
{
    // From here on saving goes by the loaded visit and examination, not by what the window or the
    // chooser shows meanwhile, so late changes still reach the file they belong to.
    m_loadedVisit = visitId;
    m_shownExamination = m_text == ExaminationFiles::Text::Additional ? examination : QString();
    m_unreadable = false;
    m_refusal.clear();
    m_editor->clear();
    const QString visitFile = shownVisitFile();
    // write() saves only while m_file holds the same path, so it must be told of the file even
    // when that does not exist yet.
    m_file.remember(visitFile);
    if (visitId > 0 && !visitFile.isEmpty() && QFileInfo::exists(visitFile)) {
        m_unreadable = !m_editor->load(visitFile);
        if (m_editor->loadResult() == RichTextEdit::LoadResult::NotRtf)
            m_refusal = RichTextEdit::notRtfMessage(visitFile);
        return !m_unreadable;
    }
    const QString templateFile = ExaminationFiles::templateFile(m_program.AppDir, m_text, m_shownExamination);
    if (!templateFile.isEmpty() && !m_editor->load(templateFile)
        && m_editor->loadResult() == RichTextEdit::LoadResult::NotRtf)
        m_refusal = RichTextEdit::notRtfMessage(templateFile);
    return true;
}

QString ExaminationTab::shownVisitFile() const
{
    return ExaminationFiles::visitFile(m_program.AppDir, m_text, m_loadedVisit, m_shownExamination);
}

void ExaminationTab::showText()
{
    const bool read = load(shownVisit().id, chosenExamination());
    // Locks before any message, so that an unreadable text is already read-only while the box is
    // open. A refusal has its own message and takes the place of the general one.
    lockText();
    if (!m_refusal.isEmpty())
        m_program.dialogs().message(m_refusal);
    else if (!read)
        m_program.dialogs().message(QStringLiteral("Nie można odczytać tekstu badania: ")
                                    + QDir::toNativeSeparators(shownVisitFile()));
}

void ExaminationTab::examinationChosen()
{
    if (m_pending && !savePending()) {
        // The unsaved text keeps its examination in the chooser.
        const QSignalBlocker quiet(m_chooser);
        // Goes back to the examination that was loaded; with the signal on, this would call
        // examinationChosen() again and retry the failed save.
        m_chooser->setCurrentIndex(m_chooser->findText(m_shownExamination));
        return;
    }
    showText();
}

void ExaminationTab::textChanged()
{
    // Changes in a locked editor, such as those made by loading, are not the user's and must not
    // be saved.
    if (m_editor->isReadOnly())
        return;
    // Announced at the first change after a save, not at each keystroke.
    if (!m_pending)
        emit pendingStarted();
    m_pending = true;
    // Starting a running timer begins its delay anew, so the save comes after a pause in typing.
    m_saveDelay->start();
}

bool ExaminationTab::savePending()
{
    return write(false);
}

// Saves the pending text to the file of the loaded visit. True means nothing is left to save,
// which includes a reader and a text without changes; false leaves m_pending set, so a later
// change, loss of focus or change of text tries again. `quietly` suppresses the message of a
// failed save, but not the one about a text changed on another workstation.
bool ExaminationTab::write(bool quietly)
{
    if (!m_pending || shownVisit().reader)
        return true;
    // A message box below runs its own event loop and takes the focus from the editor, which can
    // lead back here; the inner call is turned away.
    if (m_saving)
        return false;
    m_saveDelay->stop();
    m_saving = true;
    const QString file = shownVisitFile();
    SharedTextFile::Outcome outcome = SharedTextFile::Outcome::Failed;
    // The outcome stays Failed unless a visit is loaded, its file was readable and m_file still
    // refers to it. This keeps a partly read text from overwriting the file.
    if (m_loadedVisit > 0 && !m_unreadable && !file.isEmpty() && m_file.path() == file)
        outcome = m_file.save(RtfWriter::write(*m_editor->document()), m_program.clock().now());
    const bool saved = outcome != SharedTextFile::Outcome::Failed;
    if (saved) {
        m_pending = false;
        m_editor->document()->setModified(false);
    }
    if (outcome == SharedTextFile::Outcome::ChangedElsewhere) {
        // The other workstation's words are shown; this window's are in the copy.
        m_program.logFailure(QStringLiteral("Tekst badania wizyty %1 zmieniony na innym stanowisku; zapisano kopię %2")
                                 .arg(m_loadedVisit)
                                 .arg(m_file.copyPath()));
        // Built before load(), because load() calls m_file.remember() again, after which
        // copyPath() need not name this copy.
        const QString message = SharedTextFile::changedElsewhereMessage(file, m_file.copyPath());
        load(m_loadedVisit, m_shownExamination);
        lockText();
        m_program.dialogs().message(message);
    } else if (!saved && (!quietly || !m_quietFailure)) {
        m_program.logFailure(QStringLiteral("Nie udało się zapisać tekstu badania wizyty %1 do pliku %2")
                                 .arg(m_loadedVisit)
                                 .arg(file));
        if (!quietly)
            m_program.dialogs().message(QStringLiteral("Nie udało się zapisać tekstu badania"));
    }
    // Repeated quiet failures are logged once: the first sets this flag and the following ones are
    // skipped. A success or a failure that was reported clears it, so the next quiet failure is
    // logged again.
    m_quietFailure = !saved && quietly;
    m_saving = false;
    return saved;
}

// Judges by the files on disk: one existing file is enough, whatever it contains, and unsaved
// typing does not count. For the additional examinations each name in the list is looked up, not
// just the one chosen.
bool ExaminationTab::holdsContent() const
{
    const int id = shownVisit().id;
    QStringList files;
    if (m_text == ExaminationFiles::Text::Additional) {
        for (const QString &examination : ExaminationFiles::additionalExaminations())
            files << ExaminationFiles::visitFile(m_program.AppDir, m_text, id, examination);
    } else {
        files << ExaminationFiles::visitFile(m_program.AppDir, m_text, id);
    }
    return std::any_of(files.begin(), files.end(), [](const QString &file) { return QFileInfo::exists(file); })
           || (m_pictures && m_pictures->holdsPictures());
}

bool ExaminationTab::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the editor saves at once instead of waiting for the timer, and a failure is shown to
    // the user.
    if (watched == m_editor && event->type() == QEvent::FocusOut && m_pending)
        savePending();
    return VisitTab::eventFilter(watched, event);
}

void ExaminationTab::templateCommand(TemplateCommand command)
{
    // A locked editor refuses the whole menu, saving the template included, so a reader or an
    // unreadable text cannot alter templates.
    if (m_editor->isReadOnly())
        return;
    switch (command) {
    case TemplateCommand::Save:
        saveTemplate();
        break;
    case TemplateCommand::Clear:
        clearText();
        break;
    case TemplateCommand::CreateField:
        createField();
        break;
    case TemplateCommand::RemoveField:
        removeField();
        break;
    }
}

void ExaminationTab::saveTemplate()
{
    // The template belongs to the examination loaded in the editor, so "RTG" on screen overwrites
    // "szablony/baddod/RTG.atx" and leaves the other templates alone.
    const QString file = ExaminationFiles::templateFile(m_program.AppDir, m_text, m_shownExamination);
    if (file.isEmpty() || !m_editor->save(file)) {
        m_program.logFailure(QStringLiteral("Nie udało się zapisać szablonu ") + file);
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać szablonu"));
    }
}

void ExaminationTab::clearText()
{
    m_editor->clear();
    // Reset after clear(), since clearing can itself report a change. The emptied text is not
    // written on its own account; the next change marks it pending again.
    m_pending = false;
}

void ExaminationTab::createField()
{
    if (!m_editor->textCursor().hasSelection()) {
        m_program.dialogs().message(QStringLiteral("Brak zdefiniowanego pola!") + QLatin1Char('\r')
                                    + QStringLiteral("Proszę zaznaczyć pole i spróbować jeszcze raz"));
        return;
    }
    const QString database = ExaminationFiles::phraseDatabase(m_text);
    std::unique_ptr<Database> phrases = m_program.openDatabase(database);
    if (!phrases) {
        m_program.logFailure(QStringLiteral("Nie można otworzyć bazy ") + m_program.dataFile(database));
        m_program.dialogs().message(QStringLiteral("Nie można otworzyć bazy ") + database);
        return;
    }
    // A number that names a table already, or a field of this text, is never
    // given again: its phrases belong to that other field.
    const QSet<int> used = fieldNumbers(*m_editor->document());
    // The text and the database are both asked, as a field can be marked here without a table of
    // its number in this database. With 4 tables, a table "4" and a field 5 in the text, the new
    // field gets 6.
    const int number = ExaminationFiles::nextFieldNumber(phrases->tableCount(), [&](int candidate) {
        return used.contains(candidate) || phrases->hasTable(QString::number(candidate));
    });
    // The table is created before the text is marked, so a failure leaves no field without a place
    // for its phrases. Declining to save the template afterwards keeps both the table and the
    // mark.
    if (!phrases->createTextTable(QString::number(number), Schema::phraseTableFields())) {
        m_program.dialogs().message(QStringLiteral("Nie udało się utworzyć pomocy"));
        return;
    }
    m_editor->setFieldMark(number);
    if (m_program.dialogs().confirm(QStringLiteral("Czy zapisać szablon?"), Dialogs::programTitle()))
        saveTemplate();
}

void ExaminationTab::removeField()
{
    if (!m_editor->textCursor().hasSelection())
        return;
    // Number 0 takes the mark off the selection. The phrase table stays in the database, so its
    // number still counts as taken for new fields.
    m_editor->setFieldMark(0);
    if (m_program.dialogs().confirm(QStringLiteral("Czy zapisać szablon?"), Dialogs::programTitle()))
        saveTemplate();
}

void ExaminationTab::fieldActivated()
{
    const FieldMark::Span field = m_editor->fieldAt();
    if (field.number <= 0)
        return;
    // The phrase goes one character after the field's end.
    m_program.DictionaryTextPosition = field.start + field.length;
    m_editor->setSelectionStart(field.start + field.length);
    DictionaryOpeners::openPhrases(m_program, ExaminationFiles::dictionaryTarget(m_text), field.number);
}

void ExaminationTab::insertPhrase(const QString &phrase)
{
    if (m_editor->isReadOnly())
        return;
    QTextDocument *document = m_editor->document();
    // The text may have become shorter since the field was activated, so the stored position is
    // limited to the document. Its last character is a paragraph separator, which the test below
    // catches, so position cannot run past the end.
    const int fieldEnd = std::clamp(m_program.DictionaryTextPosition, 0, document->characterCount() - 1);
    QString text = phrase;
    int position = fieldEnd + 1;
    // The phrase goes one character (the blank) after the field; a field that
    // ends its line keeps the phrase on that line instead of the next one.
    const QChar after = document->characterAt(fieldEnd);
    // With the field's end at 15 and a blank there, the phrase goes in at 16. If the line ends at
    // 15, it goes in at 15 with a blank put before it, unless character 14 is a space already.
    if (after == QChar::ParagraphSeparator || after == QChar::LineSeparator) {
        position = fieldEnd;
        if (fieldEnd > 0 && !document->characterAt(fieldEnd - 1).isSpace())
            text.prepend(QLatin1Char(' '));
    }
    QTextCursor cursor(document);
    cursor.setPosition(position);
    // The phrase is ordinary text, also where it follows the field directly.
    QTextCharFormat format = cursor.charFormat();
    // The cursor's format is that of the character before it, which is the field's own last
    // character when the line ends there. Without removing the mark the phrase would become part
    // of the field.
    if (FieldMark::number(format) > 0)
        format.merge(FieldMark::formatFor(0));
    cursor.insertText(text, format);
    m_editor->setTextCursor(cursor);
    // Marks the insertion as pending without relying on the editor's signal; a second call does no
    // more than restart the timer.
    textChanged();
}

// Prints the document as it stands in the editor, unsaved changes included. The additional
// examination is named by the one loaded, so the heading matches the text.
void ExaminationTab::print()
{
    const VisitPatient &patient = shownVisit().patient;
    const QTextDocument &document = *m_editor->document();
    const QFont &font = window()->font();
    switch (m_text) {
    case ExaminationFiles::Text::Interview:
        VisitPrintouts::printInterview(m_program, patient, document, font);
        break;
    case ExaminationFiles::Text::Physical:
        VisitPrintouts::printPhysicalExamination(m_program, patient, document, font);
        break;
    case ExaminationFiles::Text::Additional:
        VisitPrintouts::printAdditionalExamination(m_program, patient, m_shownExamination, document, font);
        break;
    }
}
