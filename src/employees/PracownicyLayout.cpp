// The controls of the employee register: its fields, the record navigator
// and the menus.
#include "employees/Pracownicy.h"

#include "app/BoundForm.h"
#include "app/FormBoxes.h"
#include "app/Program.h"
#include "store/Schema.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

using FormBoxes::caption;
using FormBoxes::checkBox;
using FormBoxes::lineBox;
using FormBoxes::row;

namespace {

// Takes a fractional size because the form uses 9.75 points, which only setPointSizeF can hold;
// setPointSize would need a whole number.
QFont fieldFont(double pointSize)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(pointSize);
    return font;
}

// The name, the first name, the address and their captions stand out.
template<typename W>
W *large(W *widget)
{
    widget->setFont(fieldFont(12));
    // Handing the widget back lets large() wrap a caption or a box right inside an addWidget or
    // addRow call.
    return widget;
}

} // namespace

// Builds the boxes that bindFields later looks up by object name, so it has to run first. The name
// given to each line box or check box is therefore also the name of the table field it shows;
// renaming one here without the other breaks the lookup.
void Pracownicy::buildFields()
{
    auto *central = new QWidget(this);
    // Set on the parent, this font passes down to each child that has none of its own. The widgets
    // sent through large() keep their 12 points.
    central->setFont(fieldFont(9.75));
    setCentralWidget(central);
    QWidget *c = central;

    // The number is the register's own: shown, never typed.
    QLineEdit *number = large(lineBox(c, QStringLiteral("Id"), 70));
    // Read-only stops typing, and NoFocus also keeps the box out of the Tab order and deaf to
    // clicks.
    number->setReadOnly(true);
    number->setFrame(false);
    number->setFocusPolicy(Qt::NoFocus);
    // Works on a copy of the box's palette, so setPalette has to put it back. Base is the colour a
    // line edit paints behind its text; giving it the Button colour makes the number look like
    // part of the form.
    QPalette grey = number->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    number->setPalette(grey);

    auto *top = new QHBoxLayout;
    top->addWidget(large(caption(c, QStringLiteral("Nr:"))));
    top->addWidget(number);
    top->addStretch();
    auto *navigator = new RecordNavigator(c, RecordNavigator::Centre::Nothing);
    // The navigator only reports which move is wanted; move() on this window does the work.
    connect(navigator, &RecordNavigator::moveRequested, this, &Pracownicy::move);
    top->addWidget(navigator);

    FormBoxes::CaptionGrid grid(6, 4);
    grid.addRow({large(caption(c, QStringLiteral("Nazwisko:"))), large(lineBox(c, QStringLiteral("Nazwisko"))),
                 large(caption(c, QStringLiteral("Imie:"))), large(lineBox(c, QStringLiteral("Imie")))});
    grid.addRow({large(caption(c, QStringLiteral("Adres:"))), large(lineBox(c, QStringLiteral("Adres")))}, 3);
    grid.addRow({caption(c, QStringLiteral("Kod, Miejscowość:")), lineBox(c, QStringLiteral("Miasto")),
                 caption(c, QStringLiteral("Tel.:")), lineBox(c, QStringLiteral("Telefon"))});
    // The date of birth is kept in three boxes, for day, month and year, packed into a single cell
    // of the grid.
    grid.addRow({caption(c, QStringLiteral("Data urodzenia:")),
                 row(c,
                     {caption(c, QStringLiteral("Dzień:")), lineBox(c, QStringLiteral("Dur"), 30),
                      caption(c, QStringLiteral("Miesiąc:")), lineBox(c, QStringLiteral("Mur"), 30),
                      caption(c, QStringLiteral("Rok:")), lineBox(c, QStringLiteral("Rur"), 48)},
                     4, FormBoxes::RowEnd::Packed),
                 caption(c, QStringLiteral("Wiek:")),
                 row(c,
                     {lineBox(c, QStringLiteral("Wiek"), 40), checkBox(c, QStringLiteral("K"), QStringLiteral("K")),
                      checkBox(c, QStringLiteral("M"), QStringLiteral("M"))},
                     4, FormBoxes::RowEnd::Packed)});
    grid.addRow({caption(c, QStringLiteral("PESEL:")), lineBox(c, QStringLiteral("Pesel")),
                 caption(c, QStringLiteral("Stanowisko:")), lineBox(c, QStringLiteral("Zawod"))});
    grid.addRow({caption(c, QStringLiteral("Stawka:")), lineBox(c, QStringLiteral("Stawka")),
                 caption(c, QStringLiteral("Data przyjęcia:")), lineBox(c, QStringLiteral("Praca"))});
    // The field names do not match the captions here: the education is kept in "rozp" and the tax
    // office in "choroby". Go by the caption when looking for what a field holds.
    grid.addRow({caption(c, QStringLiteral("Wykształcenie")), lineBox(c, QStringLiteral("rozp"))}, 3);
    grid.addRow({caption(c, QStringLiteral("Urząd Skarbowy:")), lineBox(c, QStringLiteral("choroby"))}, 3);
    // The null first cell stands where the other rows have a caption, since the check box carries
    // its own text.
    grid.addRow({nullptr, checkBox(c, QStringLiteral("Zwolniony"), QStringLiteral("Zw")),
                 caption(c, QStringLiteral("Data zwolnienia:")), lineBox(c, QStringLiteral("DataZw"))});

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(grid.layout());
    // The stretch takes up spare height, so the rows stay together at the top when the window
    // grows.
    layout->addStretch();
}

// Builds the menu bar. Of the three menus that are shown, only the item that adds an employee can
// be chosen; the others are greyed and have no handler connected.
void Pracownicy::buildMenus()
{
    // Makes a greyed item with an object name, by which it can still be found. Enabling one later
    // also means connecting its triggered signal, as nothing does so here.
    const auto disabledItem = [](QMenu *menu, const QString &text, const char *name) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(false);
    };

    QMenu *file = menuBar()->addMenu(QStringLiteral("&Plik"));
    disabledItem(file, QStringLiteral("Z&achowaj opis"), "mnuZachowajOpis");
    disabledItem(file, QStringLiteral("D&rukuj opis"), "mnuDrukujOpis");
    file->addSeparator();
    disabledItem(file, QStringLiteral("Kopiuj bazę danych"), "mnuKopiujBaze");
    file->addSeparator();
    disabledItem(file, QStringLiteral("&Koniec"), "mnuKoniec");

    QMenu *search = menuBar()->addMenu(QStringLiteral("&Wyszukiwanie"));
    disabledItem(search, QStringLiteral("&Nazwiska"), "mnuNazwiska");
    disabledItem(search, QStringLiteral("&Imienia"), "mnuImienia");
    disabledItem(search, QStringLiteral("&Numeru"), "mnuNumeru");
    disabledItem(search, QStringLiteral("&Adresu"), "mnuAdresu");
    disabledItem(search, QStringLiteral("&Miejsca zamieszkania"), "mnuMiejscaZamieszkania");
    disabledItem(search, QStringLiteral("&Rozpoznania"), "mnuRozpoznania");
    disabledItem(search, QStringLiteral("&Uwagi"), "mnuUwagi");

    QMenu *database = menuBar()->addMenu(QStringLiteral("&Baza danych"));
    // Kept in a member, unlike the other items, so that the window can reach it after the menus
    // are built.
    m_addAction = database->addAction(QStringLiteral("&Dodaj nową pozycję"));
    m_addAction->setObjectName(QStringLiteral("mnuDodajNowaPozycje"));
    connect(m_addAction, &QAction::triggered, this, &Pracownicy::addEmployee);

    // Present and never shown, as the register's other menus beside the card's.
    QMenu *book = menuBar()->addMenu(QStringLiteral("&Terminarz"));
    book->setObjectName(QStringLiteral("mnuTerminarz"));
    QAction *day = book->addAction(QStringLiteral("&Dzien"));
    day->setObjectName(QStringLiteral("mnuDzien"));
    connect(day, &QAction::triggered, this, [this] { m_program.openers().book(); });
    // A menu's entry in the bar is its menuAction, so that is what gets hidden; the QMenu itself
    // is only the popup.
    book->menuAction()->setVisible(false);

    // The hidden menu is left out of this list, so code that walks m_menus does not meet it.
    m_menus = {file, search, database};
}

// Ties the boxes to the fields of the record through m_form. It relies on buildFields having made
// a widget under each of these names.
void Pracownicy::bindFields()
{
    for (const char *field : {"Nazwisko", "Imie", "Adres", "Miasto", "Telefon", "Dur", "Mur", "Wiek", "Pesel", "Zawod",
                              "Stawka", "Praca", "rozp", "choroby", "DataZw"})
        m_form->bind(box(QLatin1String(field)), QLatin1String(field));
    // "Rur", the year box, is missing from the list above and from the check boxes below; look at
    // followBirthYear before adding a plain bind for it.
    followBirthYear();
    for (const char *field : {"K", "M", "Zw"})
        m_form->bind(findChild<QCheckBox *>(QLatin1String(field)), QLatin1String(field));
    // The number goes through bindDisplay rather than bind, in keeping with its read-only box.
    m_form->bindDisplay(box(QStringLiteral("Id")), QStringLiteral("Id"));
    capToFields(QStringLiteral("Pracownicy"));
}
