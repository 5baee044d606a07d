#include "app/SaveNotice.h"

#include "app/BoundForm.h"

#include <QEvent>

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
    window->installEventFilter(this);
    hide();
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
    if (!text.isEmpty()) {
        place();
        raise();
    }
}

bool SaveNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        place();
    return QLabel::eventFilter(watched, event);
}

void SaveNotice::place()
{
    const QWidget *window = parentWidget();
    const int height = heightForWidth(window->width());
    setGeometry(0, window->height() - height, window->width(), height);
}
