/*
 * Runs the disease dictionary: typing in either box moves the list to a matching record, and the
 * buttons insert, add or change an entry. The shape tells the base window which fields to show,
 * and the current record of list() is what insertEntry() and changeEntry() act on, not the text in
 * the boxes. addEntry() is the one that reads the boxes.
 */
#include "dictionaries/BazaChor.h"

#include "app/Dialogs.h"
#include "app/Program.h"
#include "dictionaries/DictionaryTargets.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

DictionaryWindow::Shape diseaseShape()
{
    DictionaryWindow::Shape shape;
    shape.list.entryField = QStringLiteral("Haslo");
    shape.list.valueField = QStringLiteral("Cena");
    shape.list.valueFramed = false;
    shape.list.columns = {{QStringLiteral("Haslo"), 5000}, {QStringLiteral("Cena"), 2300}};
    shape.searchBoxes = 2;
    return shape;
}

} // namespace

BazaChor::BazaChor(Program &program) : DictionaryWindow(program, diseaseShape())
{
    setObjectName(QStringLiteral("BazaChor"));
    // textEdited comes from the user's typing alone, so clearing the second box here starts no
    // search of its own. It also means a number for a new entry has to be typed after the name.
    connect(firstBox(), &QLineEdit::textEdited, this, [this] {
        searchFrom(firstBox(), QStringLiteral("Haslo"));
        secondBox()->clear();
    });
    connect(secondBox(), &QLineEdit::textEdited, this, [this] { searchFrom(secondBox(), QStringLiteral("Cena")); });
    // A click in a search box empties it.
    firstBox()->installEventFilter(this);
    secondBox()->installEventFilter(this);

    connect(addButton(QStringLiteral("Wstaw")), &QPushButton::clicked, this, &BazaChor::insertEntry);
    connect(addButton(QStringLiteral("Dopisz")), &QPushButton::clicked, this, &BazaChor::addEntry);
    connect(addButton(QStringLiteral("Zmień")), &QPushButton::clicked, this, &BazaChor::changeEntry);
    connect(addButton(QStringLiteral("Anuluj")), &QPushButton::clicked, this, &BazaChor::close);
}

bool BazaChor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == firstBox() || watched == secondBox()))
        static_cast<QLineEdit *>(watched)->clear();
    // The click still goes on to the box, which takes the focus and the cursor as usual.
    return DictionaryWindow::eventFilter(watched, event);
}

void BazaChor::activated()
{
    list().showCurrent();
}

void BazaChor::insertEntry()
{
    // With no current record nothing is inserted, and the window just closes.
    if (list().hasCurrent())
        program().window<DictionaryTargets>().insert(DictionaryTargets::pastDiseases(), {currentEntry(), {}});
    close();
}

void BazaChor::addEntry()
{
    // A name equal to the current entry is not added again; two empty texts are equal too, so an
    // empty box over an empty list adds nothing.
    if (firstBox()->text() == currentEntry())
        return;
    if (secondBox()->text().isEmpty()) {
        program().dialogs().message(QStringLiteral("Proszę wpisać nr statystyczny"));
        return;
    }
    appendEntry({{QStringLiteral("Haslo"), firstBox()->text()}, {QStringLiteral("Cena"), secondBox()->text()}});
}

void BazaChor::changeEntry()
{
    changeCurrentEntry(QStringLiteral("Cena"));
}
