/*
 * Turns a field, bill line or examination text into an open dictionary window. Each opener leaves
 * the destination in the Program object, where the insertion can find it, and binds the window to
 * a database and table; the name lookup gets its card directly instead. The card's general
 * dictionaries sit in one table read by both openForCardField() and targetForCardField(), so the
 * two agree.
 */
#include "dictionaries/DictionaryOpeners.h"

#include "app/Program.h"
#include "dictionaries/BazaChor.h"
#include "dictionaries/BazaNazw.h"
#include "dictionaries/DictionaryTargets.h"
#include "dictionaries/ULICA.h"
#include "dictionaries/ULICA1.h"
#include "store/Schema.h"

namespace DictionaryOpeners {

namespace {

// One card field with the table it opens and the target it fills; field and table names may
// differ, as "Uczulony" opens "Alergie".
struct CardDictionary {
    QString field;
    QString table;
    QString target;
};

const QList<CardDictionary> &cardGeneralDictionaries()
{
    static const QList<CardDictionary> list = {
        {QStringLiteral("Wyksz"), QStringLiteral("Wyksz"), DictionaryTargets::education()},
        {QStringLiteral("Uczulony"), QStringLiteral("Alergie"), DictionaryTargets::allergies()},
        {QStringLiteral("Szczep"), QStringLiteral("Szczepienia"), DictionaryTargets::vaccinations()},
    };
    return list;
}

void openGeneral(Program &program, const QString &databaseFile, const QString &table, const QString &target)
{
    program.DictionaryTarget = target;
    program.window<ULICA>().open(databaseFile, table);
}

} // namespace

QString targetForCardField(const QString &field)
{
    for (const CardDictionary &dictionary : cardGeneralDictionaries()) {
        if (dictionary.field == field)
            return dictionary.target;
    }
    // The diseases stand apart from the list because they open in BazaChor, not in ULICA.
    return field == QLatin1String("choroby") ? DictionaryTargets::pastDiseases() : QString();
}

bool openForCardField(Program &program, const QString &field, PatientSearchTarget &card)
{
    for (const CardDictionary &dictionary : cardGeneralDictionaries()) {
        if (dictionary.field == field) {
            openGeneral(program, Schema::dictionaryDatabase(), dictionary.table, dictionary.target);
            return true;
        }
    }
    if (field == QLatin1String("choroby")) {
        program.DictionaryTarget = DictionaryTargets::pastDiseases();
        program.window<BazaChor>().open(Schema::dictionaryDatabase(), QStringLiteral("Choroby"));
        return true;
    }
    if (field == QLatin1String("Nazwisko")) {
        BazaNazw &lookup = program.window<BazaNazw>();
        // The window may still hold the card of an earlier call, so the target is set anew before
        // each opening.
        lookup.setTarget(&card);
        lookup.open(Schema::mainDatabase(), QStringLiteral("pacjenci"));
        return true;
    }
    return false;
}

void openDrugs(Program &program)
{
    openGeneral(program, Schema::dictionaryDatabase(), QStringLiteral("Leki"), DictionaryTargets::drug());
}

void openPriceList(Program &program, int line)
{
    // The same target as openDrugs(); the window and the bill line are what differ.
    program.DictionaryTarget = DictionaryTargets::drug();
    program.window<ULICA1>().open(Schema::dictionaryDatabase(), QStringLiteral("ceny"));
    program.DictionaryBillLine = line;
}

QString phraseDatabase(const QString &target)
{
    // In the order of Schema::phraseDatabases().
    const QStringList targets = {DictionaryTargets::interview(), DictionaryTargets::physicalExamination(),
                                 DictionaryTargets::additionalExaminations()};
    // The index links the two lists: physicalExamination() is at 1 and takes the second database.
    // Reordering one list alone would open the wrong phrases.
    const qsizetype index = targets.indexOf(target);
    return index >= 0 ? Schema::phraseDatabases().value(index) : QString();
}

bool openPhrases(Program &program, const QString &target, int fieldNumber)
{
    const QString file = phraseDatabase(target);
    // Checked before anything is written, so a refused call leaves DictionaryTarget as it was.
    if (fieldNumber <= 0 || file.isEmpty())
        return false;
    // The phrase tables are named by field number: field 3 opens table "3".
    openGeneral(program, file, QString::number(fieldNumber), target);
    return true;
}

} // namespace DictionaryOpeners
