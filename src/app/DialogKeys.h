#pragma once

#include <QObject>

class QWidget;

// The keys people press in the program's windows, answered as a dialog of the
// system answers them (Program installs it on every window it makes):
//
// 1. Escape in a dialog does what its "Anuluj" does: that button is pressed.
//    A dialog without one closes, as its close button closes it. A dialog is
//    a window of the kind Dialog or Tool, one with an "Anuluj" button, or one
//    whose class says so with Q_CLASSINFO("escapeCloses", "yes") (the help).
//    Record windows (the card, the visit window) ignore Escape.
// 2. Enter or Return on a focused push or tool button presses it, in every
//    window.
//
// Both only when the key reached the window unused: a control that takes the
// key itself (an open list, a completion) keeps it. A QDialog answers both by
// itself and is left alone.
class DialogKeys : public QObject
{
    Q_OBJECT

public:
    static void install(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DialogKeys(QWidget *window);
};
