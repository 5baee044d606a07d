#pragma once

#include "dictionaries/DictionaryWindow.h"

class Program;

// The general dictionary: one text per entry. Serves the card's education,
// allergies and vaccinations, the visit's drugs and doses, and the numbered
// phrase tables of the examination texts. "Wstaw" goes where
// DictionaryTarget says.
class ULICA : public DictionaryWindow
{
    Q_OBJECT

public:
    explicit ULICA(Program &program);

    void insertEntry(); // "Wstaw"
    void addEntry();    // "Dopisz"
    void deleteEntry(); // "Usuń"
    void changeEntry(); // "Zmień"

protected:
    void enterPressed() override { insertEntry(); }
};
