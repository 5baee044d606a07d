/*
 * Prints a summary of the patient from what the card window displays. readCard copies the widgets'
 * contents into a CardText, and draw then walks a fixed list of item functions, running those that
 * the selection string switches on. An item's place in that list is its place in the selection
 * string, so the two must stay in step. The items share the layout's current position on the page,
 * which makes their order matter, and they print nothing when their deciding fields are empty.
 */
#include "patients/PatientPrintout.h"

#include "printing/PageScale.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <functional>

namespace PatientPrintout {

namespace {

constexpr int bodySize = 12;
constexpr int nameSize = 14;
constexpr int titleSize = 20;

// Places the next print at a share of the page width, so columns keep their proportions on any
// paper: 0.1 of a 4800 wide page is X 480. A failed layout is left untouched.
void setX(PrintLayout &layout, double fraction)
{
    if (!layout.failed())
        layout.surface().setCurrentX(PageScale::roundHalfEven(fraction * layout.surface().pageWidth()));
}

// Empty text is skipped together with its label, so callers can pass a field without testing it
// first.
void value(PrintLayout &layout, const QString &label, const QString &text, int size = bodySize, bool bold = false)
{
    if (!text.isEmpty())
        layout.PrintLabelledValue(label, text, size, bold);
}

void block(PrintLayout &layout, const QString &label, const QString &text)
{
    if (!text.isEmpty())
        layout.PrintLabelledBlock(label, text);
}

// The label at the left column; returns the Y of its line, on the page it went to.
int labelLine(PrintLayout &layout, const QString &label)
{
    PrinterSurface &surface = layout.surface();
    setX(layout, 0.1);
    // Breaks once seven tenths of the page are used, which leaves room for the lines that follow
    // the label. On a page 7000 high, Y 4900 breaks and 4899 does not. The products are taken in
    // 64 bits so that large printer coordinates cannot overflow an int.
    if (qint64(surface.currentY()) * 10 >= qint64(surface.pageHeight()) * 7)
        layout.BreakPage();
    // Has to be read between the break and the print: earlier it could belong to the previous
    // page, later it would be whatever position PrintLine leaves.
    const int lineY = surface.currentY();
    layout.PrintLine(label, layout.printFace(), bodySize);
    return lineY;
}

// With a Y the caption goes back up to that line, beside the label in the left column; with
// nullopt it is printed wherever the layout now stands, which puts further captions under the
// first.
void flagLine(PrintLayout &layout, const QString &caption, std::optional<int> onLineY)
{
    if (layout.failed())
        return;
    if (onLineY)
        layout.surface().setCurrentY(*onLineY);
    setX(layout, 0.4);
    layout.PrintLine(caption, layout.printFace(), bodySize);
}

void occasionCards(PrintLayout &layout, const CardText &card)
{
    const bool newYear = card.isTicked(QStringLiteral("NowyRok"));
    const bool easter = card.isTicked(QStringLiteral("Wielkanoc"));
    const bool christmas = card.isTicked(QStringLiteral("BozeNar"));
    const bool birthday = card.isTicked(QStringLiteral("Urodziny"));
    // Leaves before the label is printed, so there is no heading without entries.
    if (!newYear && !easter && !christmas && !birthday)
        return;
    const int lineY = labelLine(layout, QStringLiteral("Kartki okolicznościowe: "));
    if (newYear)
        flagLine(layout, QStringLiteral("Nowy Rok"), lineY);
    // Takes the label's line just when New Year has not already used it; otherwise the two
    // captions would be printed over each other.
    if (easter)
        flagLine(layout, QStringLiteral("Wielkanoc"), newYear ? std::nullopt : std::optional<int>(lineY));
    if (christmas)
        flagLine(layout, QStringLiteral("Boże Narodzenie"), std::nullopt);
    if (birthday)
        flagLine(layout, QStringLiteral("Urodziny"), std::nullopt);
}

void habits(PrintLayout &layout, const CardText &card)
{
    const QList<std::pair<QString, QString>> flags{
        {QStringLiteral("Pap1"), QStringLiteral("do 3")},
        {QStringLiteral("Pap2"), QStringLiteral("do 8")},
        {QStringLiteral("Pap3"), QStringLiteral("więcej niż 10")},
    };
    // The captions are gathered before anything is printed, because both the label and the choice
    // of the first line depend on what is ticked. With Pap1 and Pap3 ticked, "do 3" goes beside
    // the label and "więcej niż 10" at the position after it.
    QStringList set;
    for (const auto &[field, caption] : flags)
        if (card.isTicked(field))
            set << caption;
    if (set.isEmpty())
        return;
    const int lineY = labelLine(layout, QStringLiteral("Nałogi: "));
    for (int i = 0; i < set.size(); ++i)
        flagLine(layout, set[i], i == 0 ? std::optional<int>(lineY) : std::nullopt);
}

void death(PrintLayout &layout, const CardText &card)
{
    // The day field alone decides: when it is empty, the month, the year and both diagnoses are
    // left out too.
    if (card.value(QStringLiteral("DZg")).isEmpty())
        return;
    setX(layout, 0.1);
    layout.PrintLine(QStringLiteral("Zgon: "), layout.printFace(), bodySize);
    // The dots keep this text from ever being empty, so value() does not skip it; the test of the
    // day above is what does.
    value(layout, QStringLiteral("Data: "),
          card.value(QStringLiteral("DZg")) + QLatin1Char('.') + card.value(QStringLiteral("MZg")) + QLatin1Char('.')
              + card.value(QStringLiteral("RZg")));
    block(layout, QStringLiteral("Rozpoznanie wstępne: "), card.value(QStringLiteral("PowodZg")));
    block(layout, QStringLiteral("Rozpoznanie ostateczne: "), card.value(QStringLiteral("PowodZg1")));
}

using Item = std::function<void(PrintLayout &, const CardText &)>;

// The lambda copies its label, field, size and style, because it is stored in the static list and
// runs long after this call has returned.
Item valueItem(const QString &label, const QString &field, int size = bodySize, bool bold = false)
{
    return [=](PrintLayout &layout, const CardText &card) { value(layout, label, card.value(field), size, bold); };
}

Item blockItem(const QString &label, const QString &field)
{
    return [=](PrintLayout &layout, const CardText &card) { block(layout, label, card.value(field)); };
}

// Built on the first call and kept. The order is a contract with the selection strings: character
// 0 is "Nazwisko", character 30 the visit. Inserting or moving an entry changes the meaning of
// strings already stored, and the length must equal itemCount, since draw indexes up to it.
const QList<Item> &items()
{
    static const QList<Item> all{
        valueItem(QStringLiteral("Nazwisko: "), QStringLiteral("Nazwisko"), nameSize, true),
        valueItem(QStringLiteral("Imię: "), QStringLiteral("Imie"), nameSize, true),
        valueItem(QStringLiteral("Numer kartoteki: "), QStringLiteral("Id"), nameSize, true),
        valueItem(QStringLiteral("Adres: "), QStringLiteral("Adres")),
        valueItem(QStringLiteral("Miejscowość: "), QStringLiteral("Miasto")),
        valueItem(QStringLiteral("Telefon: "), QStringLiteral("Telefon")),
        valueItem(QStringLiteral("Województwo: "), QStringLiteral("Woj")),
        valueItem(QStringLiteral("Kod województwa: "), QStringLiteral("WojKod")),
        valueItem(QStringLiteral("NIP: "), QStringLiteral("NIP")),
        valueItem(QStringLiteral("Kasa chorych: "), QStringLiteral("Kasa")),
        valueItem(QStringLiteral("Nr ubezpieczenia: "), QStringLiteral("NrUbezp")),
        [](PrintLayout &layout, const CardText &card) {
            // The year is tested here because the joined text contains dots even when all three
            // fields are empty; without the test such a card would print "..".
            if (!card.value(QStringLiteral("Rur")).isEmpty())
                value(layout, QStringLiteral("Data urodzenia: "),
                      card.value(QStringLiteral("Dur")) + QLatin1Char('.') + card.value(QStringLiteral("Mur"))
                          + QLatin1Char('.') + card.value(QStringLiteral("Rur")));
        },
        valueItem(QStringLiteral("Wiek: "), QStringLiteral("Wiek")),
        [](PrintLayout &layout, const CardText &card) {
            // "K" is looked at first and wins if both boxes are ticked; with neither, nothing is
            // printed.
            if (card.isTicked(QStringLiteral("K")))
                value(layout, QStringLiteral("Płeć: "), QStringLiteral("kobieta"));
            else if (card.isTicked(QStringLiteral("M")))
                value(layout, QStringLiteral("Płeć: "), QStringLiteral("mężczyzna"));
        },
        [](PrintLayout &layout, const CardText &card) {
            // The Rh value is printed just as an addition to a blood group, not alone.
            if (!card.value(QStringLiteral("Krew")).isEmpty())
                value(layout, QStringLiteral("Grupa krwi: "),
                      card.value(QStringLiteral("Krew")) + card.value(QStringLiteral("Rh")));
        },
        valueItem(QStringLiteral("Zawód: "), QStringLiteral("Zawod")),
        valueItem(QStringLiteral("Wykształcenie: "), QStringLiteral("Wyksz")),
        valueItem(QStringLiteral("Miejsce pracy: "), QStringLiteral("Praca")),
        valueItem(QStringLiteral("Telefon prac.: "), QStringLiteral("TelPr")),
        valueItem(QStringLiteral("Rozpoznanie ogólne: "), QStringLiteral("rozp")),
        valueItem(QStringLiteral("Przebyte choroby: "), QStringLiteral("choroby")),
        blockItem(QStringLiteral("Uczulenia: "), QStringLiteral("Uczulony")),
        blockItem(QStringLiteral("Szczepienia: "), QStringLiteral("Szczep")),
        blockItem(QStringLiteral("Wywiad środowisowy: "), QStringLiteral("WywS")),
        blockItem(QStringLiteral("Uwagi: "), QStringLiteral("Uwagi")),
        occasionCards,
        habits,
        blockItem(QStringLiteral("Leczenie szpitalne: "), QStringLiteral("Operacje")),
        blockItem(QStringLiteral("Powiadomić: "), QStringLiteral("Pow")),
        death,
        [](PrintLayout &layout, const CardText &card) {
            // With no visit selected the text is empty and value() drops the line.
            value(layout, QStringLiteral("Wizyty:"), card.selectedVisit);
        },
    };
    return all;
}

} // namespace

QString settingKey(Level level)
{
    switch (level) {
    case Level::Full:
        return QStringLiteral("PrintPacMax");
    case Level::Medium:
        return QStringLiteral("PrintPacMid");
    case Level::Basic:
        // Leaves the switch for the final return, which also gives a value outside the enum the
        // basic key.
        break;
    }
    return QStringLiteral("PrintPacMin");
}

std::optional<QList<bool>> selectedItems(const QString &selection)
{
    // Must come before the loop, which calls back() on the string, and that needs at least one
    // character.
    if (selection.isEmpty())
        return std::nullopt;
    QList<bool> selected;
    for (int i = 0; i < itemCount; ++i) {
        // The last character stands in for the missing ones: "10" prints the first item alone,
        // while "101" leaves out just the second, as its final "1" covers items 2 to 30 counted
        // from 0. Characters after the 31st are not looked at.
        const QChar character = i < selection.size() ? selection[i] : selection.back();
        // A plain range test, so digits of other scripts, which QChar::isDigit would accept, are
        // refused.
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return std::nullopt;
        selected << (character != QLatin1Char('0'));
    }
    return selected;
}

// Inserting under an existing name replaces the value, so if two widgets share an objectName the
// one read later wins: line edits first, then text areas, then lists.
CardText readCard(const QWidget &card)
{
    CardText text;
    for (const QLineEdit *box : card.findChildren<QLineEdit *>()) {
        // A list's own line edit has no field name.
        if (!box->objectName().isEmpty() && !qobject_cast<const QComboBox *>(box->parentWidget()))
            text.values.insert(box->objectName(), box->text());
    }
    for (const QPlainTextEdit *area : card.findChildren<QPlainTextEdit *>())
        text.values.insert(area->objectName(), area->toPlainText());
    // An editable list delivers its typed text here, which is why its inner line edit is passed
    // over above.
    for (const QComboBox *list : card.findChildren<QComboBox *>())
        text.values.insert(list->objectName(), list->currentText());
    // Just ticked names are kept, so isTicked gives false both for a cleared box and for a name
    // the card does not have.
    for (const QCheckBox *box : card.findChildren<QCheckBox *>())
        if (box->isChecked())
            text.ticked.insert(box->objectName());
    if (const auto *visits = card.findChild<QAbstractItemView *>(QStringLiteral("visitList"))) {
        const QModelIndex current = visits->currentIndex();
        // A view can have a current row that is not selected, for instance after the selection was
        // cleared, so both are required. The selection model is null while the view has no model.
        if (current.isValid() && visits->selectionModel() && visits->selectionModel()->isSelected(current))
            text.selectedVisit = current.data().toString();
    }
    return text;
}

void draw(PrintLayout &layout, const CardText &card, const QString &selection, const QFont &windowFont)
{
    layout.BeginPrintout();
    layout.PrintPracticeHeader(0.8f, windowFont);
    layout.PrintTitle(QStringLiteral("INFORMACJE O PACJENCIE"), layout.printFace(), titleSize, true, false, true);
    layout.SectionGap();
    const std::optional<QList<bool>> selected = selectedItems(selection);
    // Returns without EndPrintout. A readable string of zeros is no failure: it prints the header
    // and title and ends normally.
    if (!selected) {
        layout.fail();
        return;
    }
    // selectedItems returns exactly itemCount flags, so one index serves both lists.
    for (int i = 0; i < itemCount; ++i) {
        if (selected->at(i))
            items().at(i)(layout, card);
    }
    layout.EndPrintout();
}

} // namespace PatientPrintout
