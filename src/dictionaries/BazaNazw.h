#pragma once

#include "dictionaries/DictionaryWindow.h"

class PatientSearchTarget;
class Program;

// Patients by surname and first name, to move the patient card: "Wyszukaj"
// hands the card a search for the chosen patient's names.
class BazaNazw : public DictionaryWindow
{
    Q_OBJECT

public:
    explicit BazaNazw(Program &program);

    // The card "Wyszukaj" moves; without one the window only closes.
    void setTarget(PatientSearchTarget *target) { m_target = target; }

    void search(); // "Wyszukaj"

protected:
    void enterPressed() override { search(); }
    void activated() override;

private:
    PatientSearchTarget *m_target = nullptr;
};
