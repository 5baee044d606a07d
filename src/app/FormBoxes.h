#pragma once

#include <QList>
#include <QString>

class DateBox;
class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The boxes the record windows are built of; a box's object name is the
// field it shows, so the form binds it by name. They take the font of the
// window they stand on.
namespace FormBoxes {

// A one-line box, `width` pixels wide (0: as the layout gives).
QLineEdit *lineBox(QWidget *parent, const QString &name, int width = 0);
// A box for a short date.
DateBox *dateBox(QWidget *parent, const QString &name);
QLabel *caption(QWidget *parent, const QString &text);
// A box of several lines; Tab leaves it, as in every other box.
QPlainTextEdit *textArea(QWidget *parent, const QString &name);
QCheckBox *checkBox(QWidget *parent, const QString &caption, const QString &name);

// Widgets side by side, `spacing` pixels apart. Boxes without a fixed width
// share the row; captions, buttons and fixed boxes keep their size. Packed
// keeps them to the left, leaving the rest of the row empty.
enum class RowEnd { Spread, Packed };
QWidget *row(QWidget *parent, const QList<QWidget *> &widgets, int spacing = 3, RowEnd end = RowEnd::Spread);

// The grid of a record window: rows of two captioned boxes in the columns
// caption, box, caption, box, the box columns taking the width left in the
// proportion 3 to 2.
class CaptionGrid
{
public:
    CaptionGrid(int columnSpacing, int rowSpacing);

    // The layout, for the window to place (and for a cell of its own).
    QGridLayout *layout() const { return m_grid; }
    // The next row: the widgets from column 0 on, nullptr leaving a cell
    // empty; the last one spans `lastSpan` columns. The row's number.
    int addRow(const QList<QWidget *> &cells, int lastSpan = 1);

private:
    QGridLayout *m_grid;
    int m_rows = 0;
};

// The row of push buttons under a dialog ("Zapisz", "Anuluj", ...), built the
// one way every dialog builds it: the buttons in the order they are added,
// the spacing of the layout the row is placed in, and the gap on the side
// the place says. A button's object name is `name`, else its caption. The
// window connects the buttons and places the layout.
class ButtonRow
{
public:
    enum class Place {
        End, // after a gap, at the row's end (the usual)
        Start, // at the row's start, the gap after them
        Spread, // no gap: the buttons share the row's width
    };

    explicit ButtonRow(QWidget *parent, Place place = Place::End);

    QPushButton *add(const QString &caption, const QString &name = {});
    // The button drawn as the dialog's default.
    QPushButton *addDefault(const QString &caption, const QString &name = {});
    QPushButton *addSave(const QString &name = {}); // "Zapisz"
    QPushButton *addCancel(const QString &name = {}); // "Anuluj": Escape presses it (DialogKeys)
    // A button apart from the others, on the other side of the gap ("Zakończ"
    // at the start of a row that ends in "Zapisz", "Anuluj").
    QPushButton *addApart(const QString &caption, const QString &name = {});

    QHBoxLayout *layout() const { return m_layout; }

private:
    QPushButton *make(const QString &caption, const QString &name) const;

    QWidget *m_parent = nullptr;
    QHBoxLayout *m_layout = nullptr;
    Place m_place = Place::End;
    int m_apart = 0; // the buttons apart, before the gap
};

// A text box that takes no typing looks so: its ground is the window's, as a
// read-only box of the system's own dialogs is, instead of the white of a box
// that waits for typing. The box's own colours come back when it opens again.
// (The box's setReadOnly is the caller's.)
void showReadOnly(QWidget *box, bool readOnly);

} // namespace FormBoxes
