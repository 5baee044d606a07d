// The card's fields that are filled from a dictionary: the picture button
// beside the field or F2 in it opens the dictionary window, whose "Wstaw"
// comes back through the targets registered here.
#include "patients/Foto.h"

#include "app/BoundForm.h"
#include "app/Program.h"
#include "dictionaries/BazaChor.h"
#include "dictionaries/BazaNazw.h"
#include "dictionaries/DictionaryTargets.h"
#include "dictionaries/FieldInsertion.h"
#include "dictionaries/ULICA.h"
#include "store/Schema.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

struct DictionaryField {
    QString field;
    QString table;
    QString target;   // empty for the patient-name lookup
    bool replaces;    // the entry replaces the field instead of joining its list
};

const QList<DictionaryField> &dictionaryFields()
{
    static const QList<DictionaryField> fields = {
        {QStringLiteral("Nazwisko"), QStringLiteral("pacjenci"), {}, false},
        {QStringLiteral("Wyksz"), QStringLiteral("Wyksz"), DictionaryTargets::education(), true},
        {QStringLiteral("choroby"), QStringLiteral("Choroby"), DictionaryTargets::pastDiseases(), false},
        {QStringLiteral("Uczulony"), QStringLiteral("Alergie"), DictionaryTargets::allergies(), false},
        {QStringLiteral("Szczep"), QStringLiteral("Szczepienia"), DictionaryTargets::vaccinations(), false},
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
        if (entry.target.isEmpty())
            continue;
        targets.registerTarget(
            entry.target,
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
    const DictionaryField *entry = dictionaryField(field);
    if (!entry)
        return;
    if (entry->target.isEmpty()) {
        auto &lookup = m_program.window<BazaNazw>();
        lookup.setTarget(this);
        lookup.open(Schema::mainDatabase(), entry->table);
        return;
    }
    m_program.DictionaryTarget = entry->target;
    if (entry->target == DictionaryTargets::pastDiseases())
        m_program.window<BazaChor>().open(Schema::dictionaryDatabase(), entry->table);
    else
        m_program.window<ULICA>().open(Schema::dictionaryDatabase(), entry->table);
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
