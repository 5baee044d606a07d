#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class Database;
class DictionaryTableModel;
class QLineEdit;
class QTableView;
class RecordNavigator;
class RecordSet;

// The list of a dictionary window with its navigator bar and the value shown
// beside it, bound to one table. The current record is the one the bar's
// caption (the current entry) names and the list highlights.
class DictionaryList : public QWidget
{
    Q_OBJECT

public:
    struct Column {
        QString field;
        int widthTwips;
    };
    struct Shape {
        QString entryField;   // named by the bar's caption: "Haslo", or "Nazwisko"
        QString valueField;   // shown beside the bar; empty for none
        bool valueFramed = true;
        QList<Column> columns;
    };
    static constexpr int RowHeightTwips = 330;

    explicit DictionaryList(const Shape &shape, QWidget *parent = nullptr);
    ~DictionaryList() override;

    // Binds the list to `table` of `database` and reads it; the first record
    // becomes current. With no database or no such table the list is empty
    // and stays so (false).
    bool bind(std::unique_ptr<Database> database, const QString &table);
    // Another table of the same database (the doses after the drugs).
    bool setTable(const QString &table);
    // Lets go of the database.
    void release();

    Database *database() const { return m_database.get(); }
    // The current record, or nullptr when nothing is bound.
    RecordSet *records() const { return m_records.get(); }
    QString table() const { return m_table; }
    bool isBound() const { return m_records != nullptr; }

    // Reads the table again; the first record (or, with `atLast`, the last
    // one, where an appended record lands) becomes current.
    void reread(bool atLast = false);

    // Text of the entry field / value field of the current record; empty
    // without one.
    QString currentEntry() const;
    QString currentValue() const;
    bool hasCurrent() const;

    enum class Search { Found, NoMatch, Failed };
    // The first record whose `field` begins with `text` (letter case ignored,
    // the text a literal) becomes current; otherwise the current one stays.
    Search findPrefix(const QString &field, const QString &text);

    // Column widths and row height as the window's shape says.
    void applyGeometry();
    // Shows the current record on the bar, in the value box and in the list.
    void showCurrent();

    QTableView *view() const { return m_view; }
    RecordNavigator *navigator() const { return m_navigator; }
    QLineEdit *valueBox() const { return m_valueBox; }

signals:
    void currentChanged();

private:
    void moveToRow(int row);
    bool openSets(const QString &table);

    Shape m_shape;
    std::unique_ptr<Database> m_database;
    QString m_table;
    std::unique_ptr<RecordSet> m_records; // the current record; edits go through it
    std::unique_ptr<RecordSet> m_rows;    // the list's own reading
    DictionaryTableModel *m_model;
    RecordNavigator *m_navigator;
    QLineEdit *m_valueBox = nullptr;
    QTableView *m_view;
    bool m_showing = false;
};
