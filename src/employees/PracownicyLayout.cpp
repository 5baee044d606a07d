// The controls of the employee register: its fields, the record navigator
// and the menus.
#include "employees/Pracownicy.h"

#include "app/BirthYearAge.h"
#include "app/BoundForm.h"
#include "app/Clock.h"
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

namespace {

const char *const faceName = "MS Sans Serif";

QFont fieldFont(double pointSize)
{
    QFont font(QString::fromLatin1(faceName));
    font.setPointSizeF(pointSize);
    return font;
}

// The most characters the table's field takes; 0 when it sets no limit.
int fieldSize(const QString &field)
{
    const TableDef *table = Schema::table(Schema::mainDatabase(), QStringLiteral("Pracownicy"));
    if (!table)
        return 0;
    for (const FieldDef &def : table->fields) {
        if (def.name.compare(field, Qt::CaseInsensitive) == 0)
            return def.kind == FieldKind::Text ? def.size : 0;
    }
    return 0;
}

QLineEdit *lineBox(QWidget *parent, const QString &field, bool large = false, int width = 0)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(field);
    box->setFont(fieldFont(large ? 12 : 9.75));
    // Longer text would not fit the field and would be lost on saving.
    if (const int size = fieldSize(field); size > 0)
        box->setMaxLength(size);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const QString &caption, const QString &field)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(field);
    box->setFont(fieldFont(9.75));
    return box;
}

QLabel *caption(QWidget *parent, const QString &text, bool large = false)
{
    auto *label = new QLabel(text, parent);
    label->setFont(fieldFont(large ? 12 : 9.75));
    return label;
}

QWidget *row(QWidget *parent, const QList<QWidget *> &widgets)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    layout->addStretch();
    return holder;
}

} // namespace

void Pracownicy::buildFields()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    QWidget *c = central;

    // The number is the register's own: shown, never typed.
    QLineEdit *number = lineBox(c, QStringLiteral("Id"), true, 70);
    number->setReadOnly(true);
    number->setFrame(false);
    number->setFocusPolicy(Qt::NoFocus);
    QPalette grey = number->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    number->setPalette(grey);

    auto *top = new QHBoxLayout;
    top->addWidget(caption(c, QStringLiteral("Nr:"), true));
    top->addWidget(number);
    top->addStretch();
    auto *navigator = new RecordNavigator(c, RecordNavigator::Centre::Nothing);
    connect(navigator, &RecordNavigator::moveRequested, this, &Pracownicy::move);
    top->addWidget(navigator);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int r = 0;
    grid->addWidget(caption(c, QStringLiteral("Nazwisko:"), true), r, 0);
    grid->addWidget(lineBox(c, QStringLiteral("Nazwisko"), true), r, 1);
    grid->addWidget(caption(c, QStringLiteral("Imie:"), true), r, 2);
    grid->addWidget(lineBox(c, QStringLiteral("Imie"), true), r, 3);
    ++r;
    grid->addWidget(caption(c, QStringLiteral("Adres:"), true), r, 0);
    grid->addWidget(lineBox(c, QStringLiteral("Adres"), true), r, 1, 1, 3);
    ++r;
    grid->addWidget(caption(c, QStringLiteral("Kod, Miejscowość:")), r, 0);
    grid->addWidget(lineBox(c, QStringLiteral("Miasto")), r, 1);
    grid->addWidget(caption(c, QStringLiteral("Tel.:")), r, 2);
    grid->addWidget(lineBox(c, QStringLiteral("Telefon")), r, 3);
    ++r;
    grid->addWidget(caption(c, QStringLiteral("Data urodzenia:")), r, 0);
    grid->addWidget(row(c, {caption(c, QStringLiteral("Dzień:")), lineBox(c, QStringLiteral("Dur"), false, 30),
                            caption(c, QStringLiteral("Miesiąc:")), lineBox(c, QStringLiteral("Mur"), false, 30),
                            caption(c, QStringLiteral("Rok:")), lineBox(c, QStringLiteral("Rur"), false, 48)}),
                    r, 1);
    grid->addWidget(caption(c, QStringLiteral("Wiek:")), r, 2);
    grid->addWidget(row(c, {lineBox(c, QStringLiteral("Wiek"), false, 40), checkBox(c, QStringLiteral("K"), QStringLiteral("K")),
                            checkBox(c, QStringLiteral("M"), QStringLiteral("M"))}),
                    r, 3);
    ++r;
    grid->addWidget(caption(c, QStringLiteral("PESEL:")), r, 0);
    grid->addWidget(lineBox(c, QStringLiteral("Pesel")), r, 1);
    grid->addWidget(caption(c, QStringLiteral("Stanowisko:")), r, 2);
    grid->addWidget(lineBox(c, QStringLiteral("Zawod")), r, 3);
    ++r;
    grid->addWidget(caption(c, QStringLiteral("Stawka:")), r, 0);
    grid->addWidget(lineBox(c, QStringLiteral("Stawka")), r, 1);
    grid->addWidget(caption(c, QStringLiteral("Data przyjęcia:")), r, 2);
    grid->addWidget(lineBox(c, QStringLiteral("Praca")), r, 3);
    ++r;
    grid->addWidget(caption(c, QStringLiteral("Wykształcenie")), r, 0);
    grid->addWidget(lineBox(c, QStringLiteral("rozp")), r, 1, 1, 3);
    ++r;
    grid->addWidget(caption(c, QStringLiteral("Urząd Skarbowy:")), r, 0);
    grid->addWidget(lineBox(c, QStringLiteral("choroby")), r, 1, 1, 3);
    ++r;
    grid->addWidget(checkBox(c, QStringLiteral("Zwolniony"), QStringLiteral("Zw")), r, 1);
    grid->addWidget(caption(c, QStringLiteral("Data zwolnienia:")), r, 2);
    grid->addWidget(lineBox(c, QStringLiteral("DataZw")), r, 3);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(3, 2);

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addStretch();
}

void Pracownicy::buildMenus()
{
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
    m_addAction = database->addAction(QStringLiteral("&Dodaj nową pozycję"));
    m_addAction->setObjectName(QStringLiteral("mnuDodajNowaPozycje"));
    connect(m_addAction, &QAction::triggered, this, &Pracownicy::addEmployee);

    // Present and never shown, as the register's other menus beside the card's.
    QMenu *book = menuBar()->addMenu(QStringLiteral("&Terminarz"));
    book->setObjectName(QStringLiteral("mnuTerminarz"));
    QAction *day = book->addAction(QStringLiteral("&Dzien"));
    day->setObjectName(QStringLiteral("mnuDzien"));
    connect(day, &QAction::triggered, this, [this] { m_program.openers().book(); });
    book->menuAction()->setVisible(false);

    m_menus = {file, search, database};
}

void Pracownicy::bindFields()
{
    for (const char *field : {"Nazwisko", "Imie", "Adres", "Miasto", "Telefon", "Dur", "Mur", "Wiek", "Pesel", "Zawod",
                              "Stawka", "Praca", "rozp", "choroby", "DataZw"})
        m_form->bind(box(QLatin1String(field)), QLatin1String(field));
    m_birthYear = new BirthYearAge(*m_form, box(QStringLiteral("Rur")), QStringLiteral("Rur"), box(QStringLiteral("Wiek")),
                                   m_program.clock());
    for (const char *field : {"K", "M", "Zw"})
        m_form->bind(findChild<QCheckBox *>(QLatin1String(field)), QLatin1String(field));
    m_form->bindDisplay(box(QStringLiteral("Id")), QStringLiteral("Id"));
}
