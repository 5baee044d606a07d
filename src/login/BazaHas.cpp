/*
 * Lists the users with their levels, and finds, removes or renames one. The record set opened from
 * the UserTable feeds the grid, the navigator's caption and the level line; its cursor is the
 * selection, and showCurrent copies it to the widgets after a search, a step or a grid click.
 * Removing and renaming go by m_selectedName through the UserTable, then reread the list. open
 * must run first: it makes the table and records that closeEvent releases.
 */
#include "login/BazaHas.h"

#include "app/Dialogs.h"
#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/RecordNavigator.h"
#include "app/Twips.h"
#include "app/WindowPlacement.h"
#include "app/AccessLevel.h"
#include "login/UserTable.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString UserField = QStringLiteral("user");
const QString LevelField = QStringLiteral("level");

constexpr int NameColumnWidth = twipsToPixels(5000);
constexpr int LevelColumnWidth = twipsToPixels(2300);
constexpr int RowHeight = twipsToPixels(330);

} // namespace

BazaHas::BazaHas(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_program(program),
      m_navigator(new RecordNavigator(this)), m_grid(new QTableWidget(0, 2, this)), m_nameSearch(new QLineEdit(this)),
      m_levelSearch(new QLineEdit(this)), m_levelLine(new QLineEdit(this))
{
    setObjectName(QStringLiteral("BazaHas"));
    setWindowTitle(QStringLiteral("Dane"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_nameSearch->setObjectName(QStringLiteral("Text1"));
    m_levelSearch->setObjectName(QStringLiteral("Text2"));
    m_levelLine->setObjectName(QStringLiteral("Text3"));
    m_levelLine->setReadOnly(true);

    m_grid->setHorizontalHeaderLabels({QStringLiteral("Użytkownik"), QStringLiteral("Uprawnienia")});
    m_grid->setColumnWidth(0, NameColumnWidth);
    m_grid->setColumnWidth(1, LevelColumnWidth);
    m_grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The grid is for display and choosing only; changes go through the UserTable, so an edited
    // cell would never reach the database.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);

    FormBoxes::ButtonRow buttons(this);
    QPushButton *remove = buttons.add(QStringLiteral("Usuń"));
    QPushButton *cancel = buttons.addCancel();
    QPushButton *rename = buttons.add(QStringLiteral("Zmień"));

    auto *searches = new QHBoxLayout;
    // The column widths serve as stretch factors here, so the search boxes share the row in the
    // same proportion as the columns below.
    searches->addWidget(m_nameSearch, NameColumnWidth);
    searches->addWidget(m_levelSearch, LevelColumnWidth);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searches);
    layout->addWidget(m_levelLine);
    layout->addWidget(m_navigator);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons.layout());

    connect(m_nameSearch, &QLineEdit::textChanged, this, &BazaHas::findByName);
    connect(m_levelSearch, &QLineEdit::textChanged, this, &BazaHas::findByLevel);
    // Enter acts on m_selectedName, the record last shown, not on the text typed in the box.
    connect(m_nameSearch, &QLineEdit::returnPressed, this, [this] {
        m_program.dialogs().beep();
        // Enter ends a search as often as it means "delete": ask first.
        if (UserTable::isAdministratorName(m_selectedName)
            || m_program.dialogs().confirm(QStringLiteral("Usunąć użytkownika %1?").arg(m_selectedName)))
            removeSelected();
    });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { gridRowChosen(row); });
    connect(m_navigator, &RecordNavigator::moveRequested, this, [this](RecordStep step) {
        if (moveRecord(m_records.get(), step))
            showCurrent();
    });
    connect(remove, &QPushButton::clicked, this, &BazaHas::removeSelected);
    connect(rename, &QPushButton::clicked, this, &BazaHas::renameSelected);
    connect(cancel, &QPushButton::clicked, this, &BazaHas::close);

    // Wide enough for both columns, the row header and 24 pixels more, so the fixed window needs
    // no sideways scrolling.
    const int gridWidth = NameColumnWidth + LevelColumnWidth + m_grid->verticalHeader()->sizeHint().width() + 24;
    setFixedSize(gridWidth + layout->contentsMargins().left() + layout->contentsMargins().right(), 420);
}

BazaHas::~BazaHas() = default;

void BazaHas::open()
{
    m_users.reset();
    if (std::unique_ptr<Database> database = m_program.openDatabase(Schema::userDatabase()))
        m_users = std::make_unique<UserTable>(std::move(database));
    if (!m_users) {
        m_program.dialogs().message(QStringLiteral("Zła ścieżka dostępu do baz danych"));
        return;
    }
    // If no record set comes back, the methods that use m_records return early and the grid is not
    // filled.
    m_records = m_users->openRecords(RecordSet::Updatable);
    reread();
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
}

// Refills the grid from a fresh query and ends on the first record, so the earlier selection is
// not kept after a removal or a rename.
void BazaHas::reread()
{
    if (!m_records)
        return;
    m_records->requery();
    // Changing the rows can move the grid's current cell; the flag makes gridRowChosen ignore
    // that, or it would move the cursor this loop is walking with.
    m_showing = true;
    m_grid->setRowCount(m_records->recordCount());
    int row = 0;
    for (bool more = m_records->moveFirst(); more; more = m_records->moveNext(), ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(m_records->text(UserField)));
        m_grid->setItem(row, 1, new QTableWidgetItem(m_records->text(LevelField)));
    }
    m_showing = false;
    // The loop has run the cursor past the last record, and showCurrent does nothing without a
    // current one.
    m_records->moveFirst();
    showCurrent();
}

// The one place that sets m_selectedName, so the name to be removed or renamed is the one in the
// caption.
void BazaHas::showCurrent()
{
    if (!m_records || !m_records->hasCurrent())
        return;
    m_selectedName = m_records->text(UserField);
    m_navigator->setCaption(m_selectedName);
    m_levelLine->setText(AccessLevel::described(m_records->text(LevelField)));
    m_showing = true;
    // A record's position serves as its row because reread fills the rows in record order. The
    // flag stops the resulting signal from coming back through gridRowChosen.
    m_grid->setCurrentCell(m_records->position(), 0);
    m_showing = false;
}

// Runs at each change of the text and shows the first name that begins with it. Without a match
// the shown selection stays.
void BazaHas::findByName(const QString &typed)
{
    if (m_records && m_records->findFirst(Criterion::beginsWith(UserField, typed)))
        showCurrent();
}

// Matches the level as stored, which is what the grid's second column shows, not the description
// in the level line.
void BazaHas::findByLevel(const QString &typed)
{
    if (m_records && m_records->findFirst(Criterion::beginsWith(LevelField, typed)))
        showCurrent();
}

// Rows count from 0 and move is relative, so the cursor first returns to the start: row 3 is
// moveFirst, then move(3), and row 0 needs no further move. Qt reports row -1 when no cell is
// current.
void BazaHas::gridRowChosen(int row)
{
    if (m_showing || !m_records || row < 0 || !m_records->moveFirst())
        return;
    if (row == 0 || m_records->move(row))
        showCurrent();
}

void BazaHas::removeSelected()
{
    if (m_users)
        m_users->removeNamed(m_selectedName);
    reread();
}

void BazaHas::renameSelected()
{
    if (!m_users)
        return;
    const QString answer =
        m_program.dialogs().input(QStringLiteral("Podaj nową wartość"), QStringLiteral("Zmiana"), m_selectedName);
    m_users->renameNamed(m_selectedName, answer);
    reread();
}

// The records go before the table they were opened from. With both empty, the slots that test them
// do nothing until open is called again.
void BazaHas::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    m_records.reset();
    m_users.reset();
}
