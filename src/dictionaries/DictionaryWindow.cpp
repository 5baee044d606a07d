/*
 * Builds the shared dictionary frame and carries out its searches, additions, changes and
 * deletions on the record set owned by the list. Opening reads the table first, then shows the
 * window and sets focus and geometry. The editing methods work on the list's current record or
 * append one, then have the list read again so that it matches the table. Closing releases the
 * list's data, so the window must be opened again before further use.
 */
#include "dictionaries/DictionaryWindow.h"

#include "app/BusyPointer.h"
#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/Twips.h"
#include "app/WindowPlacement.h"
#include "store/Database.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QFont windowFont(const QString &family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

// Members are initialised in declaration order, so m_buttonRow already exists when m_buttons
// receives it; the order of the two declarations in the class matters.
DictionaryWindow::DictionaryWindow(Program &program, const Shape &shape)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint),
      m_program(program), m_list(new DictionaryList(shape.list, this)), m_buttonRow(new QWidget(this)),
      m_buttons(m_buttonRow, FormBoxes::ButtonRow::Place::Spread)
{
    setWindowTitle(QStringLiteral("Dane"));
    setFixedSize(twipsToPixels(WidthTwips, HeightTwips));

    auto *searchRow = new QHBoxLayout;
    // Creation order is what firstBox() and secondBox() index by; with one box, secondBox()
    // returns null. At least one is needed, since the first is used unconditionally below. With
    // two, the stretch factors 2 and 1 favour the first.
    for (int i = 0; i < shape.searchBoxes; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(i == 0 ? QStringLiteral("firstBox") : QStringLiteral("secondBox"));
        box->setFont(windowFont(QStringLiteral("Arial"), 14.25, true));
        searchRow->addWidget(box, i == 0 ? 2 : 1);
        m_boxes << box;
    }
    connect(m_boxes.first(), &QLineEdit::returnPressed, this, [this] {
        m_program.dialogs().beep();
        enterPressed();
    });

    if (QLineEdit *value = m_list->valueBox())
        value->setFont(windowFont(QStringLiteral("MS Sans Serif"), 12, false));

    m_buttonRow->setLayout(m_buttons.layout());
    m_buttons.layout()->setContentsMargins(0, 0, 0, 0);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_buttonRow);
}

QPushButton *DictionaryWindow::addButton(const QString &caption)
{
    QPushButton *button = m_buttons.add(caption);
    button->setFont(windowFont(QStringLiteral("Arial"), 12, true));
    return button;
}

void DictionaryWindow::open(const QString &databaseFile, const QString &table)
{
    const BusyPointer busy;
    m_databaseFile = databaseFile;
    std::unique_ptr<Database> database = m_program.openDatabase(databaseFile);
    // Read before show(), after which isVisible() would no longer tell a fresh opening from a
    // repeated one. It also limits centring to fresh openings, so an open window stays where the
    // user moved it.
    const bool loading = !isVisible();
    // A window opened anew starts with empty search boxes; one still open
    // (another opener's turn) keeps them.
    if (loading) {
        for (QLineEdit *box : std::as_const(m_boxes))
            box->clear();
    }
    m_list->bind(std::move(database), table);
    show();
    if (loading)
        centreOnScreen(this);
    raise();
    activateWindow();
    m_boxes.first()->setFocus();
    m_list->applyGeometry();
}

DictionaryList::Search DictionaryWindow::searchFrom(QLineEdit *box, const QString &field)
{
    return m_list->findPrefix(field, box->text());
}

bool DictionaryWindow::appendEntry(const QList<std::pair<QString, QString>> &values)
{
    RecordSet *records = m_list->records();
    // Trimming serves only this test; the text is stored with its spaces as typed. A first value
    // of three spaces is refused, while " abc" is stored with its leading space.
    if (values.isEmpty() || values.first().second.trimmed().isEmpty())
        return false;
    if (!records || !records->addNew())
        return false;
    // All fields go in or none do: the first refused value cancels the whole new record.
    for (const auto &[field, text] : values) {
        if (!records->setValue(field, text)) {
            records->cancelUpdate();
            return false;
        }
    }
    if (!records->update()) {
        records->cancelUpdate();
        return false;
    }
    m_list->reread(true);
    return true;
}

void DictionaryWindow::changeCurrentEntry(const QString &field)
{
    RecordSet *records = m_list->records();
    if (!m_list->hasCurrent())
        return;
    // Kept for comparison after the dialog, so confirming the preset text unchanged starts no
    // edit.
    const QString oldValue = records->text(field);
    const QString answer = m_program.dialogs().input(QStringLiteral("Podaj nową wartość"), QStringLiteral("Zmiana"),
                                                     oldValue);
    // The answer goes into the record shown, which the box was about; the
    // question may have taken a while, so it must still be there.
    if (!answer.isEmpty() && answer != oldValue && m_list->hasCurrent() && records->edit()
        && (!records->setValue(field, answer) || !records->update()))
        records->cancelUpdate();
    // Runs after a cancelled or refused change too, so the list shows what the table holds.
    m_list->reread();
}

void DictionaryWindow::deleteCurrentEntry()
{
    if (!m_list->hasCurrent())
        return;
    m_list->records()->remove();
    m_list->reread();
}

void DictionaryWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Qt sends ActivationChange both when the window gains and when it loses activation;
    // isActiveWindow() lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_list->applyGeometry();
        activated();
    }
}

void DictionaryWindow::closeEvent(QCloseEvent *event)
{
    // A closed window holds no database open.
    m_list->release();
    QWidget::closeEvent(event);
}
