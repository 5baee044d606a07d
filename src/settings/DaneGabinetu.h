#pragma once

#include <QWidget>

class Program;
class QLineEdit;

// "Dane gabinetu": the practice's name lines, address and NIP printed at the
// head of every printout and on the envelopes (app/PracticeDetails.h). For
// the administrator only; each box is named after its settings key.
class DaneGabinetu : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "ustawienia")

public:
    explicit DaneGabinetu(Program &program, QWidget *parent = nullptr);

    QLineEdit *box(const QString &key) const;

public slots:
    // Shows the stored values; an open window comes to the front as it is.
    void open();

private:
    void save();

    Program &m_program;
    QList<QLineEdit *> m_boxes;
};
