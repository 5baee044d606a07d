// The controls of the patient card: the fields of `Pacjenci`, the bottom pane
// and the visit list.
#include "patients/Foto.h"

#include "app/FormBoxes.h"
#include "patients/VisitListModel.h"
#include "patients/VisitListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using FormBoxes::caption;
using FormBoxes::checkBox;
using FormBoxes::lineBox;
using FormBoxes::row;
using FormBoxes::textArea;

namespace {

// The picture button beside a field with a dictionary; connectDictionaries()
// enables it once its dictionary window is wired.
QToolButton *dictionaryButton(QWidget *parent, const QString &field)
{
    // The button is disabled from the start because a click would lead nowhere yet: its signal is
    // connected only in connectDictionaries(), after this function has returned.
    auto *button = new QToolButton(parent);
    // The object name is the link to connectDictionaries(), which searches the card for a
    // QToolButton called "dictionary" plus the field name. The field Wyksz therefore needs a
    // button named dictionaryWyksz; with any other spelling the search finds nothing and the
    // button stays disabled.
    button->setObjectName(QStringLiteral("dictionary") + field);
    button->setText(QStringLiteral("…"));
    button->setFixedSize(20, 20);
    button->setEnabled(false);
    return button;
}

} // namespace

// Builds the whole central area: the grid of captioned boxes on top, the bottom pane and the visit
// list side by side below it. m_visitModel must be set before this runs, because the pointer is
// handed to the list here and a model created later would not reach it.
void Foto::buildFields()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("cardBackground"));
    // connectDictionaries() installs this same filter on the dictionary fields, so eventFilter()
    // receives events of the background and of those fields and has to tell them apart by the
    // watched object.
    central->installEventFilter(this);
    // Must come before buildBottomPane() is called further down, since that method takes
    // centralWidget() as the parent of its pane.
    setCentralWidget(central);

    QWidget *c = central;
    FormBoxes::CaptionGrid grid(4, 2);
    // A full row is caption, control, caption, control, so the right half starts at column 2;
    // row() packs several widgets into one cell. The braces also fix the Tab order: C++ evaluates
    // a braced list from left to right, so the boxes are constructed as written, and Qt's default
    // Tab order follows construction.
    grid.addRow({caption(c, QStringLiteral("Nazwisko:")),
                 row(c, {lineBox(c, QStringLiteral("Nazwisko")), dictionaryButton(c, QStringLiteral("Nazwisko"))}),
                 caption(c, QStringLiteral("Imie:")), lineBox(c, QStringLiteral("Imie"))});
    grid.addRow({caption(c, QStringLiteral("Adres:")), lineBox(c, QStringLiteral("Adres")),
                 caption(c, QStringLiteral("Nr:")), lineBox(c, QStringLiteral("NrKart"))});
    grid.addRow({caption(c, QStringLiteral("Miejscowość:")),
                 row(c, {lineBox(c, QStringLiteral("Miasto")), caption(c, QStringLiteral("Kod:")),
                         lineBox(c, QStringLiteral("KodM"), 60)}),
                 caption(c, QStringLiteral("Tel. dom:")), lineBox(c, QStringLiteral("Telefon"))});
    // Made in its place among the boxes, so that Tab and Shift+Tab pass through it.
    auto *woj = new QComboBox(c);
    // The box gets no entries here and no member keeps the pointer, so its object name is the
    // handle left for finding it later.
    woj->setObjectName(QStringLiteral("Woj"));
    grid.addRow({caption(c, QStringLiteral("Województwo:")), row(c, {woj, lineBox(c, QStringLiteral("WojKod"), 30)}),
                 caption(c, QStringLiteral("Tel. praca:")), lineBox(c, QStringLiteral("TelPr"))});
    grid.addRow({caption(c, QStringLiteral("Kasa chorych:")), lineBox(c, QStringLiteral("Kasa")),
                 caption(c, QStringLiteral("NIP:")), lineBox(c, QStringLiteral("NIP"))});
    // The birth date is three separate boxes, Dur, Mur and Rur, sharing one cell with the age and
    // two check boxes. Two things in this cell read "M": the label before Mur and the first check
    // box.
    grid.addRow({caption(c, QStringLiteral("Data urodzenia:")),
                 row(c, {caption(c, QStringLiteral("D")), lineBox(c, QStringLiteral("Dur"), 26),
                         caption(c, QStringLiteral("M")), lineBox(c, QStringLiteral("Mur"), 26),
                         caption(c, QStringLiteral("R")), lineBox(c, QStringLiteral("Rur"), 40),
                         caption(c, QStringLiteral("Wiek:")), lineBox(c, QStringLiteral("Wiek"), 30),
                         checkBox(c, QStringLiteral("M"), QStringLiteral("M")),
                         checkBox(c, QStringLiteral("K"), QStringLiteral("K"))}),
                 caption(c, QStringLiteral("Nr ubezp.:")), lineBox(c, QStringLiteral("NrUbezp"))});
    // Wyksz is the one dictionary field whose chosen entry replaces the text; in the others the
    // entry is joined to what is already there.
    grid.addRow({caption(c, QStringLiteral("Wykształcenie:")),
                 row(c, {lineBox(c, QStringLiteral("Wyksz")), dictionaryButton(c, QStringLiteral("Wyksz"))}),
                 caption(c, QStringLiteral("Gr. krwi:")),
                 row(c, {lineBox(c, QStringLiteral("Krew")), caption(c, QStringLiteral("Rh:")),
                         lineBox(c, QStringLiteral("Rh"), 40)})});
    grid.addRow({caption(c, QStringLiteral("Miejsce pracy:")), lineBox(c, QStringLiteral("Praca")),
                 caption(c, QStringLiteral("Zawód:")), lineBox(c, QStringLiteral("Zawod"))});
    // The allergies stand beside the diagnosis and the past diseases.
    const int diagnosisRow =
        grid.addRow({caption(c, QStringLiteral("Rozpoznanie:")), lineBox(c, QStringLiteral("rozp"))});
    // Placed by hand because the diagnosis row was added with its left half only. The caption goes
    // into column 2, where the right-hand captions of the other rows stand.
    grid.layout()->addWidget(caption(c, QStringLiteral("Uczulenia:")), diagnosisRow, 2, Qt::AlignTop);
    auto *allergies = textArea(c, QStringLiteral("Uczulony"));
    // Spans two rows and one column: the diagnosis is the ninth row of the grid, so the allergies
    // cover the ninth and the tenth. The row added next must keep its right half empty, or its
    // widgets would overlap this one.
    grid.layout()->addWidget(row(c, {allergies, dictionaryButton(c, QStringLiteral("Uczulony"))}), diagnosisRow, 3, 2,
                             1);
    grid.addRow({caption(c, QStringLiteral("Przebyte choroby:")),
                 row(c, {lineBox(c, QStringLiteral("choroby")), dictionaryButton(c, QStringLiteral("choroby"))})});

    m_visitList = new VisitListView(c);
    m_visitList->setObjectName(QStringLiteral("visitList"));
    m_visitList->setModel(m_visitModel);
    auto *visits = new QVBoxLayout;
    visits->setSpacing(1);
    visits->addWidget(caption(c, QStringLiteral("Dotychczasowe wizyty:")));
    visits->addWidget(m_visitList);

    auto *bottom = new QHBoxLayout;
    // The factors 3 and 2 share out the width, about three fifths for the pane and two fifths for
    // the visits.
    bottom->addWidget(buildBottomPane(), 3);
    bottom->addLayout(visits, 2);

    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);
    // addLayout() makes the grid layout a child of this one, so it stays with the card after the
    // local CaptionGrid is gone.
    layout->addLayout(grid.layout());
    // Only the bottom part has a stretch factor, so extra window height goes to the pane and the
    // visit list and not to the rows of boxes.
    layout->addLayout(bottom, 1);
}

// Builds a selector above a stack of areas, where choosing an entry shows the area with the same
// index. The areas hold card fields like the boxes above, and those not on top are hidden, not
// absent.
QWidget *Foto::buildBottomPane()
{
    auto *pane = new QWidget(centralWidget());
    m_paneSelector = new QComboBox(pane);
    m_paneSelector->setObjectName(QStringLiteral("paneSelector"));
    m_paneAreas = new QStackedWidget(pane);
    m_paneAreas->setObjectName(QStringLiteral("paneAreas"));

    // Keeps the two lists in step: entry n of the selector belongs to area n of the stack, because
    // both are appended in the same call. Adding to just one of them would shift every later entry
    // to the wrong area.
    const auto addArea = [this](const QString &entry, QWidget *area) {
        m_paneSelector->addItem(entry);
        m_paneAreas->addWidget(area);
    };
    const auto page = [this] {
        auto *area = new QWidget(m_paneAreas);
        return area;
    };

    // connectDictionaries() lists Szczep too, but no picture button is made for it, so the button
    // search there returns null and the field gets only the event filter and its target.
    addArea(QStringLiteral("Szczepienia"), textArea(m_paneAreas, QStringLiteral("Szczep")));
    addArea(QStringLiteral("Wywiad środowiskowy"), textArea(m_paneAreas, QStringLiteral("WywS")));
    addArea(QStringLiteral("Uwagi"), textArea(m_paneAreas, QStringLiteral("Uwagi")));

    QWidget *cards = page();
    auto *cardsLayout = new QGridLayout(cards);
    cardsLayout->setContentsMargins(2, 2, 2, 2);
    // The letter editor does not exist yet: ticking only records the patient's choice.
    cardsLayout->addWidget(checkBox(cards, QStringLiteral("Nowy Rok"), QStringLiteral("NowyRok")), 0, 0);
    cardsLayout->addWidget(checkBox(cards, QStringLiteral("Wielkanoc"), QStringLiteral("Wielkanoc")), 0, 1);
    cardsLayout->addWidget(checkBox(cards, QStringLiteral("Boże Narodzenie"), QStringLiteral("BozeNar")), 1, 0);
    cardsLayout->addWidget(checkBox(cards, QStringLiteral("Urodziny"), QStringLiteral("Urodziny")), 1, 1);
    // The empty third row takes the spare height and holds the two rows of check boxes at the top.
    cardsLayout->setRowStretch(2, 1);
    addArea(QStringLiteral("Kartki okolicznościowe"), cards);

    QWidget *habits = page();
    auto *habitsLayout = new QGridLayout(habits);
    habitsLayout->setContentsMargins(2, 0, 2, 0);
    habitsLayout->setVerticalSpacing(0);
    // The label goes into column 0 and the boxes follow from column 1, so Alk1, Alk2 and Alk3 land
    // in columns 1, 2 and 3 of row 1. Each box is a field of its own; no button group ties a row
    // together here.
    const auto habitRow = [&](int at, const QString &label, const QList<std::pair<QString, QString>> &boxes) {
        habitsLayout->addWidget(caption(habits, label), at, 0);
        int column = 1;
        for (const auto &[text, field] : boxes)
            habitsLayout->addWidget(checkBox(habits, text, field), at, column++);
    };
    habitRow(0, QStringLiteral("Papierosy:"),
             {{QStringLiteral("do 3"), QStringLiteral("Pap1")}, {QStringLiteral("do 8"), QStringLiteral("Pap2")},
              {QStringLiteral("więcej niż 10"), QStringLiteral("Pap3")}});
    habitRow(1, QStringLiteral("Alkohol:"),
             {{QStringLiteral("Okazjonalnie"), QStringLiteral("Alk1")}, {QStringLiteral("Często"), QStringLiteral("Alk2")},
              {QStringLiteral("Nałóg"), QStringLiteral("Alk3")}});
    habitRow(2, QStringLiteral("Kawa, herbata:"),
             {{QStringLiteral("do 2"), QStringLiteral("KH1")}, {QStringLiteral("do 4"), QStringLiteral("KH2")},
              {QStringLiteral("więcej niż 4"), QStringLiteral("KH3")}});
    habitRow(3, QStringLiteral("Narkotyki:"),
             {{QStringLiteral("miękkie"), QStringLiteral("Nark1")}, {QStringLiteral("twarde"), QStringLiteral("Nark2")}});
    addArea(QStringLiteral("Nałogi"), habits);

    addArea(QStringLiteral("Leczenie szpitalne"), textArea(m_paneAreas, QStringLiteral("Operacje")));

    QWidget *notify = page();
    auto *notifyLayout = new QVBoxLayout(notify);
    notifyLayout->setContentsMargins(2, 2, 2, 2);
    notifyLayout->addWidget(lineBox(notify, QStringLiteral("Pow")));
    notifyLayout->addStretch();
    addArea(QStringLiteral("Powiadomić"), notify);

    QWidget *death = page();
    auto *deathLayout = new QGridLayout(death);
    deathLayout->setContentsMargins(2, 0, 2, 0);
    deathLayout->setVerticalSpacing(1);
    // The date row spans both columns; kept in column 0 alone, it would widen the caption column
    // and squeeze the text areas below.
    deathLayout->addWidget(row(death, {caption(death, QStringLiteral("Dzień:")), lineBox(death, QStringLiteral("DZg"), 30),
                                       caption(death, QStringLiteral("Miesiąc:")), lineBox(death, QStringLiteral("MZg"), 30),
                                       caption(death, QStringLiteral("Rok:")), lineBox(death, QStringLiteral("RZg"), 45),
                                       new QWidget(death)}),
                           0, 0, 1, 2);
    deathLayout->addWidget(caption(death, QStringLiteral("Rozpoznanie wstępne:")), 1, 0, Qt::AlignTop);
    // The two field names differ only by the final 1: PowodZg holds the preliminary diagnosis and
    // PowodZg1 the final one.
    deathLayout->addWidget(textArea(death, QStringLiteral("PowodZg")), 1, 1);
    deathLayout->addWidget(caption(death, QStringLiteral("Rozpoznanie ostateczne:")), 2, 0, Qt::AlignTop);
    deathLayout->addWidget(textArea(death, QStringLiteral("PowodZg1")), 2, 1);
    addArea(QStringLiteral("Zgon"), death);

    // Connected after the areas are added, when selector and stack both stand at index 0, and
    // before the start entry is chosen. The next line then moves the selector from 0 to 5 and the
    // signal takes the stack along; in the reverse order the stack would still show the first
    // area.
    connect(m_paneSelector, &QComboBox::currentIndexChanged, m_paneAreas, &QStackedWidget::setCurrentIndex);
    // The text must equal the one given to addArea() exactly. findText() returns -1 when nothing
    // matches, which would leave the selector blank.
    m_paneSelector->setCurrentIndex(m_paneSelector->findText(QStringLiteral("Leczenie szpitalne")));

    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_paneSelector);
    layout->addWidget(m_paneAreas, 1);
    return pane;
}
