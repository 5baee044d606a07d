#pragma once

#include "dictionaries/DictionaryWindow.h"

class Program;

// The price list: service name and price. "Wstaw" fills the visit bill's line
// DictionaryBillLine with both.
class ULICA1 : public DictionaryWindow
{
    Q_OBJECT

public:
    explicit ULICA1(Program &program);

    void insertEntry(); // "Wstaw"
    void addEntry();    // "Dopisz"
    void deleteEntry(); // "Usuń"
    void changeEntry(); // "Zmień"

protected:
    void enterPressed() override { insertEntry(); }
};
