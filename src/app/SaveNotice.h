#pragma once

#include <QLabel>

class BoundForm;
class QStatusBar;

// The notice a window shows while its changes cannot be saved: a strip along
// the bottom edge of the window that takes neither the focus nor a key, so
// the typist goes on typing into the boxes. A window with a status bar (the
// record windows' panels) has it laid over that bar; a main window without
// one gets a status bar of its own, shown only while the notice is. It says
// what BoundForm::failureChanged says and stays until the change is saved.
class SaveNotice : public QLabel
{
    Q_OBJECT

public:
    // Object name "saveNotice"; hidden until a failure is said.
    explicit SaveNotice(QWidget *window);

    // Follows `form`: shown while its saves fail, hidden once they succeed.
    void follow(BoundForm &form);
    // Shows `text`; an empty text hides the notice.
    void say(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QStatusBar *m_bar = nullptr; // the window's own bar, holding only the notice
};
