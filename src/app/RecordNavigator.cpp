/*
 * Draws the paging bar of a record window and carries out the paging. The bar itself touches no
 * records: a click only emits moveRequested(), and the window answers it, for which moveRecord()
 * and moveBoundRecord() do the moving.
 */
#include "app/RecordNavigator.h"

#include "app/BoundForm.h"
#include "store/RecordSet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

RecordNavigator::RecordNavigator(QWidget *parent, Centre centre) : QWidget(parent), m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("navigator"));
    m_caption->setObjectName(QStringLiteral("navigatorCaption"));
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    // A caption containing "<" or "&" is shown as written, not read as markup.
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setVisible(centre == Centre::Caption);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(addButton(RecordStep::First, QStringLiteral("firstButton"), QStringLiteral("|◀"),
                             QStringLiteral("Pierwsza pozycja")));
    row->addWidget(addButton(RecordStep::Previous, QStringLiteral("previousButton"), QStringLiteral("◀"),
                             QStringLiteral("Poprzednia pozycja")));
    row->addWidget(m_caption, 1);
    row->addWidget(addButton(RecordStep::Next, QStringLiteral("nextButton"), QStringLiteral("▶"),
                             QStringLiteral("Następna pozycja")));
    row->addWidget(addButton(RecordStep::Last, QStringLiteral("lastButton"), QStringLiteral("▶|"),
                             QStringLiteral("Ostatnia pozycja")));
}

QToolButton *RecordNavigator::addButton(RecordStep step, const QString &objectName, const QString &text,
                                        const QString &tip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    // The record's boxes keep the focus, so leaving one does not depend on the bar.
    button->setFocusPolicy(Qt::NoFocus);
    button->setText(text);
    button->setToolTip(tip);
    connect(button, &QToolButton::clicked, this, [this, step] { emit moveRequested(step); });
    // The step's number is the index, so each RecordStep value must fit the array.
    m_buttons[int(step)] = button;
    return button;
}

QToolButton *RecordNavigator::button(RecordStep step) const
{
    return m_buttons[int(step)];
}

void RecordNavigator::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString RecordNavigator::caption() const
{
    return m_caption->text();
}

void RecordNavigator::setCentreWidget(QWidget *widget)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    // A hidden caption keeps its place in the row and so marks the centre: it stands at index 2,
    // the widget goes in there, and the caption moves to 3.
    row->insertWidget(row->indexOf(m_caption), widget, 1);
    m_caption->hide();
}

bool moveRecord(RecordSet *records, RecordStep step)
{
    if (!records || records->isEmpty())
        return false;
    switch (step) {
    case RecordStep::First:
        return records->moveFirst();
    case RecordStep::Last:
        return records->moveLast();
    case RecordStep::Previous:
        // When there is no step back to take, the set is put on its first record, so it does not
        // stay before the start; Next does the same with the last.
        return records->movePrevious() || records->moveFirst();
    case RecordStep::Next:
        return records->moveNext() || records->moveLast();
    }
    return false;
}

bool moveBoundRecord(BoundForm &form, RecordStep step)
{
    RecordSet *records = form.recordSet();
    // Checked before saving too, so an empty set is never asked to save.
    if (!records || records->isEmpty())
        return false;
    // Saved first, because after the move the set stands on another record.
    form.saveIfChanged();
    return moveRecord(records, step);
}
