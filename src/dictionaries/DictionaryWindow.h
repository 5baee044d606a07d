#pragma once

#include "app/FormBoxes.h"
#include "dictionaries/DictionaryList.h"

#include <QList>
#include <QString>
#include <QWidget>

class Program;
class QLineEdit;
class QPushButton;

// The frame the four dictionary windows share: caption "Dane", a fixed
// window outside the task bar, the search boxes, the list with its navigator
// bar and the row of buttons. Each window adds its own commands.
class DictionaryWindow : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "slowniki")

public:
    // Binds the window to `table` of DataDir + `databaseFile` and shows it
    // without blocking the caller; the list is read and its first record is
    // current. A file or table that does not open leaves the list empty.
    void open(const QString &databaseFile, const QString &table);

    QString databaseFile() const { return m_databaseFile; }
    QString table() const { return m_list->table(); }
    // The bar's caption and the value beside it.
    QString currentEntry() const { return m_list->currentEntry(); }
    QString currentValue() const { return m_list->currentValue(); }

    QLineEdit *firstBox() const { return m_boxes.value(0); }
    QLineEdit *secondBox() const { return m_boxes.value(1); }
    DictionaryList &list() const { return *m_list; }

    static constexpr int WidthTwips = 7875;
    static constexpr int HeightTwips = 6090;

    // What one window shows: its list and one or two search boxes.
    struct Shape {
        DictionaryList::Shape list;
        int searchBoxes = 1;
    };

protected:
    DictionaryWindow(Program &program, const Shape &shape);

    Program &program() const { return m_program; }
    // A button of the bottom row, appended left to right; its objectName is its caption.
    QPushButton *addButton(const QString &caption);

    // Enter in the first search box, after the beep.
    virtual void enterPressed() = 0;
    // Each time the window becomes active, after the list's geometry is set.
    virtual void activated() {}

    // The prefix search of a search box: the first record whose `field`
    // begins with the box's text becomes current.
    DictionaryList::Search searchFrom(QLineEdit *box, const QString &field);
    // "Dopisz": appends a record with these fields (as typed); the list is read
    // again with the new record current. Nothing is added when the first
    // value (the entry's text) is empty or blank. A record the table refuses
    // is taken back and the list stays as it was.
    bool appendEntry(const QList<std::pair<QString, QString>> &values);
    // "Zmień": asks for the new value of `field` of the record shown, preset
    // with its value, and writes it into that record; entries that only look
    // alike (another letter case) are not touched. An empty answer changes
    // nothing. The list is read again.
    void changeCurrentEntry(const QString &field);
    // "Usuń": deletes the record shown. The list is read again.
    void deleteCurrentEntry();

    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    Program &m_program;
    QString m_databaseFile;
    QList<QLineEdit *> m_boxes;
    DictionaryList *m_list;
    QWidget *m_buttonRow;
    FormBoxes::ButtonRow m_buttons;
};
