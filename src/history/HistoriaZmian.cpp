/*
 * Lists the change history of one database in a window, with the filter boxes above the list and
 * the buttons below. A choice runs from the boxes through readFilter into m_filter; apply then
 * finds the database and hands both to the model, which reads the rows for the view. open and
 * openForPatient go the other way, building a filter that showFilter writes into the boxes.
 * m_filter holds the filter last applied, not what is being typed, and printing and export follow
 * it. The model only borrows the databases this window owns, so it must let go of one before that
 * one closes.
 */
#include "history/HistoriaZmian.h"

#include "app/DateBox.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/ProgramFiles.h"
#include "app/WindowPlacement.h"
#include "history/HistoryLineDetail.h"
#include "history/HistoryModel.h"
#include "history/HistoryPrintout.h"
#include "history/HistoryText.h"
#include "login/UserTable.h"
#include "printing/PrinterSurface.h"
#include "printing/PrintLayout.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/FileVersions.h"
#include "store/HistoryEvents.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSaveFile>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Title = QStringLiteral("Historia zmian");
const QString AllEvents = QStringLiteral("(wszystkie)");

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *made = new QPushButton(caption, parent);
    made->setObjectName(name);
    return made;
}

} // namespace

// The model and the widgets have this window as parent or ancestor, so Qt deletes them and the raw
// pointers own nothing; the two databases belong to their unique_ptr members. No history is read
// here: the model gets its first database from apply.
HistoriaZmian::HistoriaZmian(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Window), m_program(program), m_model(new HistoryModel(this)), m_file(new QComboBox(this)),
      m_patient(new QLineEdit(this)), m_patientName(new QLabel(this)), m_user(new QComboBox(this)),
      m_from(new DateBox(this)), m_to(new DateBox(this)), m_event(new QComboBox(this)), m_list(new QTableView(this))
{
    setObjectName(QStringLiteral("HistoriaZmian"));
    setWindowTitle(Title);

    m_file->setObjectName(QStringLiteral("Plik"));
    // The file name stored as the item's data is what readFilter puts into the filter; the longer
    // text is only for the eye.
    m_file->addItem(QStringLiteral("lekovia.mdb (pacjenci, wizyty, terminy, pracownicy)"), Schema::mainDatabase());
    m_file->addItem(QStringLiteral("f2.mdb (słowniki)"), Schema::dictionaryDatabase());
    m_file->addItem(QStringLiteral("pass.mdb (użytkownicy)"), Schema::userDatabase());
    m_patient->setObjectName(QStringLiteral("Pacjent"));
    // Nine digits keep the upper bound within the int that QIntValidator takes, though the filter
    // holds the key as a qint64.
    m_patient->setValidator(new QIntValidator(1, 999999999, m_patient));
    m_patient->setMaximumWidth(100);
    m_patientName->setObjectName(QStringLiteral("PacjentNazwa"));
    m_user->setObjectName(QStringLiteral("Uzytkownik"));
    // Editable, so that a name can be typed even when fillUsers did not find it in the users'
    // table.
    m_user->setEditable(true);
    m_user->setMinimumWidth(160);
    m_from->setObjectName(QStringLiteral("Od"));
    m_to->setObjectName(QStringLiteral("Do"));
    m_from->setMaximumWidth(100);
    m_to->setMaximumWidth(100);
    m_event->setObjectName(QStringLiteral("Zdarzenie"));
    // The empty data is what lets every event through, as criterion() adds no condition for an
    // empty event. The words in brackets never reach the filter.
    m_event->addItem(AllEvents, QString());
    for (const QString &event : HistoryEvent::all())
        m_event->addItem(event, event);

    m_list->setObjectName(QStringLiteral("Lista"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Rows of one height and columns of fixed widths: the view never measures the lines.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->horizontalHeader()->setStretchLastSection(true);
    // Widths for columns 0 to 8, together 930 pixels; the last column stretches over what is left.
    // They come after setModel, because the header has no sections to resize before that.
    const QList<int> widths{140, 90, 90, 110, 70, 50, 140, 90, 150};
    for (int column = 0; column < widths.size(); ++column)
        m_list->setColumnWidth(column, widths[column]);
    // The names come from the main file whichever file's history is listed, so patientName keeps
    // that database open beside the other one.
    m_model->setPatientNames([this](qint64 patient) { return patientName(patient); });
    m_versions = [this](const QString &relativePath, const QString &sha256) {
        bool damaged = false;
        // The reading is a statement of its own because it sets `damaged` through the pointer;
        // inside the constructor call below, the flag could be copied before it was set.
        std::optional<QByteArray> bytes = FileVersions::read(m_program.AppDir, relativePath, sha256, &damaged);
        return LineDetail::FileVersion(std::move(bytes), damaged);
    };

    auto *filters = new QGridLayout;
    filters->addWidget(new QLabel(QStringLiteral("Plik:"), this), 0, 0);
    filters->addWidget(m_file, 0, 1, 1, 3);
    filters->addWidget(new QLabel(QStringLiteral("Zdarzenie:"), this), 0, 4);
    filters->addWidget(m_event, 0, 5);
    filters->addWidget(new QLabel(QStringLiteral("Pacjent (nr):"), this), 1, 0);
    filters->addWidget(m_patient, 1, 1);
    filters->addWidget(m_patientName, 1, 2, 1, 2);
    filters->addWidget(new QLabel(QStringLiteral("Użytkownik:"), this), 1, 4);
    filters->addWidget(m_user, 1, 5);
    filters->addWidget(new QLabel(QStringLiteral("Od dnia:"), this), 2, 0);
    filters->addWidget(m_from, 2, 1);
    filters->addWidget(new QLabel(QStringLiteral("do dnia:"), this), 2, 2);
    filters->addWidget(m_to, 2, 3);
    QPushButton *show = button(QStringLiteral("&Pokaż"), QStringLiteral("Pokaz"), this);
    filters->addWidget(show, 2, 5);
    filters->setColumnStretch(6, 1);

    QPushButton *detail = button(QStringLiteral("&Szczegóły"), QStringLiteral("Szczegoly"), this);
    QPushButton *print = button(QStringLiteral("&Drukuj"), QStringLiteral("Drukuj"), this);
    QPushButton *exportFile = button(QStringLiteral("&Eksportuj CSV..."), QStringLiteral("Eksportuj"), this);
    QPushButton *reread = button(QStringLiteral("&Odśwież"), QStringLiteral("Odswiez"), this);
    QPushButton *close = button(QStringLiteral("&Zamknij"), QStringLiteral("Zamknij"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(detail);
    buttons->addWidget(print);
    buttons->addWidget(exportFile);
    buttons->addWidget(reread);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    // Its columns like 1 100 pixels, but a practice's screen may be smaller: never larger than the screen.
    const QRect room = screen()->availableGeometry();
    resize(qMin(1100, room.width()), qMin(640, room.height()));

    connect(show, &QPushButton::clicked, this, &HistoriaZmian::applyFromBoxes);
    // activated is sent only for the user's own choice, so showFilter and fillUsers can change
    // these boxes in code without starting a reading each time.
    connect(m_file, &QComboBox::activated, this, &HistoriaZmian::applyFromBoxes);
    connect(m_event, &QComboBox::activated, this, &HistoriaZmian::applyFromBoxes);
    connect(m_user, &QComboBox::activated, this, &HistoriaZmian::applyFromBoxes);
    // The casts give the braced list one element type, without which the loop would not compile.
    for (QLineEdit *box : {m_patient, static_cast<QLineEdit *>(m_from), static_cast<QLineEdit *>(m_to)})
        connect(box, &QLineEdit::returnPressed, this, &HistoriaZmian::applyFromBoxes);
    connect(m_list, &QTableView::activated, this, [this](const QModelIndex &index) { showDetail(index.row()); });
    // The button works on the current row and does nothing while the list has none, for example
    // when the filter matches no line.
    connect(detail, &QPushButton::clicked, this, [this] {
        if (m_list->currentIndex().isValid())
            showDetail(m_list->currentIndex().row());
    });
    connect(print, &QPushButton::clicked, this, &HistoriaZmian::print);
    connect(exportFile, &QPushButton::clicked, this, &HistoriaZmian::exportCsv);
    // Goes straight to the model: the same database and the same filter are read again from the
    // top. Boxes changed since the last apply are not looked at, and the file is not reopened.
    connect(reread, &QPushButton::clicked, m_model, &HistoryModel::reread);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Can arrive while apply is still inside setSource, or later when scrolling asks for another
    // page. The file's name is taken from m_filter, which therefore has to be set before apply is
    // called. The log gets the full path and the reason, the user only the file name.
    connect(m_model, &HistoryModel::readFailed, this, [this](const QString &reason) {
        m_program.logFailure(QStringLiteral("Nie udało się odczytać historii z pliku %1 (%2)")
                                 .arg(m_program.dataFile(m_filter.file), reason));
        m_program.dialogs().message(QStringLiteral("Nie udało się odczytać historii z pliku ") + m_filter.file, Title);
    });
}

HistoriaZmian::~HistoriaZmian()
{
    // Members are destroyed before the child objects, so without this the databases would be gone
    // while the model still pointed at one.
    closeFiles();
}

void HistoriaZmian::closeFiles()
{
    // The model holds no database of its own: it lets go before they close.
    // Each opening reads the files afresh (the data directory may have moved since).
    m_model->setSource(nullptr, m_filter);
    m_main.reset();
    m_other.reset();
}

// Asked before anything else by both ways of opening, so a refusal leaves a window that is already
// open as it was.
bool HistoriaZmian::allowed()
{
    if (m_program.isAdministrator())
        return true;
    m_program.dialogs().message(QStringLiteral("Historię zmian może przeglądać tylko administrator"), Title);
    return false;
}

void HistoriaZmian::open()
{
    if (!allowed())
        return;
    closeFiles();
    // The parts not set here keep their empty defaults, so whatever was left in the boxes from an
    // earlier use is cleared by showFilter.
    HistoryFilter filter;
    filter.file = Schema::mainDatabase();
    showFilter(filter);
    apply();
    bringUp();
}

void HistoriaZmian::openForPatient(qint64 patient)
{
    if (!allowed())
        return;
    closeFiles();
    HistoryFilter filter;
    filter.file = Schema::mainDatabase();
    // Only a key above 0 becomes a condition; with 0 the window would list the whole file, as open
    // does.
    filter.patient = patient;
    showFilter(filter);
    apply();
    bringUp();
}

void HistoriaZmian::bringUp()
{
    // A window already on the screen stays where the user put it; only one being shown afresh is
    // centred.
    if (!isVisible())
        centreOnScreen(this);
    show();
    raise();
    activateWindow();
    m_list->setFocus();
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
}

// Makes `filter` the current one and copies it into the boxes. It reads no history, so apply has
// to follow.
void HistoriaZmian::showFilter(const HistoryFilter &filter)
{
    m_filter = filter;
    // findData gives -1 for a value not in the list; qMax turns that into the first entry.
    m_file->setCurrentIndex(qMax(0, m_file->findData(filter.file)));
    m_patient->setText(filter.patient > 0 ? QString::number(filter.patient) : QString());
    // Has to come before the user is set: it rebuilds the list and puts back the old text, which
    // the next line then replaces.
    fillUsers();
    m_user->setCurrentText(filter.user);
    m_from->setDate(filter.from);
    m_to->setDate(filter.to);
    m_event->setCurrentIndex(qMax(0, m_event->findData(filter.event)));
}

// Both dates are checked before anything is written to `filter`, so on false the caller's filter
// is untouched.
bool HistoriaZmian::readFilter(HistoryFilter *filter)
{
    const QDate today = m_program.clock().today();
    for (DateBox *box : {m_from, m_to}) {
        // An empty box is allowed and means no limit on that side. Only text that gives no date is
        // refused, and the focus goes to the box at fault.
        if (!box->text().trimmed().isEmpty() && !box->date(today)) {
            m_program.dialogs().message(QStringLiteral("Niewłaściwa data: ") + box->text(), Title);
            box->setFocus();
            return false;
        }
    }
    filter->file = m_file->currentData().toString();
    // An empty box reads as 0, which sets no condition on the patient.
    filter->patient = m_patient->text().toLongLong();
    filter->user = m_user->currentText().trimmed();
    filter->from = m_from->date(today).value_or(QDate());
    filter->to = m_to->date(today).value_or(QDate());
    filter->event = m_event->currentData().toString();
    return true;
}

// Reads into a local filter first, so after a wrong date m_filter and the list still belong
// together.
void HistoriaZmian::applyFromBoxes()
{
    HistoryFilter filter;
    if (!readFilter(&filter))
        return;
    m_filter = filter;
    apply();
}

// Shows what m_filter asks for; the caller sets m_filter first. A file that cannot be opened is
// reported, and the null source then empties the list, so no lines of the previous file stay under
// the new filter.
void HistoriaZmian::apply()
{
    m_patientName->setText(m_filter.patient > 0 ? patientName(m_filter.patient) : QString());
    Database *source = database(m_filter.file);
    if (!source)
        m_program.dialogs().message(QStringLiteral("Nie można otworzyć pliku ") + m_program.dataFile(m_filter.file),
                                    Title);
    m_model->setSource(source, m_filter);
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
}

// Gives a borrowed pointer, null when the file cannot be opened. The main database is opened once
// and kept until closeFiles; after a failed opening m_main is still null, so the next call tries
// again.
Database *HistoriaZmian::database(const QString &fileName)
{
    if (fileName == Schema::mainDatabase()) {
        if (!m_main)
            m_main = m_program.openDatabase(fileName);
        return m_main.get();
    }
    // Opened again for each choice, so a file mended or restored since is read as it is now.
    m_model->setSource(nullptr, m_filter);
    // The assignment destroys the database opened before, which the model may have been reading
    // until the line above made it let go.
    m_other = m_program.openDatabase(fileName);
    return m_other.get();
}

void HistoriaZmian::fillUsers()
{
    // clear() also empties the edit line, so the typed name is saved here and put back at the end.
    const QString typed = m_user->currentText();
    m_user->clear();
    // The blank entry stands for all users, since an empty name sets no condition.
    m_user->addItem(QString());
    UserTable users(m_program.openDatabase(Schema::userDatabase()));
    // Without a record set the list keeps just the blank entry, and a name can still be typed.
    if (const std::unique_ptr<RecordSet> records = users.openRecords(RecordSet::Snapshot)) {
        for (bool more = records->moveFirst(); more; more = records->moveNext())
            m_user->addItem(records->text(QStringLiteral("user")));
    }
    m_user->setCurrentText(typed);
}

QString HistoriaZmian::patientName(qint64 patient)
{
    // The model calls this while the view is painting. Asking for the main file never touches the
    // model; any other file name would reset it in the middle of that.
    Database *main = database(Schema::mainDatabase());
    if (!main || patient <= 0)
        return {};
    const std::unique_ptr<RecordSet> card = main->openRecordSet(QStringLiteral("Pacjenci"), RecordSet::Snapshot,
                                                                Criterion::exactly(QStringLiteral("Id"), patient));
    if (!card || card->isEmpty())
        return {};
    // Trimming removes the joining space when one part is empty: "Kowalski" and no first name give
    // "Kowalski".
    return (card->text(QStringLiteral("Nazwisko")) + QLatin1Char(' ') + card->text(QStringLiteral("Imie"))).trimmed();
}

void HistoriaZmian::showDetail(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A reference into the model's rows, good only until they next change. It is used up within
    // this call, as the dialog copies the texts into its widgets.
    const HistoryLine &line = m_model->line(row);
    auto *detail =
        new HistoryLineDetail(line, m_model->patientName(line.patient), LineDetail::panes(line, m_versions), this);
    // Shown without blocking, so several details can stand open side by side. Each deletes itself
    // when closed, or goes with this window, its parent.
    detail->setWindowFlag(Qt::Window);
    detail->show();
}

void HistoriaZmian::print()
{
    // allLines also reads the pages the list has not scrolled to yet, without adding them to the
    // view.
    const QList<HistoryLine> lines = m_model->allLines();
    QList<QString> names;
    names.reserve(lines.size());
    // names runs parallel to lines: entry i is the patient of line i, and empty for a line without
    // one.
    for (const HistoryLine &line : lines)
        names << m_model->patientName(line.patient);
    const std::unique_ptr<PrinterSurface> printer =
        m_program.openPrinter({QStringLiteral("Historia zmian"), m_filter.patient});
    PrintLayout layout(*printer, m_program.settings, m_program.dialogs(), m_program.clock());
    HistoryPrintout::draw(layout, m_filter.description(m_model->patientName(m_filter.patient)), lines, names, font());
}

void HistoriaZmian::exportCsv()
{
    const QString chosen = m_program.dialogs().saveFileName(QStringLiteral("Eksportuj historię zmian"),
                                                            QStringLiteral("Plik CSV (*.csv)|*.csv"), m_program.AppDir);
    if (chosen.isEmpty())
        return;
    // The suffix is added before the check below, so the path tested is the very one that will be
    // written.
    const QString path = ProgramFiles::withDefaultSuffix(chosen, QStringLiteral(".csv"));
    if (ProgramFiles::isProtected(m_program, path)) {
        m_program.dialogs().message(ProgramFiles::refusal(), Title);
        return;
    }
    const QList<HistoryLine> lines = m_model->allLines();
    QList<QString> names;
    names.reserve(lines.size());
    for (const HistoryLine &line : lines)
        names << m_model->patientName(line.patient);
    // Written beside the target and renamed into place: a failure leaves what was there.
    QSaveFile file(path);
    // The order matters: each step runs only if the one before succeeded, and the target is
    // replaced only by commit(). Leaving without it discards the temporary file.
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(HistoryText::csvBytes(lines, names)) >= 0 && file.commit();
    if (!written)
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku ") + path, Title);
}
