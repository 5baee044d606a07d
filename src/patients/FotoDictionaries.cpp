// The card's fields that are filled from a dictionary: the picture button
// beside the field or F2 in it opens the dictionary window, whose "Wstaw"
// comes back through the targets registered here.
#include "patients/Foto.h"

#include "app/BoundForm.h"
#include "app/Program.h"
#include "dictionaries/DictionaryOpeners.h"
#include "dictionaries/DictionaryTargets.h"
#include "dictionaries/FieldInsertion.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Which window, table and target each field has is DictionaryOpeners' to
// know; the card knows how "Wstaw" changes the field.
struct DictionaryField {
    QString field;
    bool replaces; // the entry replaces the field instead of joining its list
};

const QList<DictionaryField> &dictionaryFields()
{
    static const QList<DictionaryField> fields = {
        {QStringLiteral("Nazwisko"), false}, {QStringLiteral("Wyksz"), true},    {QStringLiteral("choroby"), false},
        {QStringLiteral("Uczulony"), false}, {QStringLiteral("Szczep"), false},
    };
    return fields;
}

const DictionaryField *dictionaryField(const QString &field)
{
    for (const DictionaryField &entry : dictionaryFields()) {
        if (entry.field == field)
            return &entry;
    }
    return nullptr;
}

QString controlText(const QWidget *control)
{
    if (auto *line = qobject_cast<const QLineEdit *>(control))
        return line->text();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(control))
        return text->toPlainText();
    return {};
}

void setControlText(QWidget *control, const QString &value)
{
    if (auto *line = qobject_cast<QLineEdit *>(control)) {
        line->setText(value);
        line->setCursorPosition(int(value.size()));
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(control)) {
        text->setPlainText(value);
        text->moveCursor(QTextCursor::End);
    }
}

} // namespace

void Foto::connectDictionaries()
{
    auto &targets = m_program.window<DictionaryTargets>();
    for (const DictionaryField &entry : dictionaryFields()) {
        if (QWidget *control = m_form->control(entry.field))
            control->installEventFilter(this);
        if (auto *button = findChild<QToolButton *>(QStringLiteral("dictionary") + entry.field)) {
            button->setEnabled(true);
            connect(button, &QToolButton::clicked, this, [this, field = entry.field] { openDictionary(field); });
        }
        const QString target = DictionaryOpeners::targetForCardField(entry.field);
        if (target.isEmpty())
            continue;
        targets.registerTarget(
            target,
            [this, field = entry.field, replaces = entry.replaces](const DictionaryEntry &chosen) {
                insertDictionaryEntry(field, chosen.haslo, replaces);
            },
            DictionaryTargets::Writes::Record, {}, this);
    }
}

bool Foto::isDictionaryField(const QString &field)
{
    return dictionaryField(field) != nullptr;
}

void Foto::openDictionary(const QString &field)
{
    DictionaryOpeners::openForCardField(m_program, field, *this);
}

void Foto::insertDictionaryEntry(const QString &field, const QString &entry, bool replaces)
{
    QWidget *control = m_form->control(field);
    if (!control || !m_form->mayEdit())
        return;
    const QString text =
        replaces ? entry : FieldInsertion::joined(controlText(control), entry, FieldInsertion::listSeparator());
    // The entry is the user's change like any other: a refused save keeps it pending.
    setControlText(control, text);
}
