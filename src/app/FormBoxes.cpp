/*
 * Builds the widgets, button rows and grids that forms are assembled from, and greys boxes shown
 * read only. The plain functions create a child of the given parent, and row() arranges such
 * widgets in a holder. ButtonRow and CaptionGrid each fill a layout made without a parent, which
 * the window takes through layout() and places.
 */
#include "app/FormBoxes.h"

#include "app/DateBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

namespace FormBoxes {

QLineEdit *lineBox(QWidget *parent, const QString &name, int width)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

DateBox *dateBox(QWidget *parent, const QString &name)
{
    auto *box = new DateBox(parent);
    box->setObjectName(name);
    box->setFixedWidth(90);
    return box;
}

QLabel *caption(QWidget *parent, const QString &text)
{
    return new QLabel(text, parent);
}

QPlainTextEdit *textArea(QWidget *parent, const QString &name)
{
    auto *area = new QPlainTextEdit(parent);
    area->setObjectName(name);
    area->setTabChangesFocus(true);
    return area;
}

QCheckBox *checkBox(QWidget *parent, const QString &caption, const QString &name)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QWidget *row(QWidget *parent, const QList<QWidget *> &widgets, int spacing, RowEnd end)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget *widget : widgets) {
        // A plain QWidget, such as the holder an inner row() returns, counts as a box and
        // stretches too; the exact metaObject test keeps labels and buttons out. A caption, a free
        // line box and one fixed at 60 pixels get stretch 0, 1, 0.
        const bool box = qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)
                         || qobject_cast<QPlainTextEdit *>(widget) || widget->metaObject() == &QWidget::staticMetaObject;
        const bool fixed = widget->minimumWidth() == widget->maximumWidth();
        layout->addWidget(widget, box && !fixed ? 1 : 0);
    }
    if (end == RowEnd::Packed)
        layout->addStretch();
    return holder;
}

ButtonRow::ButtonRow(QWidget *parent, Place place) : m_parent(parent), m_layout(new QHBoxLayout), m_place(place)
{
    if (place != Place::Spread)
        m_layout->addStretch();
}

QPushButton *ButtonRow::make(const QString &caption, const QString &name) const
{
    auto *button = new QPushButton(caption, m_parent);
    button->setObjectName(name.isEmpty() ? caption : name);
    return button;
}

// With Place::Start the layout ends in the gap: the first button goes in at 1 - 1 = 0, the second
// at 2 - 1 = 1.
QPushButton *ButtonRow::add(const QString &caption, const QString &name)
{
    QPushButton *button = make(caption, name);
    // Before the gap at the row's end when the buttons start the row.
    m_layout->insertWidget(m_place == Place::Start ? m_layout->count() - 1 : m_layout->count(), button);
    return button;
}

QPushButton *ButtonRow::addDefault(const QString &caption, const QString &name)
{
    QPushButton *button = add(caption, name);
    button->setDefault(true);
    return button;
}

QPushButton *ButtonRow::addSave(const QString &name)
{
    return add(QStringLiteral("Zapisz"), name);
}

QPushButton *ButtonRow::addCancel(const QString &name)
{
    return add(QStringLiteral("Anuluj"), name);
}

QPushButton *ButtonRow::addApart(const QString &caption, const QString &name)
{
    QPushButton *button = make(caption, name);
    // With Place::End the buttons apart take indexes 0, 1 and so on ahead of the gap, in the order
    // added. With Place::Start they go after it, so the add() calls must come first: a later one
    // would land past the gap.
    if (m_place == Place::End)
        m_layout->insertWidget(m_apart++, button);
    else
        m_layout->addWidget(button);
    return button;
}

namespace {
// The palette a box had before it was shown read only; an invalid value for
// one that followed its window's.
const char *const editablePalette = "kurandisEditablePalette";
} // namespace

void showReadOnly(QWidget *box, bool readOnly)
{
    const QVariant kept = box->property(editablePalette);
    const bool shownReadOnly = box->property("kurandisShownReadOnly").toBool();
    // Without this return a second read-only call would keep the grey palette as the box's own,
    // and the first colours would be lost.
    if (readOnly == shownReadOnly)
        return;
    if (readOnly) {
        box->setProperty(editablePalette, box->testAttribute(Qt::WA_SetPalette) ? QVariant(box->palette()) : QVariant());
        QPalette grey = box->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            grey.setBrush(group, QPalette::Base, grey.brush(group, QPalette::Window));
        box->setPalette(grey);
    } else {
        // An empty QPalette drops the box's own colours, so it follows its window again.
        box->setPalette(kept.isValid() ? kept.value<QPalette>() : QPalette());
        box->setProperty(editablePalette, QVariant());
    }
    box->setProperty("kurandisShownReadOnly", readOnly);
}

CaptionGrid::CaptionGrid(int columnSpacing, int rowSpacing) : m_grid(new QGridLayout)
{
    m_grid->setHorizontalSpacing(columnSpacing);
    m_grid->setVerticalSpacing(rowSpacing);
    m_grid->setColumnStretch(1, 3);
    m_grid->setColumnStretch(3, 2);
}

// Cells {caption, box} with lastSpan 3 put the caption in column 0 and the box across columns 1 to
// 3. A nullptr still uses up its column.
int CaptionGrid::addRow(const QList<QWidget *> &cells, int lastSpan)
{
    const int row = m_rows++;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (cells[column])
            m_grid->addWidget(cells[column], row, int(column), 1, column + 1 == cells.size() ? lastSpan : 1);
    }
    return row;
}

} // namespace FormBoxes
