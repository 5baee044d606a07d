/*
 * Shows a printout's items as check boxes and edits the selection string of one level at a time.
 * The base class does the work; KonfPrint and KonfPrintW only supply the title, captions, column
 * sizes and the function that turns a level into its settings key. open() records the level in
 * m_level and loads its string into the boxes, and save() writes the boxes back under the key of
 * that same level, so the two must agree on m_level and on box order.
 */
#include "settings/PrintSelectionWindow.h"

#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "settings/SettingsChange.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using PrintSelection::Box;

PrintSelectionWindow::PrintSelectionWindow(Program &program, const QString &printout, const QStringList &items,
                                           const QList<int> &columns, LevelOf levelOf)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_program(program), m_printout(printout),
      m_levelOf(levelOf), m_levelLabel(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Konfiguracja wydruków"));
    m_levelLabel->setObjectName(QStringLiteral("levelLabel"));
    // Room for the caption in the title bar of any window manager.
    m_levelLabel->setMinimumWidth(400);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    int n = 0;
    for (int column = 0; column < columns.size(); ++column) {
        // n runs on from column to column, so the boxes fill downwards first: with {9, 10, 12} the
        // second column starts at item 10, "Check10". Items beyond the sum of the columns would
        // get no box, so the sum has to cover the list.
        for (int row = 0; row < columns[column] && n < items.size(); ++row, ++n) {
            auto *box = new QCheckBox(items[n], this);
            box->setObjectName(QStringLiteral("Check%1").arg(n + 1));
            grid->addWidget(box, row, column);
            m_boxes << box;
        }
    }
    // rowCount() is the index just past the last used row; the stretch there takes spare height
    // and keeps the boxes together at the top.
    grid->setRowStretch(grid->rowCount(), 1);

    FormBoxes::ButtonRow buttons(this);
    connect(buttons.addSave(), &QPushButton::clicked, this, &PrintSelectionWindow::save);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_levelLabel);
    layout->addLayout(grid);
    layout->addLayout(buttons.layout());
}

void PrintSelectionWindow::open(int level)
{
    // Only the same level is left untouched. Asking for another level while the window is open
    // refills the boxes below and drops ticks that were not saved.
    if (isVisible() && level == m_level) {
        raise();
        activateWindow();
        return;
    }
    m_level = level;
    const PrintSelection::Level chosen = m_levelOf(level);
    m_levelLabel->setText(m_printout + QStringLiteral(": ") + chosen.name);
    const QList<Box> boxes = PrintSelection::boxes(m_program.settings.value(chosen.key), int(m_boxes.size()));
    // The same boxes serve all three levels, so the tristate flag is set anew on each load;
    // otherwise a box greyed for one level would keep its third state in the next.
    for (int i = 0; i < m_boxes.size(); ++i) {
        // Only a box that comes greyed can be greyed again by clicking.
        m_boxes[i]->setTristate(boxes[i] == Box::Greyed);
        m_boxes[i]->setCheckState(boxes[i] == Box::On       ? Qt::Checked
                                  : boxes[i] == Box::Greyed ? Qt::PartiallyChecked
                                                            : Qt::Unchecked);
    }
    show();
    centreOnScreen(this);
    raise();
    activateWindow();
}

void PrintSelectionWindow::save()
{
    QList<Box> boxes;
    for (const QCheckBox *box : m_boxes) {
        boxes << (box->checkState() == Qt::Checked            ? Box::On
                  : box->checkState() == Qt::PartiallyChecked ? Box::Greyed
                                                              : Box::Off);
    }
    // The string is written with one digit per box: a card level stored as "1" is saved as 31 ones
    // if nothing is changed. On failure the window stays open with its ticks.
    if (storeSettings(m_program, {{m_levelOf(m_level).key, PrintSelection::selection(boxes)}}))
        close();
}

// The column sizes add up to the 31 captions of cardItems() and must change together with them.
KonfPrint::KonfPrint(Program &program)
    : PrintSelectionWindow(program, QStringLiteral("Wydruk Karty Pacjenta"), PrintSelection::cardItems(), {9, 10, 12},
                           &PrintSelection::cardLevel)
{
    setObjectName(QStringLiteral("KonfPrint"));
}

KonfPrintW::KonfPrintW(Program &program)
    : PrintSelectionWindow(program, QStringLiteral("Wydruk Wizyty"), PrintSelection::visitItems(), {6, 6},
                           &PrintSelection::visitLevel)
{
    setObjectName(QStringLiteral("KonfPrintW"));
}
