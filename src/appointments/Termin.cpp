/*
 * The window of the appointment book: a grid with one row per slot of the shown day, buttons to
 * change the day and to print it. `m_shownDay` decides what is read, and `m_slots` holds what the
 * grid shows; printing and opening a slot work from that copy. Reads that the user causes go
 * through `m_journal` and may report a failure, while a timer rereads through a second connection
 * and stays silent. `open` prepares the journal before it shows a day, and closing stops both
 * timers but keeps the connections for the next opening.
 */
#include "appointments/Termin.h"
#include "app/StandardIcons.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "app/Twips.h"
#include "app/WindowPlacement.h"
#include "appointments/DaneTer.h"
#include "appointments/DaySlots.h"
#include "appointments/UstDat.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressDialog>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFont labelFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(12);
    return font;
}

// The print button's picture: a sheet above a printer.
QIcon printerIcon()
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // Painted from back to front: the grey body covers the foot of the upper sheet, and the lower
    // sheet then covers part of the body.
    painter.drawRect(5, 1, 10, 8);
    painter.setBrush(QColor(0x80, 0x80, 0x80));
    painter.drawRect(1, 8, 18, 7);
    painter.setBrush(Qt::white);
    painter.drawRect(5, 13, 10, 6);
    return QIcon(picture);
}

} // namespace

Termin::Termin(Program &program)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_program(program)
{
    setObjectName(QStringLiteral("Termin"));
    setWindowTitle(QStringLiteral("Terminarz"));
    buildWindow();
    // Both timers are only set up here. `open` starts them and `closeEvent` stops them, so a
    // closed book neither ticks nor reads.
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &Termin::updateLabels);
    m_reread = new QTimer(this);
    m_reread->setInterval(RereadIntervalMs);
    connect(m_reread, &QTimer::timeout, this, &Termin::rereadQuietly);
    setFixedSize(twipsToPixels(9480, 7080));
}

Termin::~Termin() = default;

void Termin::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);

    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_weekdayLabel = new QLabel(this);
    m_weekdayLabel->setObjectName(QStringLiteral("weekdayLabel"));
    m_clockLabel = new QLabel(this);
    m_clockLabel->setObjectName(QStringLiteral("clockLabel"));
    m_clockLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *label : {m_dateLabel, m_weekdayLabel, m_clockLabel})
        label->setFont(labelFont());
    m_dateLabel->setMinimumWidth(90);
    m_weekdayLabel->setMinimumWidth(130);
    top->addWidget(m_dateLabel);
    top->addWidget(m_weekdayLabel);

    // The day commands are menu items that are never shown; the buttons run them.
    auto *other = new QAction(QStringLiteral("&Inny dzień"), this);
    other->setObjectName(QStringLiteral("mnuInnyDzien"));
    connect(other, &QAction::triggered, this, &Termin::otherDay);
    auto *next = new QAction(QStringLiteral("&Następny dzień"), this);
    next->setObjectName(QStringLiteral("mnuNastepnyDzien"));
    connect(next, &QAction::triggered, this, &Termin::nextDay);
    auto *previous = new QAction(QStringLiteral("&Poprzedni dzień"), this);
    previous->setObjectName(QStringLiteral("mnuPoprzedniDzien"));
    connect(previous, &QAction::triggered, this, &Termin::previousDay);

    auto *print = new QToolButton(this);
    print->setObjectName(QStringLiteral("printButton"));
    print->setIcon(printerIcon());
    print->setToolTip(QStringLiteral("Drukuj terminarz dnia"));
    connect(print, &QToolButton::clicked, this, &Termin::printDay);
    top->addWidget(print);
    top->addWidget(addDayButton(QStringLiteral("previousDayButton"), standardIcon(this, QStyle::SP_ArrowLeft),
                                QStringLiteral("Poprzedni dzień"), previous));
    top->addWidget(addDayButton(QStringLiteral("otherDayButton"),
                                standardIcon(this, QStyle::SP_FileDialogDetailedView), QStringLiteral("Inny dzień"),
                                other));
    top->addWidget(addDayButton(QStringLiteral("nextDayButton"), standardIcon(this, QStyle::SP_ArrowRight),
                                QStringLiteral("Następny dzień"), next));
    top->addStretch(1);
    top->addWidget(m_clockLabel);

    m_grid = new QTableWidget(DaySlots::SlotCount, 3, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Nazwisko"), QStringLiteral("Imię"), QStringLiteral("Opis")});
    QStringList slotLabels;
    // Slots count from 1 and grid rows from 0, so the label of slot 1 lands on row 0.
    for (int slot = 1; slot <= DaySlots::SlotCount; ++slot)
        slotLabels << DaySlots::label(slot);
    m_grid->setVerticalHeaderLabels(slotLabels);
    m_grid->verticalHeader()->setFixedWidth(twipsToPixels(1000));
    m_grid->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setColumnWidth(0, twipsToPixels(2300));
    m_grid->setColumnWidth(1, twipsToPixels(2000));
    m_grid->setColumnWidth(2, twipsToPixels(3500));
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Cells cannot be edited in place; a slot is changed through the DaneTer dialog.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // `showSlots` writes into these items without testing for null, so every cell needs one before
    // the first day is shown.
    for (int row = 0; row < DaySlots::SlotCount; ++row) {
        for (int column = 0; column < 3; ++column)
            m_grid->setItem(row, column, new QTableWidgetItem);
    }
    // A mouse click, activation from the keyboard and a click on the time in the row header all
    // lead to `openSlot`. Row 4, for example, becomes slot 5, which is 09:00.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { openSlot(row + 1); });
    connect(m_grid, &QTableWidget::cellActivated, this, [this](int row, int) { openSlot(row + 1); });
    connect(m_grid->verticalHeader(), &QHeaderView::sectionClicked, this, [this](int row) { openSlot(row + 1); });
    layout->addWidget(m_grid, 1);
}

QToolButton *Termin::addDayButton(const QString &name, const QIcon &icon, const QString &tip, QAction *action)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setToolTip(tip);
    // The click goes through the action, so button and action share one handler.
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    return button;
}

void Termin::open()
{
    // A book that is already open is only brought to the front and keeps its day; a closed one
    // starts again at today.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    // Must come before `showDay`, which reads through the journal; without one the grid would be
    // empty and a read failure reported.
    openJournal();
    m_shownDay = m_program.clock().today();
    centreOnScreen(this);
    showDay(m_shownDay);
    m_clock->start();
    m_reread->start();
    show();
    raise();
    activateWindow();
}

void Termin::openJournal()
{
    // Each opening of a closed book may report a read failure once more.
    m_readFailureTold = false;
    // The journal outlives closing the window, so preparation runs once. If the database could not
    // be opened, `m_journal` is still null and the next opening tries again.
    if (m_journal)
        return;
    m_database = m_program.openDatabase(Schema::mainDatabase());
    if (!m_database)
        return;
    auto journal = std::make_unique<AppointmentJournal>(*m_database, m_program.clock().today());
    // Records written without day keys get them first; a large journal takes
    // a while, so the user sees it go. No cancel: what is filled stays filled.
    std::unique_ptr<QProgressDialog> progress;
    // A journal that cannot be brought up to date is still read by what it has.
    journal->prepare([&](int done, int total) {
        // Built on the first report, so a prepare() that reports no progress shows no window. Auto
        // close is off; the window goes when `progress` leaves this function.
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Przygotowanie terminarza..."), QString(), 0,
                                                         total, nullptr);
            progress->setObjectName(QStringLiteral("journalProgress"));
            progress->setWindowTitle(QStringLiteral("Terminarz"));
            progress->setWindowModality(Qt::ApplicationModal);
            progress->setMinimumDuration(0);
            progress->setAutoClose(false);
            progress->show();
        }
        progress->setValue(done);
    });
    m_journal = std::move(journal);

    // The timed reread has its own connection with a busy timeout of only 50 ms, because it runs
    // in the window's thread and a long wait for a locked file would freeze the book. If this
    // connection cannot be opened, the timed reread just does not happen.
    Database::Options quiet;
    quiet.readOnly = m_program.DataReadOnly;
    quiet.busyTimeoutMs = 50;
    m_quietDatabase = Database::open(m_program.dataFile(Schema::mainDatabase()),
                                     m_program.installation.databasePassword, nullptr, quiet);
    if (m_quietDatabase)
        m_quietJournal = std::make_unique<AppointmentJournal>(*m_quietDatabase, m_program.clock().today());
}

void Termin::rereadQuietly()
{
    if (!isVisible() || !m_quietJournal)
        return;
    // A failed read leaves the grid as it was and tells nobody, since the next tick tries again.
    // `reloadDay`, by contrast, empties the grid and reports.
    if (std::optional<QList<StoredSlot>> daySlots = m_quietJournal->readDay(m_shownDay))
        showSlots(*daySlots);
}

void Termin::closeEvent(QCloseEvent *event)
{
    m_clock->stop();
    m_reread->stop();
    // Every slot was stored when it was saved: nothing is left to write.
    event->accept();
}

bool Termin::event(QEvent *event)
{
    // Coming back from another window rereads the day, so changes saved meanwhile appear at once.
    // Before the first `open` the day is invalid and there is nothing to read.
    if (event->type() == QEvent::WindowActivate && m_shownDay.isValid())
        reloadDay();
    return QWidget::event(event);
}

void Termin::showDay(QDate day)
{
    // An invalid day leaves the book on the day it shows.
    if (!day.isValid())
        return;
    // Set first, because the labels and the reload both take the day from this member.
    m_shownDay = day;
    updateLabels();
    reloadDay();
    // Moving the current cell emits no click, so this selects the first slot without opening it.
    m_grid->setCurrentCell(0, 0);
}

void Termin::previousDay()
{
    // addDays() crosses month and year ends: the day before 1 March 1999 is 28 February 1999.
    showDay(m_shownDay.addDays(-1));
}

void Termin::nextDay()
{
    showDay(m_shownDay.addDays(1));
}

void Termin::otherDay()
{
    UstDat &dialog = m_program.window<UstDat>();
    // One connection for the dialog's whole life.
    connect(&dialog, &UstDat::dayChosen, this, &Termin::showDay, Qt::UniqueConnection);
    dialog.openFor(dateLabelText());
}

void Termin::reloadDay()
{
    std::optional<QList<StoredSlot>> daySlots;
    if (m_journal)
        daySlots = m_journal->readDay(m_shownDay);
    if (!daySlots) {
        if (!m_readFailureTold) {
            // Set before the message is shown: closing the message activates this window again,
            // which calls `reloadDay`, and a flag set later would let the same message come up
            // over and over.
            m_readFailureTold = true;
            m_program.dialogs().message(QStringLiteral("Nie można odczytać terminarza z bazy danych."));
        }
        // One empty entry per slot keeps the list at full length, which `showSlots` and `openSlot`
        // rely on when they index it.
        daySlots = QList<StoredSlot>(DaySlots::SlotCount);
    }
    showSlots(*daySlots);
}

void Termin::showSlots(const QList<StoredSlot> &daySlots)
{
    // Kept in step with the grid; the list must have an entry for each of the 49 slots, as at()
    // does not accept an index past the end.
    m_slots = daySlots;
    for (int row = 0; row < DaySlots::SlotCount; ++row) {
        const Appointment &appointment = daySlots.at(row).appointment;
        m_grid->item(row, 0)->setText(appointment.surname);
        m_grid->item(row, 1)->setText(appointment.firstName);
        // A row of the grid is one line: the description's lines side by side.
        m_grid->item(row, 2)->setText(DaySlots::oneLine(appointment.description));
        // The tooltip keeps the line breaks that the cell gives up.
        m_grid->item(row, 2)->setToolTip(appointment.description);
    }
}

// Runs every second for the clock. Date and weekday come from the shown day, not from the current
// time, so the book stays on its day past midnight.
void Termin::updateLabels()
{
    m_dateLabel->setText(ShortDate::format(m_shownDay));
    m_weekdayLabel->setText(DaySlots::weekdayName(m_shownDay));
    m_clockLabel->setText(m_program.clock().now().time().toString(QStringLiteral("HH:mm:ss")));
}

QString Termin::dateLabelText() const
{
    return m_dateLabel->text();
}

QString Termin::weekdayLabelText() const
{
    return m_weekdayLabel->text();
}

// Takes the labels and `m_slots` as they stand, so the printout matches the grid without another
// read.
PrintedDay Termin::printedDay() const
{
    PrintedDay day;
    day.dateLabel = dateLabelText();
    day.weekday = weekdayLabelText();
    for (const StoredSlot &slot : m_slots)
        day.appointments << slot.appointment;
    return day;
}

void Termin::printDay()
{
    std::unique_ptr<PrinterSurface> printer =
        m_program.openPrinter({QStringLiteral("Terminarz"), 0, QString(), dateLabelText()});
    // The leading :: in the call below picks the free function; a plain printDay would find this
    // member instead.
    PrintLayout layout(*printer, m_program.settings, m_program.dialogs(), m_program.clock());
    ::printDay(layout, m_program.settings.value(QStringLiteral("DrukFon")), font(), printedDay());
}

void Termin::openSlot(int slot)
{
    // Guards the index slot - 1 into `m_slots`.
    if (slot < 1 || slot > DaySlots::SlotCount)
        return;
    // Read again first, so that the dialog starts from the slot as it is stored now and not from
    // an older copy in the grid.
    reloadDay();
    // The dialog refuses when the user keeps what was typed for another slot; the current row is
    // then not set here.
    if (m_program.window<DaneTer>().openSlot(*this, slot, m_slots.at(slot - 1)))
        m_grid->setCurrentCell(slot - 1, 0);
}
