/*
 * Shows a text balloon under a control while the pointer is on it. attach() stores a text function
 * per control and installs the event filter; an Enter event starts a short timer through
 * pointerEntered(), and its timeout runs showBalloon(), which asks for the text, then sizes and
 * places the balloon. hide() undoes either stage, stopping the timer and clearing m_watched, the
 * control being waited on or explained.
 */
#include "app/HelpBalloon.h"

#include "app/Twips.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

const QColor balloonBackground(255, 255, 192);
const QColor balloonText(0, 0, 64);
// The balloon is its label plus 50 twips each way.
constexpr int balloonPadding = twipsToPixels(50);

} // namespace

HelpBalloon::HelpBalloon(QWidget *window)
    : QObject(window), m_window(window), m_balloon(new QFrame(window)), m_label(new QLabel(m_balloon)),
      m_timer(new QTimer(this))
{
    m_balloon->setObjectName(QStringLiteral("HelpBalloon"));
    m_balloon->setFrameShape(QFrame::NoFrame);
    m_balloon->setAutoFillBackground(true);
    // The balloon never takes the pointer from the control it explains.
    m_balloon->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette background = m_balloon->palette();
    background.setColor(QPalette::Window, balloonBackground);
    m_balloon->setPalette(background);

    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, balloonText);
    m_label->setPalette(text);
    m_label->move(balloonPadding / 2, balloonPadding / 2);
    // Hidden explicitly, or the balloon would appear together with the window as its child.
    m_balloon->hide();

    m_timer->setInterval(1);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &HelpBalloon::showBalloon);
}

void HelpBalloon::attach(QWidget *control, std::function<QString()> text)
{
    if (!control)
        return;
    // Attaching a control again only replaces its text; a second round of connections would call
    // hide() twice for each press.
    if (!m_texts.contains(control)) {
        control->installEventFilter(this);
        // A press by keyboard hides the balloon as a click does.
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            connect(button, &QAbstractButton::pressed, this, &HelpBalloon::hide);
        connect(control, &QObject::destroyed, this, [this, control] {
            m_texts.remove(control);
            // The QPointer is already null when the watched widget emits destroyed, so a balloon
            // left without its control goes away.
            if (m_watched.isNull())
                hide();
        });
    }
    m_texts.insert(control, std::move(text));
}

void HelpBalloon::attach(QWidget *control, const QString &text)
{
    attach(control, [text] { return text; });
}

void HelpBalloon::hide()
{
    m_timer->stop();
    m_watched.clear();
    m_balloon->hide();
}

bool HelpBalloon::isShown() const
{
    // Tests isHidden(), not isVisible(), so the answer does not change when the window itself is
    // hidden.
    return !m_balloon->isHidden();
}

// The pointer's resting is followed by entering and leaving the control, which
// is what capturing the mouse for the control served to notice.
bool HelpBalloon::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (control && m_texts.contains(control)) {
        switch (event->type()) {
        case QEvent::Enter:
            pointerEntered(control);
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Hide:
            hide();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the control still receives its events.
    return QObject::eventFilter(watched, event);
}

void HelpBalloon::pointerEntered(QWidget *control)
{
    if (isShown())
        return;
    m_watched = control;
    m_timer->start();
}

void HelpBalloon::showBalloon()
{
    if (m_watched.isNull() || !m_texts.contains(m_watched.data()))
        return;
    QWidget *control = m_watched.data();
    m_label->setText(m_texts.value(control)());
    m_label->adjustSize();
    m_balloon->resize(m_label->width() + balloonPadding, m_label->height() + balloonPadding);
    // Goes through screen coordinates because the control may sit deeper in the window than the
    // balloon, which is a direct child.
    const QPoint belowControl = control->mapToGlobal(QPoint(0, control->height()));
    m_balloon->move(m_window->mapFromGlobal(belowControl));
    m_balloon->raise();
    m_balloon->show();
}
