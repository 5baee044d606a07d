#include "BareWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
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
#include <QTableView>
#include <QTextEdit>

BareWindow BareWindow::of(const QWidget &window)
{
    BareWindow bare;
    bare.m_size = window.size();
    bare.m_title = window.windowTitle();
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        Kind kind;
        QString text;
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
            kind = Kind::Button;
            text = button->text();
        } else if (qobject_cast<const QTableView *>(child)) {
            kind = Kind::Table;
        } else if (qobject_cast<const QListView *>(child)) {
            kind = Kind::List;
        } else if (qobject_cast<const QTextEdit *>(child) || qobject_cast<const QPlainTextEdit *>(child)) {
            kind = Kind::TextEdit;
        } else {
            continue;
        }
        bare.m_widgets << Widget{kind, child->objectName(), text, QRect(child->mapTo(&window, QPoint()), child->size())};
    }
    if (const auto *main = qobject_cast<const QMainWindow *>(&window); main && main->menuBar()) {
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
    auto window = std::make_unique<QWidget>();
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
        QWidget *made = nullptr;
        switch (w.kind) {
        case Kind::LineEdit: made = new QLineEdit(window.get()); break;
        case Kind::CheckBox: made = new QCheckBox(w.text, window.get()); break;
        case Kind::ComboBox: made = new QComboBox(window.get()); break;
        case Kind::Label: made = new QLabel(w.text, window.get()); break;
        case Kind::Button: made = new QPushButton(w.text, window.get()); break;
        case Kind::TextEdit: made = new QTextEdit(window.get()); break;
        case Kind::List: {
            auto *list = new QListView(window.get());
            list->setUniformItemSizes(true);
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
    }
    window->show();
    return window;
}

void BareWindow::fill(QWidget &window, const QSqlQuery &record)
{
    const QSqlRecord columns = record.record();
    for (int i = 0; i < columns.count(); ++i) {
        const QString name = columns.fieldName(i);
        if (auto *box = window.findChild<QLineEdit *>(name, Qt::FindDirectChildrenOnly))
            box->setText(record.value(i).toString());
        else if (auto *check = window.findChild<QCheckBox *>(name, Qt::FindDirectChildrenOnly))
            check->setChecked(record.value(i).toBool());
    }
}

void BareWindow::showRows(QWidget &window, const QList<QStringList> &rows)
{
    QAbstractItemView *view = window.findChild<QTableView *>(QString(), Qt::FindDirectChildrenOnly);
    if (!view)
        view = window.findChild<QListView *>(QString(), Qt::FindDirectChildrenOnly);
    if (!view)
        return;
    auto *model = static_cast<QStandardItemModel *>(view->model());
    model->clear();
    for (const QStringList &row : rows) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        model->appendRow(items);
    }
}
