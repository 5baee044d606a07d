// The tab "Badania zlecone": referrals and recommendation letters of a visit.
#include "visits/ReferralTab.h"
#include "visits/TabButtons.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/FormBoxes.h"
#include "app/Program.h"
#include "richtext/RichTextEdit.h"
#include "richtext/RtfWriter.h"
#include "visits/FontSettings.h"
#include "visits/ReferralPrintout.h"
#include "visits/Referrals.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A control 40 pixels high counts as 600 twips on the printout.
constexpr int twipsPerPixel = 15;

QString unreadableMessage(const QString &path)
{
    return QStringLiteral("Nie można odczytać skierowania: ") + QDir::toNativeSeparators(path);
}

} // namespace

// Builds the boxes, then connects them, and locks the texts last, since locking needs all three
// editors. Each editor's change signal raises its own pending flag, so the three files are saved
// independently of each other.
ReferralTab::ReferralTab(Program &program, QWidget *parent) : VisitTab(parent), m_program(program)
{
    setObjectName(QStringLiteral("referralsTab"));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("referralKind"));
    m_kind->setEditable(true);
    // What is typed stays as typed: no completion, and Enter adds no kind.
    m_kind->setCompleter(nullptr);
    m_kind->setInsertPolicy(QComboBox::NoInsert);
    m_heading = new RichTextEdit(this);
    m_heading->setObjectName(QStringLiteral("referralHeading"));
    m_examinations = new RichTextEdit(this);
    m_examinations->setObjectName(QStringLiteral("referralExaminations"));
    m_diagnosisLabel = new QLabel(QStringLiteral("Rozpoznanie:"), this);
    m_diagnosis = new RichTextEdit(this);
    m_diagnosis->setObjectName(QStringLiteral("referralDiagnosis"));
    m_printButton = pictureButton(this, QStringLiteral("referralPrintButton"), QStyle::SP_FileDialogDetailedView,
                                  QStringLiteral("Drukuj skierowanie"));
    m_fontButton = fontButton(this, QStringLiteral("referralFontButton"), QStringLiteral("Czcionka"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_printButton);
    buttons->addWidget(m_fontButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_kind);
    layout->addWidget(m_heading);
    layout->addWidget(m_examinations, 3);
    layout->addWidget(m_diagnosisLabel);
    layout->addWidget(m_diagnosis, 2);
    layout->addLayout(buttons);

    // This signal comes only from a pick by the user, so filling the list in prepare() composes no
    // heading through it. A pick that alters the text also reaches kindTyped().
    connect(m_kind, &QComboBox::activated, this, &ReferralTab::kindChosen);
    connect(m_kind, &QComboBox::editTextChanged, this, &ReferralTab::kindTyped);
    connect(m_heading, &RichTextEdit::changed, this, [this] { markPending(&m_headingPending); });
    connect(m_examinations, &RichTextEdit::changed, this, [this] { markPending(&m_examinationsPending); });
    connect(m_diagnosis, &RichTextEdit::changed, this, [this] { markPending(&m_diagnosisPending); });
    connect(m_printButton, &QToolButton::clicked, this, &ReferralTab::print);
    connect(m_fontButton, &QToolButton::clicked, this, &ReferralTab::chooseFont);
    m_kind->installEventFilter(this);
    if (m_kind->lineEdit())
        m_kind->lineEdit()->installEventFilter(this);
    // An editor receives focus events itself but mouse presses through its viewport, and
    // eventFilter() needs both: the first to save, the second to choose the font's target.
    for (RichTextEdit *editor : {m_heading, m_examinations, m_diagnosis}) {
        editor->installEventFilter(this);
        editor->viewport()->installEventFilter(this);
    }
    fitHeading();
    lockTexts();
}

void ReferralTab::fitHeading()
{
    // About a line high, as the sentence is: room for three lines of its
    // font, so the recommendation letter's and a typed second line show.
    const int lines = QFontMetrics(m_heading->font()).lineSpacing() * 3;
    // With a line spacing of 16, a frame of 1 and a document margin of 4 the height is 48 + 2 * 5
    // = 58 pixels. It depends on the font, so this must run again after each change of the
    // heading's font.
    m_heading->setFixedHeight(lines + 2 * (m_heading->frameWidth() + int(m_heading->document()->documentMargin())));
}

void ReferralTab::windowLoaded()
{
    m_fontTarget = FontTarget::None;
}

void ReferralTab::visitShown(const ShownVisit &visit)
{
    VisitTab::visitShown(visit);
    // The fonts are the practice's settings: a reader does not rewrite the settings file.
    m_fontButton->setEnabled(!visit.reader);
    // The heading still belongs to the visit prepared before, so after a change of visit it stays
    // read-only until prepare() ties it to the new one.
    lockTexts();
}

void ReferralTab::tabShown(Showing showing)
{
    // The fonts are read from the settings again only on a change of tab; other showings keep
    // those in use.
    prepare(showing == Showing::TabChange);
}

// Fills the whole tab for the visit shown: kinds, fonts if asked, heading, then the two texts.
// Pending texts are saved first, because everything after that replaces what the editors hold.
void ReferralTab::prepare(bool withFonts)
{
    // What could not be saved stays on screen rather than be replaced.
    if (!savePending())
        return;
    // Clearing and filling the chooser changes its text several times. The flag keeps kindTyped()
    // from loading texts for these passing values.
    m_filling = true;
    m_kind->clear();
    m_kind->addItems(Referrals::kinds());
    m_kind->setCurrentIndex(0);
    m_filling = false;
    if (withFonts)
        applyFonts();

    const int visit = shownVisit().id;
    m_headingVisit = visit;
    QString heading;
    const QString headingFile = Referrals::headingFile(m_program.AppDir, visit);
    // write() accepts only the path remembered here, so this must be done for each visit before
    // its heading can be saved.
    m_headingFile.remember(headingFile);
    if (Referrals::readHeading(headingFile, &heading)) {
        m_heading->setText(heading);
    } else {
        // A missing file is the ordinary case and gives the first kind's composed heading without
        // a message. Only a file that exists and cannot be read is reported.
        composeHeading(Referrals::kinds().first());
        if (QFileInfo::exists(headingFile))
            m_program.dialogs().message(unreadableMessage(headingFile));
    }
    // Setting the text may have raised the flag through markPending(). Cleared here, a composed
    // heading that nobody touches is not written to disk.
    m_headingPending = false;
    // The negative visit also makes showTexts() skip its saving step, which savePending() has
    // already done.
    m_textVisit = -1; // the texts are read again, also of the same kind
    showTexts(m_kind->currentText());
}

void ReferralTab::applyFonts()
{
    m_kind->setFont(FontSettings::read(m_program, QStringLiteral("Sk1"), m_kind->font()));
    m_heading->setFont(FontSettings::read(m_program, QStringLiteral("Sk2"), m_heading->font()));
    fitHeading();
    const QFont texts = FontSettings::read(m_program, QStringLiteral("Sk3"), m_examinations->font());
    m_examinations->setFont(texts);
    m_diagnosis->setFont(texts);
}

void ReferralTab::chooseFont()
{
    // The kind, the heading, and the two texts: "Sk1" to "Sk3"; none before a click.
    if (FontSettings::chooseNumbered(m_program, QStringLiteral("Sk"), int(m_fontTarget),
                                     {{m_kind}, {m_heading}, {m_examinations, m_diagnosis}}))
        fitHeading();
}

// A pick replaces the heading as well as the texts, while typing a kind changes only the texts.
// showTexts() leaves m_textKind at the old kind when it refuses the change, and comparing the two
// shows whether the heading may follow.
void ReferralTab::kindChosen(int index)
{
    m_fontTarget = FontTarget::Kind;
    const QString kind = m_kind->itemText(index);
    showTexts(kind);
    if (m_textKind != kind)
        return; // the texts shown could not be saved
    composeHeading(kind);
    // The composed heading is the visit's once the heading is left.
    m_headingPending = !shownVisit().reader;
}

// Runs at each change of the text: typing "USG" shows the texts of "U", then "US", then "USG", and
// pending texts are saved under the kind they belong to before each step.
void ReferralTab::kindTyped(const QString &kind)
{
    if (!m_filling)
        showTexts(kind);
}

void ReferralTab::showTexts(const QString &kind)
{
    const int visit = shownVisit().id;
    // Loading again for the same visit and kind would throw away what has been typed since.
    if (visit == m_textVisit && kind == m_textKind)
        return;
    // examinationsFile() and diagnosisFile() still name the old visit and kind here, because
    // m_textVisit and m_textKind change only below. Assigning those earlier would aim the old
    // texts at the new kind's files. If the examinations fail to save, the diagnosis is not tried
    // and stays pending.
    if (m_textVisit >= 0
        && !(saveText(m_examinations, &m_examinationsPending, m_examinationsFile, examinationsFile())
             && saveText(m_diagnosis, &m_diagnosisPending, m_diagnosisFile, diagnosisFile()))) {
        // The unsaved texts keep their kind in the chooser.
        m_filling = true;
        // Putting the old kind back changes the chooser's text again, and without m_filling that
        // would call this method once more.
        m_kind->setEditText(m_textKind);
        m_filling = false;
        return;
    }
    m_textVisit = visit;
    m_textKind = kind;
    m_unreadable.clear();
    loadText(m_examinations, m_examinationsFile, examinationsFile());
    loadText(m_diagnosis, m_diagnosisFile, diagnosisFile());
    // Loading an editor may mark it as pending; what has just come from the file needs no saving.
    m_examinationsPending = false;
    m_diagnosisPending = false;
    lockTexts();
    // The messages come last, when the editors are already locked to match the files that failed.
    for (const QString &file : std::as_const(m_unreadable))
        m_program.dialogs().message(unreadableMessage(file));
}

// Leaves the editor empty when the kind gives no file name, when the file is missing and when it
// cannot be read. Only the last case enters m_unreadable, which lockTexts() uses to keep the
// unread file from being overwritten by typing.
void ReferralTab::loadText(RichTextEdit *editor, SharedTextFile &shared, const QString &file)
{
    shared.remember(file);
    editor->clear();
    if (!file.isEmpty() && QFileInfo::exists(file) && !editor->load(file)) {
        editor->clear();
        m_unreadable << file;
    }
}

void ReferralTab::composeHeading(const QString &kind)
{
    m_heading->setText(Referrals::heading(kind, shownVisit().patient, shownVisit().patientWoman, shownVisit().patientAge));
    m_headingVisit = shownVisit().id;
    const QString file = Referrals::headingFile(m_program.AppDir, m_headingVisit);
    // After prepare() the path is already the right one, and what was remembered when the heading
    // was loaded is kept for the coming save.
    if (m_headingFile.path() != file)
        m_headingFile.remember(file);
}

// Names the file of the texts now in the editors, not of the visit shown or the chooser's text,
// which may already have moved on. diagnosisFile() follows the same rule.
QString ReferralTab::examinationsFile() const
{
    return Referrals::examinationsFile(m_program.AppDir, m_textVisit, m_textKind);
}

QString ReferralTab::diagnosisFile() const
{
    return Referrals::diagnosisFile(m_program.AppDir, m_textVisit, m_textKind);
}

void ReferralTab::lockTexts()
{
    // A visit without a positive number has no stored record to attach texts to, so it is locked
    // as for a reader.
    const bool writable = !shownVisit().reader && shownVisit().id > 0;
    m_heading->setReadOnly(!writable || shownVisit().id != m_headingVisit);
    // A kind that leaves no file name, or a file that could not be read,
    // takes no typing that could never be kept.
    m_examinations->setReadOnly(!writable || examinationsFile().isEmpty()
                                || m_unreadable.contains(examinationsFile()));
    m_diagnosis->setReadOnly(!writable || diagnosisFile().isEmpty() || m_unreadable.contains(diagnosisFile()));
    FormBoxes::showReadOnly(m_heading, m_heading->isReadOnly());
    FormBoxes::showReadOnly(m_examinations, m_examinations->isReadOnly());
    FormBoxes::showReadOnly(m_diagnosis, m_diagnosis->isReadOnly());
}

void ReferralTab::markPending(bool *pending)
{
    if (m_filling || shownVisit().reader)
        return;
    // The signal goes out only when the first of the three flags is about to rise. Typing in a
    // second editor is silent until all three have been saved.
    if (!m_headingPending && !m_examinationsPending && !m_diagnosisPending)
        emit pendingStarted();
    *pending = true;
}

// True means that nothing is left to save, also when nothing was pending. After a failure the flag
// stays up, so a later call tries again.
bool ReferralTab::saveHeading()
{
    if (!m_headingPending || shownVisit().reader)
        return true;
    // A message shown during a save can take the focus from an editor, and the resulting FocusOut
    // would start a second save inside the first.
    if (m_saving)
        return false;
    m_saving = true;
    const QString file = Referrals::headingFile(m_program.AppDir, m_headingVisit);
    const SharedTextFile::Outcome outcome = write(m_headingFile, file, Referrals::headingBytes(m_heading->text()));
    // A change made elsewhere counts as saved, since this window's heading is kept in the copy.
    const bool saved = outcome != SharedTextFile::Outcome::Failed;
    if (saved)
        m_headingPending = false;
    if (outcome == SharedTextFile::Outcome::ChangedElsewhere) {
        // The other workstation's heading is shown; this window's is in the copy.
        const QString copy = m_headingFile.copyPath();
        m_headingFile.remember(file);
        QString heading;
        if (Referrals::readHeading(file, &heading))
            m_heading->setText(heading);
        changedElsewhere(file, copy);
    }
    m_saving = false;
    return saved;
}

// Works as saveHeading() does, for either text; the editor, flag, remembered file and path passed
// in must all belong to the same text.
bool ReferralTab::saveText(RichTextEdit *editor, bool *pending, SharedTextFile &shared, const QString &file)
{
    if (!*pending || shownVisit().reader)
        return true;
    if (m_saving)
        return false;
    m_saving = true;
    const SharedTextFile::Outcome outcome = write(shared, file, RtfWriter::write(*editor->document()));
    const bool saved = outcome != SharedTextFile::Outcome::Failed;
    if (saved) {
        *pending = false;
        editor->document()->setModified(false);
    }
    if (outcome == SharedTextFile::Outcome::ChangedElsewhere) {
        // The other workstation's text is shown; this window's is in the copy.
        const QString copy = shared.copyPath();
        loadText(editor, shared, file);
        // The reload may have failed and added the file to m_unreadable, so the locks are set
        // again.
        lockTexts();
        changedElsewhere(file, copy);
    }
    m_saving = false;
    return saved;
}

// Failures are logged and shown here, so callers only look at the outcome and keep their flag. An
// empty name, or a path other than the remembered one, fails before anything is written.
SharedTextFile::Outcome ReferralTab::write(SharedTextFile &shared, const QString &file, const QByteArray &bytes)
{
    SharedTextFile::Outcome outcome = SharedTextFile::Outcome::Failed;
    // The file the text was loaded from, and no other, is written.
    if (!file.isEmpty() && shared.path() == file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        outcome = shared.save(bytes, m_program.clock().now());
    }
    if (outcome == SharedTextFile::Outcome::Failed)
        saveFailed(file);
    return outcome;
}

void ReferralTab::changedElsewhere(const QString &file, const QString &copy)
{
    m_program.logFailure(
        QStringLiteral("Skierowanie %1 zmienione na innym stanowisku; zapisano kopię %2").arg(file, copy));
    m_program.dialogs().message(SharedTextFile::changedElsewhereMessage(file, copy));
}

void ReferralTab::saveFailed(const QString &file)
{
    // The name is empty when the kind typed leaves nothing to build a file name from.
    m_program.logFailure(QStringLiteral("Nie udało się zapisać skierowania do pliku ")
                         + (file.isEmpty() ? QStringLiteral("(brak nazwy rodzaju)") : file));
    m_program.dialogs().message(QStringLiteral("Nie udało się zapisać skierowania"));
}

bool ReferralTab::savePending()
{
    // All three saves run before their results are joined, so a failure in one does not keep the
    // others from being written.
    const bool heading = saveHeading();
    const bool examinations = saveText(m_examinations, &m_examinationsPending, m_examinationsFile, examinationsFile());
    const bool diagnosis = saveText(m_diagnosis, &m_diagnosisPending, m_diagnosisFile, diagnosisFile());
    return heading && examinations && diagnosis;
}

// Looks at the files on disk for the heading and for each listed kind, not at the editors, so
// typing that is not yet saved does not count.
bool ReferralTab::holdsContent() const
{
    const int visit = shownVisit().id;
    if (QFileInfo::exists(Referrals::headingFile(m_program.AppDir, visit)))
        return true;
    const QStringList &kinds = Referrals::kinds();
    return std::any_of(kinds.begin(), kinds.end(), [&](const QString &kind) {
        return QFileInfo::exists(Referrals::examinationsFile(m_program.AppDir, visit, kind))
               || QFileInfo::exists(Referrals::diagnosisFile(m_program.AppDir, visit, kind));
    });
}

// Only observes: the event always goes on to the base class. For the three editors a mouse press
// sets the font's target, so moving between them with the keyboard leaves it unchanged, while the
// chooser sets it by focus.
bool ReferralTab::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (watched == m_kind || watched == m_kind->lineEdit())
            m_fontTarget = FontTarget::Kind;
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_heading->viewport())
            m_fontTarget = FontTarget::Heading;
        else if (watched == m_examinations->viewport() || watched == m_diagnosis->viewport())
            m_fontTarget = FontTarget::Texts;
        break;
    // The results can be ignored, because write() has reported any failure and the text stays
    // pending for the next save.
    case QEvent::FocusOut:
        if (watched == m_heading)
            saveHeading();
        else if (watched == m_examinations)
            saveText(m_examinations, &m_examinationsPending, m_examinationsFile, examinationsFile());
        else if (watched == m_diagnosis)
            saveText(m_diagnosis, &m_diagnosisPending, m_diagnosisFile, diagnosisFile());
        break;
    default:
        break;
    }
    return VisitTab::eventFilter(watched, event);
}

void ReferralTab::print()
{
    // The documents are passed as the editors hold them, saved or not. They are pointers into the
    // editors, valid for this call, and the editors' present heights set the spacing of the
    // printed blocks.
    const ReferralPrintout referral{
        .title = m_kind->currentText(),
        .titleFont = m_kind->font(),
        .heading = m_heading->document(),
        .examinations = m_examinations->document(),
        .diagnosis = m_diagnosis->document(),
        .headingHeight = m_heading->height() * twipsPerPixel,
        .examinationsHeight = m_examinations->height() * twipsPerPixel,
        .labelHeight = QFontMetrics(window()->font()).height() * twipsPerPixel,
    };
    ReferralPrintouts::print(m_program, referral, window()->font());
}
