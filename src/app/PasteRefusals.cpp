/*
 * Passes the text of each refused paste to `dialogs`, which must outlive `edit`.
 */
#include "app/PasteRefusals.h"

#include "app/Dialogs.h"
#include "richtext/RichTextEdit.h"

void reportRefusedPastes(RichTextEdit *edit, Dialogs &dialogs)
{
    QObject::connect(edit, &RichTextEdit::pasteRefused, edit,
                     [&dialogs](const QString &message) { dialogs.message(message); });
}
