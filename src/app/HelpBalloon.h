#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAbstractButton;
class QFrame;
class QLabel;
class QTimer;
class QWidget;

// The small light yellow balloon that explains a picture button: shown just
// below the button once the pointer rests on it, hidden when the pointer leaves
// the button or a watched button is pressed. One per window (its own balloon,
// timer and texts); the balloon is a child of that window.
class HelpBalloon : public QObject
{
    Q_OBJECT

public:
    explicit HelpBalloon(QWidget *window);

    // Watches `control`; `text` is asked each time the balloon is about to show,
    // so it may follow state (the find-next button's last search).
    void attach(QWidget *control, std::function<QString()> text);
    void attach(QWidget *control, const QString &text);

    // Hides the balloon and forgets a pending show (a tab change, a button press).
    void hide();

    bool isShown() const;
    // The balloon box and its label, for placement and tests.
    QFrame *balloon() const { return m_balloon; }
    QLabel *label() const { return m_label; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pointerEntered(QWidget *control);
    void showBalloon();

    QWidget *m_window;
    QFrame *m_balloon;
    QLabel *m_label;
    QTimer *m_timer;
    QPointer<QWidget> m_watched;
    QHash<QWidget *, std::function<QString()>> m_texts;
};
