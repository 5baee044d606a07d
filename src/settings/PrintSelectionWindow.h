#pragma once

#include "settings/PrintSelection.h"

#include <QList>
#include <QWidget>

class Program;
class QCheckBox;
class QLabel;

// A window of check boxes, one per item of a printout, editing the selection
// string of one level. Opening it for a level fills the boxes from that
// level's string; "Zapisz" stores the boxes into the string of the level it
// was last opened for and closes; closing otherwise discards the change.
class PrintSelectionWindow : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "ustawienia")

public:
    // Level 1 "Pełny", 2 "Średni", 3 "Podstawowy". A window already open for
    // that level comes to the front as it is.
    void open(int level);
    int level() const { return m_level; }
    // Box n, counted from 1.
    QCheckBox *box(int n) const { return m_boxes.value(n - 1); }

protected:
    using LevelOf = PrintSelection::Level (*)(int);
    // `columns` holds the number of boxes in each column, left to right.
    PrintSelectionWindow(Program &program, const QString &printout, const QStringList &items,
                         const QList<int> &columns, LevelOf levelOf);

private:
    void save();

    Program &m_program;
    QString m_printout;
    LevelOf m_levelOf;
    QLabel *m_levelLabel;
    QList<QCheckBox *> m_boxes;
    int m_level = 1;
};

// "Konfiguracja wydruków" of the patient card printout: 31 items in three columns.
class KonfPrint : public PrintSelectionWindow
{
    Q_OBJECT

public:
    explicit KonfPrint(Program &program);
};

// "Konfiguracja wydruków" of the visit printouts: 12 items in two columns.
class KonfPrintW : public PrintSelectionWindow
{
    Q_OBJECT

public:
    explicit KonfPrintW(Program &program);
};
