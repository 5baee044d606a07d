/*
 * Lays out a row of four buttons around a sunken caption and turns their clicks into signals. It
 * holds no record position of its own: whoever connects to the signals does the moving and then
 * sets the caption to match.
 */
#include "dictionaries/RecordNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

RecordNavigator::RecordNavigator(QWidget *parent) : QWidget(parent), m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("navigator"));
    m_caption->setObjectName(QStringLiteral("navigatorCaption"));
    m_caption->setFrameShape(QFrame::Panel);
    m_caption->setFrameShadow(QFrame::Sunken);
    // Entries are free text, and QLabel would otherwise detect markup in them; plain text shows
    // characters such as "<" literally.
    m_caption->setTextFormat(Qt::PlainText);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QToolButton *first = addButton(QStringLiteral("firstButton"), Qt::NoArrow, QStringLiteral("|◀"));
    QToolButton *previous = addButton(QStringLiteral("previousButton"), Qt::LeftArrow, {});
    row->addWidget(first);
    row->addWidget(previous);
    // The caption alone has a stretch factor, so it takes the spare width and the buttons stay at
    // the ends.
    row->addWidget(m_caption, 1);
    QToolButton *next = addButton(QStringLiteral("nextButton"), Qt::RightArrow, {});
    QToolButton *last = addButton(QStringLiteral("lastButton"), Qt::NoArrow, QStringLiteral("▶|"));
    row->addWidget(next);
    row->addWidget(last);

    connect(first, &QToolButton::clicked, this, &RecordNavigator::firstRequested);
    connect(previous, &QToolButton::clicked, this, &RecordNavigator::previousRequested);
    connect(next, &QToolButton::clicked, this, &RecordNavigator::nextRequested);
    connect(last, &QToolButton::clicked, this, &RecordNavigator::lastRequested);
}

QToolButton *RecordNavigator::addButton(const QString &objectName, Qt::ArrowType arrow, const QString &text)
{
    auto *button = new QToolButton(this);
    button->setObjectName(objectName);
    // Clicking or tabbing never moves the focus to these buttons, so a search box keeps it while
    // the user steps through records.
    button->setFocusPolicy(Qt::NoFocus);
    if (arrow != Qt::NoArrow)
        button->setArrowType(arrow);
    else
        button->setText(text);
    return button;
}

void RecordNavigator::setCaption(const QString &caption)
{
    m_caption->setText(caption);
}

QString RecordNavigator::caption() const
{
    return m_caption->text();
}
