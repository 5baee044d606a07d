/*
 * Offers a one-column dictionary whose chosen entry goes to the target named by the program's
 * DictionaryTarget. Typing moves the current record by prefix search, and inserting takes that
 * record, not the typed text. The follow-up returned by the insertion decides whether the window
 * closes or switches to another table.
 */
#include "dictionaries/ULICA.h"

#include "app/Program.h"
#include "dictionaries/DictionaryTargets.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

DictionaryWindow::Shape ulicaShape()
{
    DictionaryWindow::Shape shape;
    shape.list.entryField = QStringLiteral("Haslo");
    shape.list.columns = {{QStringLiteral("Haslo"), 7300}};
    shape.searchBoxes = 1;
    return shape;
}

} // namespace

ULICA::ULICA(Program &program) : DictionaryWindow(program, ulicaShape())
{
    setObjectName(QStringLiteral("ULICA"));
    // textEdited fires for user typing only, so clearing the box in open() starts no search.
    connect(firstBox(), &QLineEdit::textEdited, this, [this] { searchFrom(firstBox(), QStringLiteral("Haslo")); });
    connect(addButton(QStringLiteral("Wstaw")), &QPushButton::clicked, this, &ULICA::insertEntry);
    connect(addButton(QStringLiteral("Dopisz")), &QPushButton::clicked, this, &ULICA::addEntry);
    connect(addButton(QStringLiteral("Usuń")), &QPushButton::clicked, this, &ULICA::deleteEntry);
    connect(addButton(QStringLiteral("Zmień")), &QPushButton::clicked, this, &ULICA::changeEntry);
}

void ULICA::insertEntry()
{
    // An empty list has no entry to give: nothing goes into the caller.
    DictionaryTargets::FollowUp next;
    if (list().hasCurrent()) {
        const DictionaryEntry entry{currentEntry(), {}};
        program().window<DictionaryTargets>().insert(program().DictionaryTarget, entry, &next);
    }
    // A default follow-up has an empty table, so an empty list or an unknown target closes the
    // window as well.
    if (next.closesWindow()) {
        close();
        return;
    }
    // The drug went in; the same window now offers the doses.
    list().setTable(next.table);
}

void ULICA::addEntry()
{
    appendEntry({{QStringLiteral("Haslo"), firstBox()->text()}});
}

void ULICA::deleteEntry()
{
    deleteCurrentEntry();
}

void ULICA::changeEntry()
{
    changeCurrentEntry(QStringLiteral("Haslo"));
}
