/*
 * Finds a patient by surname or first name and hands the choice to the card given by setTarget().
 * The boxes move the list's current record, and search() builds its criteria from that record. The
 * card is held as a plain pointer, so it must outlive its use here.
 */
#include "dictionaries/BazaNazw.h"

#include "app/Program.h"
#include "app/PatientSearch.h"
#include "store/Criterion.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

DictionaryWindow::Shape nameShape()
{
    DictionaryWindow::Shape shape;
    shape.list.entryField = QStringLiteral("Nazwisko");
    shape.list.valueField = QStringLiteral("Imie");
    shape.list.valueFramed = false;
    shape.list.columns = {{QStringLiteral("Nazwisko"), 5000}, {QStringLiteral("Imie"), 2300}};
    shape.searchBoxes = 2;
    return shape;
}

} // namespace

BazaNazw::BazaNazw(Program &program) : DictionaryWindow(program, nameShape())
{
    setObjectName(QStringLiteral("BazaNazw"));
    // Both boxes share this handler. A failed search empties the first box, whichever was typed
    // in; a mere lack of matches leaves the text alone.
    const auto searchBox = [this](QLineEdit *box, const QString &field) {
        connect(box, &QLineEdit::textEdited, this, [this, box, field] {
            if (searchFrom(box, field) == DictionaryList::Search::Failed)
                firstBox()->clear();
        });
    };
    searchBox(firstBox(), QStringLiteral("Nazwisko"));
    searchBox(secondBox(), QStringLiteral("Imie"));

    connect(addButton(QStringLiteral("Wyszukaj")), &QPushButton::clicked, this, &BazaNazw::search);
    connect(addButton(QStringLiteral("Anuluj")), &QPushButton::clicked, this, &BazaNazw::close);
}

void BazaNazw::activated()
{
    list().showCurrent();
}

void BazaNazw::search()
{
    // Only the chosen patient's names count; the boxes served to reach them.
    const Criterion criteria = Criterion::contains(QStringLiteral("Nazwisko"), currentEntry())
        && Criterion::contains(QStringLiteral("Imie"), currentValue());
    // Read, like the criteria, before close(), so the search does not depend on what closing does
    // to the list.
    const bool chosen = list().hasCurrent();
    close();
    if (chosen && m_target)
        CriteriaSearch(program(), *m_target, criteria);
}
