/*
 * Shows one table through two record sets: m_records holds the current record, and m_rows feeds
 * the model as the view asks for rows. The bar, a click on a row and findPrefix() all move
 * m_records, then showCurrent() brings the bar, value box and highlight into line and emits
 * currentChanged. Positions in one set serve as rows of the other, so both are opened and
 * requeried together. The model must let go of m_rows before that set is requeried or destroyed.
 */
#include "dictionaries/DictionaryList.h"

#include "app/Twips.h"

#include "dictionaries/DictionaryTableModel.h"
#include "app/RecordNavigator.h"
#include "store/Database.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Keeps the order of the shape's columns, on which applyGeometry() relies when it sets widths by
// index.
QStringList columnFields(const QList<DictionaryList::Column> &columns)
{
    QStringList fields;
    for (const DictionaryList::Column &column : columns)
        fields << column.field;
    return fields;
}

} // namespace

DictionaryList::DictionaryList(const Shape &shape, QWidget *parent)
    : QWidget(parent), m_shape(shape), m_model(new DictionaryTableModel(columnFields(shape.columns), this)),
      m_navigator(new RecordNavigator(this)), m_view(new QTableView(this))
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addWidget(m_navigator, 3);
    // Without a value field m_valueBox stays null, so its users must test it.
    if (!shape.valueField.isEmpty()) {
        m_valueBox = new QLineEdit(this);
        m_valueBox->setObjectName(QStringLiteral("valueBox"));
        m_valueBox->setReadOnly(true);
        m_valueBox->setFocusPolicy(Qt::NoFocus);
        m_valueBox->setFrame(shape.valueFramed);
        bar->addWidget(m_valueBox, 1);
    }

    m_view->setObjectName(QStringLiteral("list"));
    m_view->setModel(m_model);
    m_view->horizontalHeader()->hide();
    m_view->verticalHeader()->show(); // record selectors
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setFixedWidth(twipsToPixels(195));
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setWordWrap(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(bar);
    layout->addWidget(m_view, 1);

    connect(m_navigator, &RecordNavigator::moveRequested, this, [this](RecordStep step) {
        if (moveRecord(m_records.get(), step))
            showCurrent();
    });
    // Has to follow setModel(), which gives the view a new selection model. The m_showing test
    // ignores the row changes showCurrent() makes itself; without it they would come back as
    // moves.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_showing && current.isValid())
                    moveToRow(current.row());
            });
    applyGeometry();
    showCurrent();
}

DictionaryList::~DictionaryList()
{
    // The model is a child object and is deleted only after the record sets, so it must be
    // detached from m_rows first. This also emits currentChanged a last time.
    release();
}

bool DictionaryList::bind(std::unique_ptr<Database> database, const QString &table)
{
    release();
    m_database = std::move(database);
    return openSets(table);
}

bool DictionaryList::setTable(const QString &table)
{
    return openSets(table);
}

bool DictionaryList::openSets(const QString &table)
{
    // The model is detached before its set goes; otherwise it would be left with a dangling
    // pointer.
    m_model->setRecords(nullptr);
    m_rows.reset();
    m_records.reset();
    m_table = table;
    if (m_database) {
        m_records = m_database->openRecordSet(table, RecordSet::Updatable);
        // The list's own reading is never written through. Opened as an
        // updatable set it reads only the rows the view shows, by key, so
        // the patients' list opens as fast at 100 000 as at 100.
        if (m_records)
            m_rows = m_database->openRecordSet(table, RecordSet::Updatable);
        // Both sets or neither: isBound() and reread() test m_records alone and take m_rows for
        // granted.
        if (!m_rows)
            m_records.reset();
    }
    m_model->setRecords(m_rows.get());
    showCurrent();
    return isBound();
}

// Goes from user to owner: model, record sets, then the database they were opened from. m_table
// keeps its last name.
void DictionaryList::release()
{
    m_model->setRecords(nullptr);
    m_rows.reset();
    m_records.reset();
    m_database.reset();
    showCurrent();
}

void DictionaryList::reread(bool atLast)
{
    if (!m_records)
        return;
    // While detached, the model cannot read rows in the middle of the requery; attaching it again
    // also drops the cached old rows.
    m_model->setRecords(nullptr);
    m_rows->requery();
    m_records->requery();
    if (atLast)
        m_records->moveLast();
    m_model->setRecords(m_rows.get());
    showCurrent();
}

bool DictionaryList::hasCurrent() const
{
    return m_records && m_records->hasCurrent();
}

QString DictionaryList::currentEntry() const
{
    return hasCurrent() ? m_records->text(m_shape.entryField) : QString();
}

QString DictionaryList::currentValue() const
{
    if (m_shape.valueField.isEmpty())
        return {};
    return hasCurrent() ? m_records->text(m_shape.valueField) : QString();
}

DictionaryList::Search DictionaryList::findPrefix(const QString &field, const QString &text)
{
    if (!m_records || !m_database || !m_database->isOpen() || !m_records->hasField(field))
        return Search::Failed;
    // findFirst() returns false both for no match and for an error, so a changed error text is
    // what tells Failed from NoMatch.
    const QString errorBefore = m_records->lastError();
    const bool found = m_records->findFirst(Criterion::beginsWith(field, text));
    if (!found && m_records->lastError() != errorBefore)
        return Search::Failed;
    if (found)
        showCurrent();
    return found ? Search::Found : Search::NoMatch;
}

void DictionaryList::applyGeometry()
{
    for (int i = 0; i < m_shape.columns.size(); ++i)
        m_view->setColumnWidth(i, twipsToPixels(m_shape.columns[i].widthTwips));
    m_view->verticalHeader()->setMinimumSectionSize(1);
    // A twip is 1/1440 inch, so 330 twips come to 22 pixels at 96 dpi.
    m_view->verticalHeader()->setDefaultSectionSize(twipsToPixels(RowHeightTwips));
}

void DictionaryList::showCurrent()
{
    m_showing = true;
    m_navigator->setCaption(currentEntry());
    if (m_valueBox)
        m_valueBox->setText(currentValue());
    if (hasCurrent()) {
        // The position in m_records is used directly as the row, counted from 0.
        const QModelIndex index = m_model->index(m_records->position(), 0);
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    } else {
        m_view->selectionModel()->clearSelection();
    }
    m_showing = false;
    // Sent on every call, even if the record is the same, and after m_showing is cleared, so a
    // listener that selects another row is heeded.
    emit currentChanged();
}

void DictionaryList::moveToRow(int row)
{
    if (!m_records || row < 0 || row >= m_records->recordCount())
        return;
    // move() takes a distance, not a target: from position 4 to row 9 it is move(5). With no
    // current record, moveFirst() gives a start at 0, from where the distance equals the row.
    if (m_records->hasCurrent())
        m_records->move(row - m_records->position());
    else if (m_records->moveFirst())
        m_records->move(row);
    showCurrent();
}
