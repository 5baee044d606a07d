#include "app/StatusPanels.h"

#include "app/Clock.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "app/Twips.h"
#include "app/AccessLevel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

StatusPanels::StatusPanels(Program &program, QMainWindow *window)
    : QObject(window), m_program(program), m_window(window), m_clock(new QTimer(this))
{
    QStatusBar *bar = window->statusBar();
    bar->setSizeGripEnabled(false);
    // Six panels share the width of a fixed window: the small type of a status bar keeps every text whole.
    QFont small = bar->font();
    small.setPointSizeF(8);
    bar->setFont(small);
    // Panels 3 and 4 give way first when a long name fills the bar: they may shrink to nothing.
    const int leastWidths[] = {twipsToPixels(1000), twipsToPixels(600), 1, 1, 0, 0};
    // The bar holds one widget of its own: the bar's own spacer would take a share of the free width.
    auto *lines = new QWidget(bar);
    m_lines = new QVBoxLayout(lines);
    m_lines->setContentsMargins(0, 0, 0, 0);
    m_lines->setSpacing(1);
    // The program's warning (a stale backup) has a line of its own above the panels, only while there is
    // one: beside them it took the user panels' width, and a shortened warning lost its number.
    m_notice = new QLabel(lines);
    m_notice->setObjectName(QStringLiteral("statusNotice"));
    m_notice->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setStyleSheet(QStringLiteral("color: #a00000"));
    QFont bold = small;
    bold.setBold(true);
    m_notice->setFont(bold);
    m_lines->addWidget(m_notice);
    auto *row = new QWidget(lines);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_lines->addWidget(row);
    bar->addPermanentWidget(lines, 1);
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
    const QString notice = m_program.statusNotice();
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    // The bar measures its widgets again only when asked: without it, it kept the height of two lines.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_window->statusBar(), &relayout);
    fitWindow();
}

void StatusPanels::setWindowSize(QSize size)
{
    m_windowSize = size;
    fitWindow();
}

void StatusPanels::fitWindow()
{
    if (!m_windowSize.isValid())
        return;
    // The window grows by the notice's line: the boxes above keep the room they were laid out in.
    const int noticeLine =
        m_program.statusNotice().isEmpty() ? 0 : m_notice->sizeHint().height() + m_lines->spacing();
    m_window->setFixedSize(m_windowSize + QSize(0, noticeLine));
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
