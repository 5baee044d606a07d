#include "app/PatientSearch.h"

#include "app/Dialogs.h"
#include "app/Program.h"
#include "store/Criterion.h"
#include "store/RecordSet.h"

namespace {

const QString keyField = QStringLiteral("Id");

int currentKey(const RecordSet &patients)
{
    return patients.hasCurrent() ? patients.value(keyField).toInt() : 0;
}

// The key of a patient is its position + 1; should a key ever be missing, the
// patient is looked up by key rather than leaving the card on a neighbour.
void moveToKey(RecordSet &patients, int key)
{
    if (!patients.moveFirst() || key <= 1)
        return;
    if (patients.move(key - 1) && currentKey(patients) == key)
        return;
    if (!patients.findFirst(Criterion::exactly(keyField, key)))
        patients.moveFirst();
}

// Updatable, except for a reader (level "1"), whose card is read only.
RecordSet::Mode normalMode(const Program &program)
{
    return program.isReader() ? RecordSet::Snapshot : RecordSet::Updatable;
}

// The frame every search shares. The card's record set carries its own open
// database, so nothing is opened here. A set that pages by key sees the
// patients other workstations added as it goes; a small snapshot, or a set in
// the wrong mode for the user's level, is read again first, standing on the
// patient shown.
class SearchFrame
{
public:
    SearchFrame(Program &program, RecordSet &patients) : m_program(program), m_patients(patients)
    {
        const RecordSet::Mode mode = normalMode(m_program);
        if (m_patients.pagesByKey() && m_patients.mode() == mode)
            return;
        const int key = currentKey(m_patients);
        m_patients.requery(mode);
        moveToKey(m_patients, key);
    }

    // After the current patient; when nothing follows, the user may start over.
    void findAfterCurrent(const Criterion &criteria)
    {
        if (m_patients.findNext(criteria))
            return;
        const QString question = QStringLiteral("Nie ma więcej rekordów.") + QLatin1Char('\r')
                                 + QStringLiteral("Czy szukać od początku?");
        if (!m_program.dialogs().confirm(question, QStringLiteral("wyszukiwanie")))
            return;
        // Nothing found even from the start leaves the card on the first patient.
        m_patients.moveFirst();
        m_patients.findFirst(criteria);
    }

private:
    Program &m_program;
    RecordSet &m_patients;
};

template <class Search>
bool onCard(PatientSearchTarget &card, Search search)
{
    RecordSet *patients = card.searchedPatients();
    if (!patients || !search(*patients, card.searchState()))
        return false;
    card.showCurrentPatient();
    return true;
}

} // namespace

QString PatientSearchState::findNextBalloonText() const
{
    if (!canFindNext())
        return QStringLiteral("Klucz nie zdefiniowany");
    return LastSearchField + QLatin1Char('=') + LastSearchValue;
}

const QList<PromptedSearchItem> &promptedSearchItems()
{
    static const QList<PromptedSearchItem> items = {
        {QStringLiteral("&Nazwiska"), QStringLiteral("mnuNazwiska"), QStringLiteral("Nazwisko"), QStringLiteral("Nazwisko")},
        {QStringLiteral("&Imienia"), QStringLiteral("mnuImienia"), QStringLiteral("Imie"), QStringLiteral("Imie")},
        {QStringLiteral("&Numeru"), QStringLiteral("mnuNumeru"), QStringLiteral("NrKart"), QStringLiteral("Numer")},
        {QStringLiteral("N&umeu ubezpieczenia"), QStringLiteral("mnuNumeruUbezpieczenia"), QStringLiteral("NrUbezp"),
         QStringLiteral("Nr ubezpieczenia")},
        {QStringLiteral("&Adresu"), QStringLiteral("mnuAdresu"), QStringLiteral("Adres"), QStringLiteral("Adres")},
        {QStringLiteral("&Miejsca zamieszkania"), QStringLiteral("mnuMiejscaZamieszkania"), QStringLiteral("Miasto"),
         QStringLiteral("miejsce zamieszkania")},
        {QStringLiteral("&Rozpoznanie"), QStringLiteral("mnuRozpoznanie"), QStringLiteral("rozp"), QStringLiteral("rozpoznanie")},
        {QStringLiteral("&Przebyte choroby"), QStringLiteral("mnuPrzebyteChoroby"), QStringLiteral("choroby"),
         QStringLiteral("Przebyte choroby")},
    };
    return items;
}

bool PromptedSearch(Program &program, RecordSet &patients, PatientSearchState &state, const QString &field,
                    const QString &promptWord)
{
    state.LastSearchField = field;
    SearchFrame frame(program, patients);
    const QString answer = program.dialogs().input(QStringLiteral("Podaj ") + promptWord,
                                                   QStringLiteral("Wyszukiwanie"), state.LastSearchValue);
    if (answer.isEmpty())
        return true;
    state.LastSearchValue = answer;
    frame.findAfterCurrent(Criterion::contains(field, answer));
    return true;
}

bool FindNextPatient(Program &program, RecordSet &patients, PatientSearchState &state, const QString &field,
                     const QString &value)
{
    state.LastSearchField = field;
    SearchFrame frame(program, patients);
    if (value.isEmpty())
        return true;
    state.LastSearchValue = value;
    frame.findAfterCurrent(Criterion::contains(field, value));
    return true;
}

bool CriteriaSearch(Program &program, RecordSet &patients, PatientSearchState &state, const Criterion &criteria)
{
    if (criteria.isEmpty())
        return false;
    state.LastSearchField.clear();
    SearchFrame frame(program, patients);
    frame.findAfterCurrent(criteria);
    return true;
}

bool PromptedSearch(Program &program, PatientSearchTarget &card, const QString &field, const QString &promptWord)
{
    return onCard(card, [&](RecordSet &patients, PatientSearchState &state) {
        return PromptedSearch(program, patients, state, field, promptWord);
    });
}

bool FindNextPatient(Program &program, PatientSearchTarget &card, const QString &field, const QString &value)
{
    return onCard(card, [&](RecordSet &patients, PatientSearchState &state) {
        return FindNextPatient(program, patients, state, field, value);
    });
}

bool CriteriaSearch(Program &program, PatientSearchTarget &card, const Criterion &criteria)
{
    return onCard(card, [&](RecordSet &patients, PatientSearchState &state) {
        return CriteriaSearch(program, patients, state, criteria);
    });
}

bool RepeatLastSearch(Program &program, PatientSearchTarget &card)
{
    const PatientSearchState last = card.searchState();
    if (!last.canFindNext())
        return false;
    return FindNextPatient(program, card, last.LastSearchField, last.LastSearchValue);
}
