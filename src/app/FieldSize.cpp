/*
 * Looks up a Text field's size in the table definition and applies it as the maximum length of a
 * line box.
 */
#include "app/FieldSize.h"

#include "store/Schema.h"

#include <QComboBox>
#include <QLineEdit>

namespace FieldSize {

int of(const TableDef &table, const QString &field)
{
    for (const FieldDef &def : table.fields) {
        if (def.name.compare(field, Qt::CaseInsensitive) == 0)
            return def.kind == FieldKind::Text ? def.size : 0;
    }
    return 0;
}

void cap(QWidget *box, const TableDef &table, const QString &field)
{
    QLineEdit *line = qobject_cast<QLineEdit *>(box);
    if (auto *combo = qobject_cast<QComboBox *>(box))
        line = combo->lineEdit();
    // A combo box that is not editable has no line edit, so `line` is null here and nothing is
    // capped.
    if (const int size = of(table, field); line && size > 0)
        line->setMaxLength(size);
}

} // namespace FieldSize
