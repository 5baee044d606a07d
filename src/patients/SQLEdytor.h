#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class Criterion;
class PatientSearchTarget;
class Program;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Zaawansowane wyszukiwanie": up to eleven fields searched at once, joined by
// "lub" (or) or "i" (and). "Szukaj" runs CriteriaSearch on the card set with
// setTarget() and brings the card to the front; the window stays open.
class SQLEdytor : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "wyszukiwanie")

public:
    explicit SQLEdytor(Program &program, QWidget *parent = nullptr);

    // The card searched by "Szukaj"; without one "Szukaj" does nothing.
    void setTarget(PatientSearchTarget *target) { m_target = target; }
    // "&Zaawansowane" of the card: searches `card`, shown and brought to the front.
    void showFor(PatientSearchTarget *card);

    // The searched fields in box order, "Nazwisko" ... "choroby"; each box's
    // objectName is its field.

    // The criterion of the boxes as they are now; empty when every box is empty.
    Criterion criteria() const;

    // "Szukaj": with every box empty nothing is searched.
    void search();

protected:
    void showEvent(QShowEvent *event) override;

private:
    Program &m_program;
    PatientSearchTarget *m_target = nullptr;
    QList<QLineEdit *> m_boxes;
    QCheckBox *m_or;
    QCheckBox *m_and;
    bool m_centred = false; // once, when the window is first shown
};
