#pragma once

#include <QWidget>

class BoundForm;
class QLabel;
class QToolButton;
class RecordSet;

enum class RecordStep { First, Previous, Next, Last };

// The record navigator bar of every window that shows one record at a time:
// first, previous, a caption (or a box of the window) in the middle, next,
// last. It only asks for moves; moveRecord() and moveBoundRecord() make them.
class RecordNavigator : public QWidget
{
    Q_OBJECT

public:
    enum class Centre { Caption, Nothing };
    explicit RecordNavigator(QWidget *parent = nullptr, Centre centre = Centre::Caption);

    // The caption names the current record (a dictionary entry, a user).
    void setCaption(const QString &caption);
    QString caption() const;
    // Puts `widget` between "previous" and "next" in place of the caption
    // (the patient card's number box).
    void setCentreWidget(QWidget *widget);
    QToolButton *button(RecordStep step) const;

signals:
    void moveRequested(RecordStep step);

private:
    QToolButton *addButton(RecordStep step, const QString &objectName, const QString &text, const QString &tip);
    QLabel *m_caption;
    QToolButton *m_buttons[4] = {};
};

// Moves `records` one step; a move past either end stays on the end record,
// as the bar never leaves the records. False when there is no record to move
// to (no set, or an empty one).
bool moveRecord(RecordSet *records, RecordStep step);

// The same for the record of a bound form, which first saves what was changed
// on the record it leaves (BoundForm::saveIfChanged). The caller shows the
// record it lands on.
bool moveBoundRecord(BoundForm &form, RecordStep step);
