#pragma once

#include "dictionaries/DictionaryWindow.h"

class Program;

// Diseases with their statistical number. "Wstaw" appends the disease (never
// its number) to the patient's past diseases.
class BazaChor : public DictionaryWindow
{
    Q_OBJECT

public:
    explicit BazaChor(Program &program);

    void insertEntry(); // "Wstaw"
    void addEntry();    // "Dopisz"
    void changeEntry(); // "Zmień": the statistical number

protected:
    void enterPressed() override { insertEntry(); }
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
