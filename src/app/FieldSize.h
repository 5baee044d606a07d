#pragma once

#include <QString>

struct TableDef;
class QWidget;

// How many characters a box may take: as many as its Text field holds, so
// the record always takes what the box shows. Field names match without
// regard to letter case, as in the store.
namespace FieldSize {

// The most characters `field` of `table` takes; 0 when it sets no limit
// (not a Text field, or no such field).
int of(const TableDef &table, const QString &field);
// Caps a line box (or an editable combo box's line) to `field` of `table`;
// other boxes are left as they are.
void cap(QWidget *box, const TableDef &table, const QString &field);

} // namespace FieldSize
