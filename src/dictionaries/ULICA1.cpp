/*
 * Offers the price list in two columns and sends the current record's text and price to the
 * visit's bill line. The first box both searches and supplies the text of a new entry, while the
 * second supplies its price. Inserting always ends by closing the window.
 */
#include "dictionaries/ULICA1.h"

#include "app/Dialogs.h"
#include "app/Program.h"
#include "dictionaries/DictionaryTargets.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

DictionaryWindow::Shape priceListShape()
{
    DictionaryWindow::Shape shape;
    shape.list.entryField = QStringLiteral("Haslo");
    shape.list.valueField = QStringLiteral("Cena");
    shape.list.valueFramed = true;
    shape.list.columns = {{QStringLiteral("Cena"), 1300}, {QStringLiteral("Haslo"), 6000}};
    shape.searchBoxes = 2;
    return shape;
}

} // namespace

ULICA1::ULICA1(Program &program) : DictionaryWindow(program, priceListShape())
{
    setObjectName(QStringLiteral("ULICA1"));
    connect(firstBox(), &QLineEdit::textEdited, this, [this] {
        // Only the Failed result empties the box; after other results the typed text stays.
        if (searchFrom(firstBox(), QStringLiteral("Haslo")) == DictionaryList::Search::Failed)
            firstBox()->clear();
    });
    connect(addButton(QStringLiteral("Wstaw")), &QPushButton::clicked, this, &ULICA1::insertEntry);
    connect(addButton(QStringLiteral("Dopisz")), &QPushButton::clicked, this, &ULICA1::addEntry);
    connect(addButton(QStringLiteral("Usuń")), &QPushButton::clicked, this, &ULICA1::deleteEntry);
    connect(addButton(QStringLiteral("Zmień")), &QPushButton::clicked, this, &ULICA1::changeEntry);
}

void ULICA1::insertEntry()
{
    // The target is fixed, so DictionaryTarget is not read here. No follow-up is requested,
    // because the window closes whatever the insertion returns.
    if (list().hasCurrent())
        program().window<DictionaryTargets>().insert(DictionaryTargets::billLine(), {currentEntry(), currentValue()});
    close();
}

void ULICA1::addEntry()
{
    // Text equal to the current entry, letter case included, adds nothing and shows no message.
    // The comparison covers that one record, not the whole list.
    if (firstBox()->text() == currentEntry())
        return;
    if (secondBox()->text().isEmpty()) {
        program().dialogs().message(QStringLiteral("Proszę wpisac cene"));
        return;
    }
    appendEntry({{QStringLiteral("Haslo"), firstBox()->text()}, {QStringLiteral("Cena"), secondBox()->text()}});
}

void ULICA1::deleteEntry()
{
    deleteCurrentEntry();
}

void ULICA1::changeEntry()
{
    changeCurrentEntry(QStringLiteral("Haslo"));
}
