#include "app/StatusPanels.h"

#include "app/Clock.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "app/Twips.h"
#include "app/AccessLevel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

StatusPanels::StatusPanels(Program &program, QMainWindow *window)
    : QObject(window), m_program(program), m_clock(new QTimer(this))
{
    QStatusBar *bar = window->statusBar();
    bar->setSizeGripEnabled(false);
    // Six panels share the width of a fixed window: the small type of a status bar keeps every text whole.
    QFont small = bar->font();
    small.setPointSizeF(8);
    bar->setFont(small);
    // Panels 3 and 4 give way first when a long name fills the bar: they may shrink to nothing.
    const int leastWidths[] = {twipsToPixels(1000), twipsToPixels(600), 1, 1, 0, 0};
    // One row of its own: the bar's own spacer would take a share of the free width.
    auto *row = new QWidget(bar);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The program's warning (a stale backup) stands before the panels, only while there is one.
    m_notice = new QLabel(row);
    m_notice->setObjectName(QStringLiteral("statusNotice"));
    m_notice->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setStyleSheet(QStringLiteral("color: #a00000"));
    m_notice->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    layout->addWidget(m_notice);
    bar->addPermanentWidget(row, 1);
    for (int number = 1; number <= 6; ++number) {
        auto *panel = new QLabel(row);
        panel->setObjectName(QStringLiteral("statusPanel%1").arg(number));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setMinimumWidth(leastWidths[number - 1]);
        const bool sharesWidth = number == 3 || number == 4;
        panel->setSizePolicy(sharesWidth ? QSizePolicy::Expanding : QSizePolicy::Minimum, QSizePolicy::Preferred);
        layout->addWidget(panel);
        m_panels << panel;
    }

    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &StatusPanels::showClock);
    connect(&m_program, &Program::loggedIn, this, &StatusPanels::showUser);
    connect(&m_program, &Program::statusNoticeChanged, this, &StatusPanels::showNotice);
    showNotice();
    window->installEventFilter(this);
    showClock();
    showUser();
    showCount(0);
    showPosition(0);
}

QLabel *StatusPanels::panel(int number) const
{
    return number >= 1 && number <= m_panels.size() ? m_panels.at(number - 1) : nullptr;
}

void StatusPanels::setText(int number, const QString &text)
{
    m_panels.at(number - 1)->setText(text);
}

void StatusPanels::showCount(int count)
{
    setText(5, QStringLiteral("Ilość pozycji:") + QString::number(count));
}

void StatusPanels::showPosition(int number)
{
    setText(6, QStringLiteral("Bieżąca pozycja:") + (number > 0 ? QString::number(number) : QString()));
}

void StatusPanels::showNotice()
{
    m_notice->setText(m_program.statusNotice());
    m_notice->setVisible(!m_program.statusNotice().isEmpty());
}

void StatusPanels::showUser()
{
    setText(3, QStringLiteral("Użytkownik: ") + m_program.CurrentUser);
    setText(4, QStringLiteral("Uprawnienia: ") + AccessLevel::name(m_program.CurrentLevel));
}

void StatusPanels::showClock()
{
    const QDateTime now = m_program.clock().now();
    setText(1, ShortDate::format(now.date()));
    setText(2, ShortDate::formatTime(now.time()));
}

bool StatusPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        showClock();
        showUser();
        m_clock->start();
    } else if (event->type() == QEvent::Hide) {
        m_clock->stop();
    }
    return QObject::eventFilter(watched, event);
}
