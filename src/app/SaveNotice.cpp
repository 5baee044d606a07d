/*
 * Shows a form's save failures in a label whose place is settled once, in the constructor. A main
 * window without a status bar gets one that holds the label and sizes it; in any other window the
 * label lies over the bottom edge, and an event filter on the window keeps it there. follow()
 * connects the form's signal to say(), which shows or hides the label.
 */
#include "app/SaveNotice.h"

#include "app/BoundForm.h"

#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>

SaveNotice::SaveNotice(QWidget *window) : QLabel(window)
{
    setObjectName(QStringLiteral("saveNotice"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMargin(4);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("background-color: #fff3c4; color: #a00000; border-top: 1px solid #a00000;"));
    hide();
    auto *main = qobject_cast<QMainWindow *>(window);
    // The search has to come first: QMainWindow::statusBar() creates a bar when there is none. A
    // bar the window adds after this point is not noticed.
    if (main && !main->findChild<QStatusBar *>()) {
        m_bar = main->statusBar();
        m_bar->setSizeGripEnabled(false);
        m_bar->addWidget(this, 1);
        m_bar->hide();
        return;
    }
    window->installEventFilter(this);
}

void SaveNotice::follow(BoundForm &form)
{
    connect(&form, &BoundForm::failureChanged, this, &SaveNotice::say);
}

void SaveNotice::say(const QString &text)
{
    // The message boxes' line break is a carriage return.
    setText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    setVisible(!text.isEmpty());
    if (m_bar) {
        m_bar->setVisible(!text.isEmpty());
        return;
    }
    if (!text.isEmpty()) {
        place();
        raise();
    }
}

bool SaveNotice::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden notice can be skipped, because say() places it again when it next has a text.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void SaveNotice::place()
{
    const QWidget *window = parentWidget();
    // The wrapped text sets the height: in a window 400 high, a text needing 40 is put at y = 360.
    const int height = heightForWidth(window->width());
    setGeometry(0, window->height() - height, window->width(), height);
}
