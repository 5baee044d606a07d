#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a field holds, as the windows use it.
enum class FieldKind {
    Counter, // whole number the store assigns when a record is appended; the table's key
    Integer, // whole number (32-bit)
    Text,    // one line of text, at most `size` characters
    Memo,    // text of any length, line breaks included
    YesNo,   // true or false, never empty
    Date,    // the short date text of a day ("dd.mm.yy")
};

struct FieldDef
{
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0; // the most characters a Text field takes; 0 for the other kinds
};

struct TableDef
{
    QString name;
    QList<FieldDef> fields;          // in table order
    QStringList indexedFields;       // fields read by value, each with an index of its own
    QString keyField;                // a whole-number field whose values are the record keys; empty when none
    // Text fields the windows search: each has a folded copy (letter case
    // removed) written with the record, an index of its own for searches by
    // the beginning, and a substring index for searches by any part.
    QStringList foldedFields;
    // Whether the folded copies get their substring index: a table searched
    // only by whole values (the history by user) does without its cost.
    bool foldedPartsSearched = true;
    // The key rule: keys are counters that are never reused and no record is
    // removed, so the record with key k stands at position k - 1. Record sets
    // of such a table page by key and hold no list of keys.
    bool keysArePositions = false;
    // Every add, change and removal of a record is written to the file's
    // history table (Schema::historyTable()) in the same transaction.
    bool keepsHistory = false;
    // Fields whose values the history never holds (a password's hash): their
    // lines name the field with both values left empty.
    QStringList secretFields = {};
};

struct DatabaseDef
{
    QString fileName;
    QList<TableDef> tables;
};

// Every database file of the data directory with every table and field the
// program reads or writes. The installer creates the files from these.
namespace Schema {

QString mainDatabase();       // "lekovia.mdb": patients, visits, appointments, employees
QString dictionaryDatabase(); // "f2.mdb": the lookup dictionaries
QString userDatabase();       // "pass.mdb": users and their levels
QStringList phraseDatabases(); // "Wywiad.mdb", "Badanie.mdb", "Dodatkowe.mdb": numbered phrase tables

// All six database files, the main database first.
const QList<DatabaseDef> &databases();
// The file's definition, the name matched without regard to letter case; nullptr when unknown.
const DatabaseDef *database(const QString &fileName);
// One table of one file, both names matched without regard to letter case; nullptr when unknown.
const TableDef *table(const QString &fileName, const QString &tableName);

// The table of that name in any of the files, letter case ignored; nullptr when
// no file has it.
const TableDef *anyTable(const QString &tableName);

// The column holding the folded copy of `field` (see TableDef::foldedFields).
QString foldedColumn(const QString &field);
bool isFoldedColumn(const QString &column);
// The index of the folded copy of `field` in `table`, ordered by the folded text.
QString foldedIndex(const QString &table, const QString &field);
// The name under which the engine keeps the substring index of that folded copy.
QString substringIndex(const QString &table, const QString &field);

// "Historia": the chained lines of who changed what, one table in each of
// the main, dictionary and user databases (see store/HistoryLine.h).
QString historyTable();
const TableDef &historyDefinition();
// "OtwarteZmiany": beside "Historia", the fields typed into and not yet left
// (store/OpenEdits.h); each becomes one history line when it is left.
QString openEditsTable();
const TableDef &openEditsDefinition();

// The two text fields of a phrase table: "Id" (5) and "Haslo" (255).
QList<FieldDef> phraseTableFields();

} // namespace Schema
