#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <memory>

class QSqlQuery;

// The baseline of a window line: a plain window of the same widgets as one of
// the program's windows (the same boxes, check boxes, lists, labels, buttons
// and menus, at the same places), with none of the program behind them. Taken
// once from a real window; each build() makes the widgets again, as opening
// the window does, and fill() writes a record read with plain SQL into the
// boxes named by its fields.
class BareWindow
{
public:
    static BareWindow of(const QWidget &window);

    // A new plain window, shown (not yet painted: run the event loop).
    std::unique_ptr<QWidget> build() const;
    // The record's values into the boxes and check boxes named by its columns
    // (`window` made by build()).
    static void fill(QWidget &window, const QSqlQuery &record);
    // The list or table of the window shows `rows` lines of `columns` texts.
    static void showRows(QWidget &window, const QList<QStringList> &rows);

    int widgetCount() const { return int(m_widgets.size()); }

private:
    enum class Kind { LineEdit, CheckBox, ComboBox, Label, Button, List, Table, TextEdit, TabBar };
    struct Widget
    {
        Kind kind = Kind::Label;
        QString name;
        QString text; // a tab bar's captions joined by newlines
        QRect geometry;
        bool visible = true; // false on a tab page not shown
    };
    QList<Widget> m_widgets;
    QList<QPair<QString, QStringList>> m_menus; // title, action texts
    QSize m_size;
    QString m_title;
};
