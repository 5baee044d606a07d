/*
 * Runs the window in which a reminder letter is put together: seven one-line fields above a rich
 * text. The fields are filled from the program's current patient and visit, on opening and again
 * when the window becomes active; the text comes from a template or a chosen file. The letter can
 * then be printed, saved to a file or filed under its date for the reminder scan. m_occasionLetter
 * decides whether the date follows the next visit, and m_letterFile remembers which file the text
 * came from.
 */
#include "reminders/Monit.h"
#include "app/StandardIcons.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/PasteRefusals.h"
#include "app/Program.h"
#include "app/ProgramFiles.h"
#include "app/ShortDate.h"
#include "app/WindowPlacement.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"
#include "reminders/Addressee.h"
#include "reminders/LetterPrintout.h"
#include "reminders/ReminderFiles.h"
#include "richtext/RichTextEdit.h"
#include "richtext/RtfWriter.h"

#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString fileFilter = QStringLiteral("Monity (*.rtf)|*.rtf");
const QString visitReminderTemplate = QStringLiteral("monity/badanie.rtf");

QAction *item(QMenu *menu, const QString &caption, const QString &name)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

} // namespace

Monit::Monit(Program &program) : m_program(program)
{
    setObjectName(QStringLiteral("Monit"));
    setWindowTitle(QStringLiteral("Monit"));
    buildFields();
    buildMenus();
    resize(620, 560);
}

void Monit::buildFields()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *fields = new QFormLayout;
    // This order fixes the indexes used throughout: 0 to 4 are salutation, first name, surname,
    // address and town, 5 is the date and 6 the hour. Moving a label means changing refill(),
    // fileReminder() and LetterPrintout::draw() too.
    const QStringList labels{
        QStringLiteral("Zwrot:"),    QStringLiteral("Imię:"), QStringLiteral("Nazwisko:"), QStringLiteral("Adres:"),
        QStringLiteral("Miejscowość:"), QStringLiteral("Data:"), QStringLiteral("Godzina:"),
    };
    for (int i = 0; i < labels.size(); ++i) {
        auto *box = new QLineEdit(central);
        // Object names count from 1 and the list from 0, so the date box m_fields[5] is called
        // Text6.
        box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        fields->addRow(labels[i], box);
        m_fields << box;
    }
    m_fields[5]->setMaximumWidth(120);
    m_fields[6]->setMaximumWidth(80);
    layout->addLayout(fields);
    m_letter = new RichTextEdit(central);
    m_letter->setObjectName(QStringLiteral("letter"));
    reportRefusedPastes(m_letter, m_program.dialogs());
    // The stretch gives the letter the height left over when the window grows.
    layout->addWidget(m_letter, 1);
    setCentralWidget(central);
}

void Monit::buildMenus()
{
    QMenu *content = menuBar()->addMenu(QStringLiteral("&Treść"));
    content->setObjectName(QStringLiteral("mnuTresc"));
    const QList<std::pair<QString, QString>> templates{
        {QStringLiteral("&Badanie"), visitReminderTemplate},
        {QStringLiteral("&Nowy Rok"), Occasions::templateFile(Occasion::NewYear)},
        {QStringLiteral("&Wielkanoc"), Occasions::templateFile(Occasion::Easter)},
        {QStringLiteral("&Boże Narodzenie"), Occasions::templateFile(Occasion::Christmas)},
        {QStringLiteral("&Urodziny"), Occasions::templateFile(Occasion::Birthday)},
    };
    // Runs parallel to `templates`: a new entry needs its name at the same place here.
    const QStringList names{QStringLiteral("mnuBadanie"), QStringLiteral("mnuNowyRok"), QStringLiteral("mnuWielkanoc"),
                            QStringLiteral("mnuBozeNarodzenie"), QStringLiteral("mnuUrodziny")};
    for (int i = 0; i < templates.size(); ++i) {
        // The slot keeps its own copy of the name, as the list is gone by the time the menu is
        // used.
        const QString file = templates[i].second;
        connect(item(content, templates[i].first, names[i]), &QAction::triggered, this,
                [this, file] { loadTemplate(file); });
    }
    content->addSeparator();
    connect(item(content, QStringLiteral("&Otwórz plik"), QStringLiteral("mnuOtworzPlik")), &QAction::triggered,
            this, &Monit::loadChosenFile);
    connect(item(content, QStringLiteral("&Zapisz do pliku"), QStringLiteral("mnuZapiszDoPliku")),
            &QAction::triggered, this, &Monit::saveToChosenFile);

    QMenu *send = menuBar()->addMenu(QStringLiteral("&Wyślij"));
    send->setObjectName(QStringLiteral("mnuWyslij"));
    connect(item(send, QStringLiteral("&Zapisz"), QStringLiteral("mnuZapisz")), &QAction::triggered, this,
            &Monit::fileReminder);
    connect(item(send, QStringLiteral("&Drukuj"), QStringLiteral("mnuDrukuj")), &QAction::triggered, this,
            &Monit::printLetter);

    QToolBar *top = addToolBar(QStringLiteral("Przyciski"));
    top->setObjectName(QStringLiteral("buttonBar"));
    top->setMovable(false);
    top->setFloatable(false);
    QAction *print = top->addAction(standardIcon(this, QStyle::SP_FileDialogDetailedView), QStringLiteral("Drukuj"));
    print->setObjectName(QStringLiteral("printButton"));
    print->setToolTip(QStringLiteral("Drukuj"));
    connect(print, &QAction::triggered, this, &Monit::printLetter);
}

QStringList Monit::fieldTexts() const
{
    QStringList texts;
    for (const QLineEdit *box : m_fields)
        texts << box->text();
    return texts;
}

// Writes over the fields with the current patient's data, including anything typed there by hand.
// The letter text is not touched.
void Monit::refill()
{
    const CurrentPatient patient = m_program.currentPatient();
    m_fields[0]->setText(patient.woman ? QStringLiteral("Sz. Pani") : QStringLiteral("Sz. Pan"));
    m_fields[1]->setText(patient.firstName);
    m_fields[2]->setText(patient.surname);
    m_fields[3]->setText(patient.address);
    m_fields[4]->setText(addresseeTownLine(patient.postcode, patient.city));
    // An occasion card keeps its own date: a glance at another window must not
    // re-date it to the next visit.
    if (m_occasionLetter)
        return;
    // The visit window may still show another patient's visit after the card
    // has moved on: that patient's appointment is not this letter's.
    const CurrentVisit visit = m_program.currentVisit();
    const bool samePatient = visit.isOf(patient.id);
    // Both fields are emptied for another patient's visit instead of being left alone, so a date
    // from an earlier filling cannot stay behind.
    m_fields[5]->setText(samePatient ? visit.nextDate : QString());
    m_fields[6]->setText(samePatient ? visit.nextTime : QString());
}

void Monit::open()
{
    // Cleared before present(), whose refill() reads it to decide about the date and hour.
    m_occasionLetter = false;
    present();
}

void Monit::openForVisitReminder()
{
    // Must be read before open(), which shows the window. A window already on screen keeps its
    // text, so a letter being written is not replaced by the template.
    const bool closed = !isVisible();
    open();
    if (closed)
        loadTemplate(visitReminderTemplate);
}

void Monit::present()
{
    // Centred on the first showing only; later the window stays where the user moved it.
    if (!m_placed) {
        m_placed = true;
        centreOnScreen(this);
    }
    refill();
    // The activation that follows would fill the fields a second time, so changeEvent() is told to
    // skip it. A window that is already active gets no such event, and a flag set then would
    // swallow a later, wanted refill.
    m_openingFilled = !isActiveWindow();
    show();
    raise();
    activateWindow();
}

void Monit::openForOccasion(Occasion occasion)
{
    // Set first, so that the refill in present() leaves the date and hour alone; both are then
    // settled below, and later refills keep them until open() clears the flag.
    m_occasionLetter = true;
    present();
    loadTemplate(Occasions::templateFile(occasion));
    fillOccasionDate(occasion);
    m_fields[6]->clear();
}

void Monit::fillOccasionDate(Occasion occasion)
{
    const QDate today = m_program.clock().today();
    QDate day;
    if (occasion == Occasion::Birthday) {
        const CurrentPatient patient = m_program.currentPatient();
        // The birthday depends on the current patient; the other occasions need today's date
        // alone.
        day = Occasions::nextBirthday(patient.birthDay, patient.birthMonth, today);
    } else {
        day = Occasions::coming(occasion, today);
    }
    // When no valid day comes out the field is emptied, and fileReminder() will not file a letter
    // without a date.
    m_fields[5]->setText(day.isValid() ? ShortDate::format(day) : QString());
}

// The event arrives both when the window becomes active and when it stops being so. The first
// activation after present() just uses up m_openingFilled; leaving the window clears it as well,
// so coming back refills the fields for the patient who is current by then.
void Monit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (!isActiveWindow())
            m_openingFilled = false;
        else if (m_openingFilled)
            m_openingFilled = false;
        else
            refill();
    }
    QMainWindow::changeEvent(event);
}

// Files the letter under the day in the date field and closes the window; true only when it was
// filed. An empty date ends it silently, while a date that cannot be read and a failed write are
// reported, and in both cases the window stays open with its text.
bool Monit::fileReminder()
{
    QLineEdit *dateBox = m_fields[5];
    if (dateBox->text().isEmpty())
        return false;
    // The scan looks for keys of real days only: a date it can never find is not filed.
    const std::optional<QDate> day = ShortDate::parse(dateBox->text(), m_program.clock().today());
    if (!day) {
        m_program.dialogs().message(QStringLiteral("Zła data monitu: ") + dateBox->text(), windowTitle());
        return false;
    }
    // Written back before the fields are collected, so the header carries the same day as the key,
    // in the program's own date format.
    dateBox->setText(ShortDate::format(*day));

    const QStringList texts = fieldTexts();
    // The first five texts are the addressee; date and hour follow separately.
    const QStringList header = ReminderFiles::headerLines(texts.mid(0, 5), texts[5], texts[6]);
    // ReminderFiles chooses the path and the callback writes the letter to it; an empty result
    // means that filing failed.
    const auto index = ReminderFiles::file(m_program.AppDir, ReminderFiles::dateKey(*day), header,
                                           [this](const QString &path) { return m_letter->save(path); });
    if (!index) {
        m_program.logFailure(QStringLiteral("Nie udało się zapisać monitu w katalogu ") + m_program.appFile(QStringLiteral("monity")));
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać monitu"), windowTitle());
        return false;
    }
    // The letter is filed; the next one must not go out with this text.
    m_letter->clear();
    // The window no longer holds that file's text, so a later save must not be compared with it.
    m_letterFile = {};
    close();
    return true;
}

void Monit::printLetter()
{
    // Each printout gets a new surface, since one that has failed stays failed. It is declared
    // before the layout that refers to it and therefore outlives it.
    const std::unique_ptr<PrinterSurface> printer = m_program.openPrinter();
    PrintLayout layout(*printer, m_program.settings, m_program.dialogs(), m_program.clock());
    LetterPrintout::draw(layout, fieldTexts(), *m_letter->document(), font());
}

void Monit::loadTemplate(const QString &relativeName)
{
    // Template names are relative to the program's directory.
    showLetterFile(m_program.appFile(relativeName));
}

void Monit::showLetterFile(const QString &path)
{
    // A letter that cannot be read whole is not shown as a shorter or empty
    // one: the box keeps what it had, and the user is told.
    SharedTextFile loaded;
    // Noted before reading, so a change made by another workstation during the load still shows up
    // as one when saving. It stays in a local until the load succeeds; otherwise m_letterFile
    // would describe a file whose text is not in the box.
    loaded.remember(path);
    if (m_letter->load(path)) {
        m_letterFile = loaded;
        return;
    }
    // A file that is not RTF gets its own message; other failures share the general one.
    if (m_letter->loadResult() == RichTextEdit::LoadResult::NotRtf)
        m_program.dialogs().message(RichTextEdit::notRtfMessage(path), windowTitle());
    else
        m_program.dialogs().message(QStringLiteral("Nie można wczytać listu z pliku ") + QDir::toNativeSeparators(path)
                                    + QStringLiteral(": plik jest niedostępny, uszkodzony lub niepełny."));
}

void Monit::loadChosenFile()
{
    const QString path = m_program.dialogs().openFileName(QStringLiteral("Otwórz monit"), fileFilter, m_program.AppDir);
    // A cancelled dialog leaves the letter as it was.
    if (path.isEmpty())
        return;
    showLetterFile(path);
}

void Monit::saveToChosenFile()
{
    const QString path = m_program.dialogs().saveFileName(QStringLiteral("Zapisz monit"), fileFilter, m_program.AppDir);
    if (path.isEmpty())
        return;
    // The suffix is added before the checks below, so they judge the name that will really be
    // written.
    const QString target = ProgramFiles::withDefaultSuffix(path, QStringLiteral(".rtf"));
    // Templates and filed letters are the program's own: a letter is saved beside them, never over them.
    if (ProgramFiles::isProtected(m_program, target)) {
        m_program.dialogs().message(ProgramFiles::refusal(), windowTitle());
        return;
    }
    // The file the letter came from is not saved over when another
    // workstation changed it since; any other file is the one the user chose.
    if (m_letterFile.path() != target)
        m_letterFile.remember(target);
    const SharedTextFile::Outcome outcome =
        m_letterFile.save(RtfWriter::write(*m_letter->document()), m_program.clock().now());
    if (outcome == SharedTextFile::Outcome::Saved) {
        // Only a completed save marks the letter as unmodified; after a failed one it still counts
        // as changed.
        m_letter->document()->setModified(false);
    } else if (outcome == SharedTextFile::Outcome::ChangedElsewhere) {
        // The other workstation's letter is shown; this window's is in the copy.
        const QString copy = m_letterFile.copyPath();
        m_program.logFailure(
            QStringLiteral("List %1 zmieniony na innym stanowisku; zapisano kopię %2").arg(target, copy));
        // Loading replaces m_letterFile, which is why the path of the copy was taken from it
        // beforehand.
        showLetterFile(target);
        m_program.dialogs().message(SharedTextFile::changedElsewhereMessage(target, copy), windowTitle());
    } else {
        // The letter stays in the window, so the user can save it again under another name.
        m_program.logFailure(QStringLiteral("Nie udało się zapisać pliku ") + target);
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku ") + target, windowTitle());
    }
}
