/*
 * Translates between the digit strings kept in the settings and the check-box states shown for a
 * printout. boxes() spreads a string over a given number of boxes and selection() joins the states
 * back into one digit per box. The level functions build the settings key for a string, and the
 * item lists supply the captions, whose order gives each character its meaning.
 */
#include "settings/PrintSelection.h"

namespace PrintSelection {

// The result has exactly count entries whatever the length of the string, so a caller can index it
// by box number.
QList<Box> boxes(const QString &selection, int count)
{
    QList<Box> result;
    for (int n = 0; n < count; ++n) {
        if (selection.isEmpty()) {
            result << Box::Off;
            continue;
        }
        // The index stops at the last character: "12" spread over four boxes gives On, Greyed,
        // Greyed, Greyed. The empty string is handled above because it has no last character to
        // repeat.
        const QChar c = selection.at(qMin<qsizetype>(n, selection.size() - 1));
        if (c == QLatin1Char('1'))
            result << Box::On;
        else if (c == QLatin1Char('2'))
            result << Box::Greyed;
        else if (c >= QLatin1Char('3') && c <= QLatin1Char('9'))
            result << Box::On;
        else
            result << Box::Off;
    }
    return result;
}

// Not an exact inverse of boxes(): "15" read for two boxes gives On, On and is written back as
// "11", and a short string comes back at full length.
QString selection(const QList<Box> &boxes)
{
    QString result;
    for (Box box : boxes)
        result += box == Box::On ? QLatin1Char('1') : box == Box::Greyed ? QLatin1Char('2') : QLatin1Char('0');
    return result;
}

namespace {
// Runs parallel to levelSuffixes: the same index has to mean the same level in both.
const QStringList levelNames{QStringLiteral("Pełny"), QStringLiteral("Średni"), QStringLiteral("Podstawowy")};
const QStringList levelSuffixes{QStringLiteral("Max"), QStringLiteral("Mid"), QStringLiteral("Min")};

Level level(const QString &prefix, int level)
{
    // Numbers out of range go to the nearest level: 0 becomes 1 and gives "Max", 7 becomes 3 and
    // gives "Min".
    const int i = qBound(1, level, 3) - 1;
    return {prefix + levelSuffixes[i], levelNames[i]};
}
} // namespace

Level cardLevel(int n)
{
    return level(QStringLiteral("PrintPac"), n);
}

Level visitLevel(int n)
{
    return level(QStringLiteral("PrintWiz"), n);
}

// Position in the list is position in the stored string, so inserting or reordering captions
// shifts the meaning of strings already saved.
QStringList cardItems()
{
    return {QStringLiteral("Nazwisko"),         QStringLiteral("Imię"),
            QStringLiteral("Nr kartoteki"),     QStringLiteral("Adres"),
            QStringLiteral("Miejscowość"),      QStringLiteral("Tel. domowy"),
            QStringLiteral("Województwo"),      QStringLiteral("Kod woj."),
            QStringLiteral("NIP"),              QStringLiteral("Kasa chorych"),
            QStringLiteral("Nr ubezpieczenia"), QStringLiteral("Data ur."),
            QStringLiteral("Wiek"),             QStringLiteral("Płeć"),
            QStringLiteral("Grupa krwi"),       QStringLiteral("Zawód"),
            QStringLiteral("Wykształcenie"),    QStringLiteral("Miejsce pracy"),
            QStringLiteral("Tel. do pracy"),    QStringLiteral("Rozpoznanie"),
            QStringLiteral("Przebyte choroby"), QStringLiteral("Uczulenia"),
            QStringLiteral("Szczepienia"),      QStringLiteral("Wywiad środow"),
            QStringLiteral("Uwagi"),            QStringLiteral("Kartki pocztowe"),
            QStringLiteral("Nałogi"),           QStringLiteral("Leczenie szpitalne"),
            QStringLiteral("Powiadomić"),       QStringLiteral("Zgon"),
            QStringLiteral("Wizyty")};
}

// Bound to the stored strings by position, as in cardItems().
QStringList visitItems()
{
    return {QStringLiteral("Data wizyty"),       QStringLiteral("Rodzaj wizyty"),    QStringLiteral("Rozpoznanie"),
            QStringLiteral("Leki"),              QStringLiteral("Okres zwolnienia"), QStringLiteral("Termin nast. wizyty"),
            QStringLiteral("Wywiad"),            QStringLiteral("Badanie fizykalne"), QStringLiteral("Badania dodatkowe"),
            QStringLiteral("Badania zlecone"),   QStringLiteral("Kwota netto"),      QStringLiteral("Kwota brutto")};
}

} // namespace PrintSelection
