#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class PrintLayout;
class QFont;
class QWidget;

// "INFORMACJE O PACJENCIE": the patient shown on the card, at one of three
// levels, each a selection string of one character per item (31 items).
namespace PatientPrintout {

enum class Level { Full, Medium, Basic };
// "PrintPacMax", "PrintPacMid", "PrintPacMin".
QString settingKey(Level level);

constexpr int itemCount = 31;
// Which items a selection string selects: a digit other than "0" selects its
// item; a string shorter than 31 characters goes on with its last character.
// nullopt for an empty string or a character of the 31 that is not a digit.
std::optional<QList<bool>> selectedItems(const QString &selection);

// The card as it is displayed, unsaved edits included: the text of each box
// by field name, the ticked boxes, and the visit list's selected entry.
struct CardText {
    QHash<QString, QString> values;
    QSet<QString> ticked;
    QString selectedVisit;

    QString value(const QString &field) const { return values.value(field); }
    bool isTicked(const QString &field) const { return ticked.contains(field); }
};
// Reads the named boxes of the card window (line and text boxes, lists, check
// boxes) and the entry selected in its "visitList".
CardText readCard(const QWidget &card);

// The whole printout. A selection that selects nothing readable stops it with
// "Błąd drukarki!!!" after the header and title.
void draw(PrintLayout &layout, const CardText &card, const QString &selection, const QFont &windowFont);

} // namespace PatientPrintout
