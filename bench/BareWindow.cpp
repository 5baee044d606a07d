/*
 * Records the widgets of a live window and builds plain Qt windows from that record, for plain SQL
 * results to be shown in. of() flattens the widget tree into a list with positions relative to the
 * window, and build() makes each entry a direct child of a new window. fill() and showRows()
 * accept only windows from build(), because they cast to the types it creates. build() leaves the
 * record unchanged, so one BareWindow can produce any number of windows.
 */
#include "BareWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>

namespace {

// A bare window knows its boxes by name, as a form knows its bound controls:
// filling it costs a look-up per field, not a search through its children.
class ShownWindow : public QWidget
{
public:
    // Holds the first widget made for each name. The window owns the widgets as their parent, so
    // the pointers last as long as it does.
    QHash<QString, QWidget *> byName;
};

} // namespace

// The search takes in all descendants, and the first matching test below decides the kind.
// Subclasses must be tested before their base: a QCheckBox is also a QAbstractButton and would
// otherwise be recorded as a button.
BareWindow BareWindow::of(const QWidget &window)
{
    BareWindow bare;
    bare.m_size = window.size();
    bare.m_title = window.windowTitle();
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        Kind kind;
        QString text;
        // An editable combo box has a line edit as its child. It is passed over here, since the
        // QComboBox entry already stands for both.
        if (qobject_cast<const QLineEdit *>(child) && !qobject_cast<const QComboBox *>(child->parentWidget())) {
            kind = Kind::LineEdit;
        } else if (const auto *box = qobject_cast<const QCheckBox *>(child)) {
            kind = Kind::CheckBox;
            text = box->text();
        } else if (qobject_cast<const QComboBox *>(child)) {
            kind = Kind::ComboBox;
        } else if (const auto *label = qobject_cast<const QLabel *>(child)) {
            kind = Kind::Label;
            text = label->text();
        } else if (const auto *button = qobject_cast<const QAbstractButton *>(child)) {
            // Whatever button is not a check box ends here, radio and tool buttons included, and
            // comes back from build() as a push button.
            kind = Kind::Button;
            text = button->text();
        } else if (qobject_cast<const QTableView *>(child)) {
            kind = Kind::Table;
        } else if (qobject_cast<const QListView *>(child)) {
            kind = Kind::List;
        } else if (qobject_cast<const QTextEdit *>(child) || qobject_cast<const QPlainTextEdit *>(child)) {
            kind = Kind::TextEdit;
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(child)) {
            kind = Kind::TabBar;
            QStringList captions;
            for (int i = 0; i < tabs->count(); ++i)
                captions << tabs->tabText(i);
            text = captions.join(QLatin1Char('\n'));
        } else {
            // Frames, group boxes and other containers get no entry, but their children are still
            // visited by the recursive search.
            continue;
        }
        // mapTo() adds up the offsets of the parents: a box at (10, 5) in a group at (100, 50) of
        // the window is recorded at (110, 55). isVisibleTo() tells whether the child would show
        // along with the window, so the answer holds even while the window itself is hidden.
        bare.m_widgets << Widget{kind, child->objectName(), text, QRect(child->mapTo(&window, QPoint()), child->size()),
                                 child->isVisibleTo(&window)};
    }
    if (const auto *main = qobject_cast<const QMainWindow *>(&window); main && main->menuBar()) {
        // One level of each menu is recorded: a submenu leaves just its title, and a separator an
        // action with empty text.
        for (QAction *menu : main->menuBar()->actions()) {
            QStringList actions;
            if (menu->menu()) {
                for (QAction *action : menu->menu()->actions())
                    actions << action->text();
            }
            bare.m_menus << qMakePair(menu->text(), actions);
        }
    }
    return bare;
}

std::unique_ptr<QWidget> BareWindow::build() const
{
    auto window = std::make_unique<ShownWindow>();
    window->setWindowTitle(m_title);
    window->resize(m_size);
    if (!m_menus.isEmpty()) {
        auto *bar = new QMenuBar(window.get());
        for (const auto &[title, actions] : m_menus) {
            QMenu *menu = bar->addMenu(title);
            for (const QString &action : actions)
                menu->addAction(action);
        }
    }
    for (const Widget &w : m_widgets) {
        // Each Kind has a case below, so `made` is set when the switch ends. A new Kind needs its
        // own case, or the calls after the switch would go through a null pointer.
        QWidget *made = nullptr;
        switch (w.kind) {
        case Kind::LineEdit: made = new QLineEdit(window.get()); break;
        case Kind::CheckBox: made = new QCheckBox(w.text, window.get()); break;
        case Kind::ComboBox: made = new QComboBox(window.get()); break;
        case Kind::Label: made = new QLabel(w.text, window.get()); break;
        case Kind::Button: made = new QPushButton(w.text, window.get()); break;
        case Kind::TextEdit: made = new QTextEdit(window.get()); break;
        case Kind::TabBar: {
            auto *tabs = new QTabBar(window.get());
            for (const QString &caption : w.text.split(QLatin1Char('\n')))
                tabs->addTab(caption);
            made = tabs;
            break;
        }
        case Kind::List: {
            auto *list = new QListView(window.get());
            list->setUniformItemSizes(true);
            // The view is the model's parent, so both are deleted together. showRows() casts to
            // this model type; a window given another model must not be passed to it.
            list->setModel(new QStandardItemModel(list));
            made = list;
            break;
        }
        case Kind::Table: {
            auto *table = new QTableView(window.get());
            table->setModel(new QStandardItemModel(table));
            made = table;
            break;
        }
        }
        made->setObjectName(w.name);
        made->setGeometry(w.geometry);
        // When two widgets share a name, fill() reaches only the first; both keep the object name.
        if (!w.name.isEmpty() && !window->byName.contains(w.name))
            window->byName.insert(w.name, made);
        // Showing the window shows its children too, except those hidden explicitly beforehand.
        if (!w.visible)
            made->hide();
    }
    // Comes after the children are made, because a child added to a window already shown stays
    // invisible until its own show().
    window->show();
    return window;
}

// The query must stand on a row, so the caller calls next() first. The boxes are found by exact
// column name.
void BareWindow::fill(QWidget &window, const QSqlQuery &record)
{
    const auto &byName = static_cast<ShownWindow &>(window).byName;
    // A box that shows its value already is left alone, as the program's windows leave it.
    const QSqlRecord columns = record.record();
    for (int i = 0; i < columns.count(); ++i) {
        // A column without a widget gives null, which fails each cast below and is skipped; so is
        // a column whose name belongs to a label or combo box.
        QWidget *widget = byName.value(columns.fieldName(i));
        if (auto *box = qobject_cast<QLineEdit *>(widget)) {
            // An SQL NULL becomes an empty text, so a value left by the previous record is
            // cleared.
            const QString text = record.value(i).toString();
            if (box->text() != text)
                box->setText(text);
        } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
            // For a text value, toBool() gives false for an empty text, "0" and "false", and true
            // for others; NULL gives false.
            check->setChecked(record.value(i).toBool());
        } else if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
            const QString text = record.value(i).toString();
            if (edit->toPlainText() != text)
                edit->setPlainText(text);
        }
    }
}

// Writes into the window's table, or into its list when it has no table; with neither it does
// nothing.
void BareWindow::showRows(QWidget &window, const QList<QStringList> &rows)
{
    QAbstractItemView *view = window.findChild<QTableView *>(QString(), Qt::FindDirectChildrenOnly);
    if (!view)
        view = window.findChild<QListView *>(QString(), Qt::FindDirectChildrenOnly);
    if (!view)
        return;
    auto *model = static_cast<QStandardItemModel *>(view->model());
    // Rows the table has already take the new texts in place, as a view over
    // a model that moves keeps its lines; only a change of shape resets it.
    const int columns = rows.isEmpty() ? 0 : int(rows.first().size());
    // With 16 rows of 2 texts shown, another 16 by 2 are written in place, while 3 by 2 rebuild
    // the model. The width is taken from the first row, so the rows should be equally long.
    if (model->rowCount() == rows.size() && model->columnCount() == columns) {
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < columns; ++c) {
                QStandardItem *item = model->item(r, c);
                // Unchanged texts are left alone, since setText() announces a change that the view
                // has to repaint.
                if (item->text() != rows[r].value(c))
                    item->setText(rows[r].value(c));
            }
        }
        return;
    }
    model->clear();
    for (const QStringList &row : rows) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        // The model takes ownership of the items, and the next clear() deletes them.
        model->appendRow(items);
    }
}
