#pragma once

#include "patients/PatientPrintout.h"

#include <QDialog>

class Program;
class QCheckBox;
class QPushButton;

// "Druk informacji o pacjencie": the level of the card printout, then
// "Drukuj" prints the patient on the card as it is displayed.
class DrukOpisu : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("helpPage", "wydruki")

public:
    explicit DrukOpisu(Program &program);

    // Centred, "Średni" checked.
    void open();
    // "Drukuj": the first checked level, then the window closes.
    void print();

    QCheckBox *levelBox(PatientPrintout::Level level) const;
    QPushButton *printButton() const { return m_print; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void levelClicked(QCheckBox *clicked);

    Program &m_program;
    QList<QCheckBox *> m_levels;
    QPushButton *m_print;
    QPushButton *m_cancel;
};
