/*
 * Defines the layout of the six database files in code. One-line makers produce the fields, a
 * function for each table shape puts them together with its keys, indexes and flags, and
 * makeDatabases groups the tables by file. databases() builds that list on its first call and
 * keeps it for the rest of the run; database(), table() and anyTable() search it and return
 * pointers into it, which the caller must not delete. The remaining functions derive column and
 * index names, or give the history, open-edit and phrase table definitions without going through a
 * file.
 */
#include "store/Schema.h"

namespace {

// The longest single-line text a field takes; memo fields have no limit.
constexpr int LineLength = 255;

FieldDef counter(const QString &name) { return {name, FieldKind::Counter, 0}; }
FieldDef integer(const QString &name) { return {name, FieldKind::Integer, 0}; }
// Text is the one kind here that carries a limit: text("User") takes up to 255 characters, while
// text("DayKey", 10) takes 10.
FieldDef text(const QString &name, int size = LineLength) { return {name, FieldKind::Text, size}; }
FieldDef memo(const QString &name) { return {name, FieldKind::Memo, 0}; }
FieldDef yesNo(const QString &name) { return {name, FieldKind::YesNo, 0}; }
FieldDef date(const QString &name) { return {name, FieldKind::Date, 0}; }

// The order of these fields is the order of the fields in an exported card
// file: the card's own order, top to bottom, then the bottom pane's areas.
TableDef patients()
{
    TableDef t;
    // The name is what table() and anyTable() match, and it also goes into the derived index
    // names.
    t.name = QStringLiteral("Pacjenci");
    t.fields = {
        counter(QStringLiteral("Id")),
        text(QStringLiteral("NrKart")),
        date(QStringLiteral("DataUtw")),
        text(QStringLiteral("User")),
        text(QStringLiteral("Nazwisko")),
        text(QStringLiteral("Imie")),
        text(QStringLiteral("Adres")),
        text(QStringLiteral("Miasto")),
        text(QStringLiteral("KodM")),
        text(QStringLiteral("Woj")),
        text(QStringLiteral("WojKod")),
        text(QStringLiteral("Telefon")),
        text(QStringLiteral("TelPr")),
        text(QStringLiteral("NIP")),
        text(QStringLiteral("Kasa")),
        text(QStringLiteral("NrUbezp")),
        text(QStringLiteral("Dur")),
        text(QStringLiteral("Mur")),
        text(QStringLiteral("Rur")),
        text(QStringLiteral("Wiek")),
        yesNo(QStringLiteral("K")),
        yesNo(QStringLiteral("M")),
        text(QStringLiteral("Krew")),
        text(QStringLiteral("Rh")),
        text(QStringLiteral("Wyksz")),
        text(QStringLiteral("Zawod")),
        text(QStringLiteral("Praca")),
        text(QStringLiteral("rozp")),
        text(QStringLiteral("choroby")),
        memo(QStringLiteral("Uczulony")),
        memo(QStringLiteral("Szczep")),
        memo(QStringLiteral("WywS")),
        memo(QStringLiteral("Uwagi")),
        memo(QStringLiteral("Operacje")),
        text(QStringLiteral("Pow")),
        yesNo(QStringLiteral("NowyRok")),
        yesNo(QStringLiteral("Wielkanoc")),
        yesNo(QStringLiteral("BozeNar")),
        yesNo(QStringLiteral("Urodziny")),
        yesNo(QStringLiteral("Pap1")),
        yesNo(QStringLiteral("Pap2")),
        yesNo(QStringLiteral("Pap3")),
        yesNo(QStringLiteral("Alk1")),
        yesNo(QStringLiteral("Alk2")),
        yesNo(QStringLiteral("Alk3")),
        yesNo(QStringLiteral("KH1")),
        yesNo(QStringLiteral("KH2")),
        yesNo(QStringLiteral("KH3")),
        yesNo(QStringLiteral("Nark1")),
        yesNo(QStringLiteral("Nark2")),
        text(QStringLiteral("DZg")),
        text(QStringLiteral("MZg")),
        text(QStringLiteral("RZg")),
        memo(QStringLiteral("PowodZg")),
        memo(QStringLiteral("PowodZg1")),
    };
    // The name lookup seeks by surname and by first name as they are typed;
    // the card's searches look for a part of these fields.
    t.foldedFields = {QStringLiteral("Nazwisko"), QStringLiteral("Imie"), QStringLiteral("NrKart"),
                      QStringLiteral("NrUbezp"), QStringLiteral("Adres"), QStringLiteral("Miasto"),
                      QStringLiteral("rozp"), QStringLiteral("choroby")};
    // Holds because Id is a counter: key 1 stands at position 0 and key 57 at position 56.
    // Removing a patient record or reusing a number would break the paging by key.
    t.keysArePositions = true;
    // The lines go into the history table of the same file, so a file with such a table must also
    // list history() in makeDatabases.
    t.keepsHistory = true;
    return t;
}

TableDef visits()
{
    // The finished table has 60 fields: 15 fixed ones, 8 bill lines of 5 fields each, and 5
    // closing fields for the totals and dates.
    TableDef t;
    t.name = QStringLiteral("wizyta");
    t.fields = {
        counter(QStringLiteral("id")),
        date(QStringLiteral("data")),
        memo(QStringLiteral("Rozpoznanie")),
        memo(QStringLiteral("Leki")),
        date(QStringLiteral("ZwolnienieOd")),
        date(QStringLiteral("ZwolnienieDo")),
        text(QStringLiteral("Cisnienie")),
        yesNo(QStringLiteral("B")),
        yesNo(QStringLiteral("Z")),
        yesNo(QStringLiteral("K")),
        yesNo(QStringLiteral("D")),
        yesNo(QStringLiteral("Monit")),
        integer(QStringLiteral("MonitPrzyg")),
        text(QStringLiteral("NastBad")),
        text(QStringLiteral("NastBadG")),
    };
    // The bill, line by line in the order the bill is typed.
    for (int line = 1; line <= 8; ++line) {
        // The line number is the suffix of the five names and counts from 1: the first pass adds
        // Poz1, il1, Cena1, vatpr1 and Wart1, the last one ends with Wart8.
        const QString n = QString::number(line);
        t.fields << text(QStringLiteral("Poz") + n) << text(QStringLiteral("il") + n)
                 << text(QStringLiteral("Cena") + n) << text(QStringLiteral("vatpr") + n)
                 << text(QStringLiteral("Wart") + n);
    }
    // Appended after the loop so that the totals follow the bill lines in table order.
    t.fields << text(QStringLiteral("Netto")) << text(QStringLiteral("Vat")) << text(QStringLiteral("Brutto"))
             << date(QStringLiteral("DataWizyty")) << date(QStringLiteral("DataWyst"));
    t.keysArePositions = true;
    t.keepsHistory = true;
    return t;
}

TableDef appointments()
{
    // Both keysArePositions and keepsHistory stay false here: a key must not be taken for a
    // position, and changes to appointments write no history lines.
    TableDef t;
    t.name = QStringLiteral("Termin");
    t.fields = {
        counter(QStringLiteral("Id")),
        date(QStringLiteral("Dzien")),
        text(QStringLiteral("Godzina")),
        text(QStringLiteral("Nazwisko")),
        text(QStringLiteral("Imie")),
        memo(QStringLiteral("Opis")),
        // The day as "yyyy-mm-dd", one text per calendar day however Dzien
        // spells it: the appointment book reads one day of an ever-growing
        // journal by it.
        text(QStringLiteral("DayKey"), 10),
    };
    // Without this index, reading one day would mean going through the whole journal, and that
    // cost would grow with each appointment added.
    t.indexedFields = {QStringLiteral("DayKey")};
    return t;
}

TableDef employees()
{
    // Id is a plain Integer and not a Counter, so the store does not assign it; the number has to
    // come with the record.
    TableDef t;
    t.name = QStringLiteral("Pracownicy");
    t.fields = {
        integer(QStringLiteral("Id")),
        text(QStringLiteral("Nazwisko")),
        text(QStringLiteral("Imie")),
        text(QStringLiteral("Adres")),
        text(QStringLiteral("Miasto")),
        text(QStringLiteral("Telefon")),
        text(QStringLiteral("Dur")),
        text(QStringLiteral("Mur")),
        text(QStringLiteral("Rur")),
        text(QStringLiteral("Wiek")),
        yesNo(QStringLiteral("K")),
        yesNo(QStringLiteral("M")),
        text(QStringLiteral("Pesel")),
        text(QStringLiteral("Zawod")),
        text(QStringLiteral("Stawka")),
        text(QStringLiteral("Praca")),
        text(QStringLiteral("rozp")),
        text(QStringLiteral("choroby")),
        yesNo(QStringLiteral("Zw")),
        date(QStringLiteral("DataZw")),
    };
    // The register writes the number itself (last + 1); as the key it also
    // fixes the table's order.
    t.keyField = QStringLiteral("Id");
    // Rests on the register's numbering: with 12 as the last number the next employee gets 13 and
    // stands at position 12. A gap or a repeated number would shift the records after it away from
    // their keys.
    t.keysArePositions = true;
    t.keepsHistory = true;
    return t;
}

TableDef users()
{
    // This table has neither a counter nor a key field, so keysArePositions has to stay false.
    TableDef t;
    t.name = QStringLiteral("pass");
    t.fields = {text(QStringLiteral("user")), text(QStringLiteral("pass")), text(QStringLiteral("level"))};
    t.keepsHistory = true;
    // Without this entry a password change would put the old and new field values into the
    // history's Przed and Po.
    t.secretFields = {QStringLiteral("pass")};
    return t;
}

TableDef dictionary(const QString &name, bool withPrice)
{
    // The dictionaries share this shape: one text per record and, where withPrice is set, a price
    // kept as text. They have no number of their own, so no key rule is claimed for them.
    TableDef t;
    t.name = name;
    t.fields = {text(QStringLiteral("Haslo"))};
    if (withPrice)
        t.fields << text(QStringLiteral("Cena"));
    t.keepsHistory = true;
    return t;
}

// Lines are only ever appended, so the key of a line is its position.
TableDef history()
{
    // keepsHistory must stay false here: if adding a history line were itself recorded, each line
    // would call for another one without end.
    TableDef t;
    t.name = QStringLiteral("Historia");
    t.fields = {
        counter(QStringLiteral("Id")),
        text(QStringLiteral("CzasUTC"), 24),
        text(QStringLiteral("CzasLok"), 19),
        text(QStringLiteral("Uzytkownik")),
        text(QStringLiteral("Stanowisko")),
        text(QStringLiteral("Zdarzenie"), 40),
        text(QStringLiteral("Tabela")),
        text(QStringLiteral("Klucz")),
        integer(QStringLiteral("Pacjent")),
        text(QStringLiteral("Pole")),
        memo(QStringLiteral("Przed")),
        memo(QStringLiteral("Po")),
        text(QStringLiteral("Hash"), 64),
    };
    // These are matched by their stored value; the user is left out because it is searched through
    // its folded copy instead.
    t.indexedFields = {QStringLiteral("Pacjent"), QStringLiteral("Zdarzenie"), QStringLiteral("CzasUTC")};
    // The window's filter names a user whatever the letter case.
    t.foldedFields = {QStringLiteral("Uzytkownik")};
    // Users are looked up by the whole name, so a substring index would only add work to each
    // appended line.
    t.foldedPartsSearched = false;
    t.keysArePositions = true;
    return t;
}

// A field typed into and not yet left: a handful of rows at any time, so
// no index is worth its upkeep.
TableDef openEdits()
{
    // The fields shared with history() have the same names, kinds and sizes, so a value held here
    // also fits the history line it turns into. Change a size in both places. Rows leave this
    // table again, so its keys are not positions, and it keeps no history of its own.
    TableDef t;
    t.name = QStringLiteral("OtwarteZmiany");
    t.fields = {
        counter(QStringLiteral("Id")),
        text(QStringLiteral("Sesja"), 40),
        text(QStringLiteral("Stanowisko")),
        text(QStringLiteral("Uzytkownik")),
        text(QStringLiteral("Tabela")),
        text(QStringLiteral("Klucz")),
        integer(QStringLiteral("Pacjent")),
        text(QStringLiteral("Pole")),
        memo(QStringLiteral("Przed")),
        text(QStringLiteral("CzasUTC"), 24),
        text(QStringLiteral("CzasLok"), 19),
    };
    return t;
}

QList<DatabaseDef> makeDatabases()
{
    // The order matters: the main database has to come first, and anyTable() returns the first
    // match in this order. Each file that has tables gets its own history and open-edit tables,
    // because a change and its history line are written in one transaction of one file.
    QList<DatabaseDef> list;
    list << DatabaseDef{Schema::mainDatabase(), {patients(), visits(), appointments(), employees(), history(), openEdits()}};
    list << DatabaseDef{Schema::dictionaryDatabase(),
                        {dictionary(QStringLiteral("Wyksz"), false), dictionary(QStringLiteral("Alergie"), false),
                         dictionary(QStringLiteral("Szczepienia"), false), dictionary(QStringLiteral("Leki"), false),
                         dictionary(QStringLiteral("Dawki"), false), dictionary(QStringLiteral("Choroby"), true),
                         dictionary(QStringLiteral("ceny"), true), history(), openEdits()}};
    list << DatabaseDef{Schema::userDatabase(), {users(), history(), openEdits()}};
    // Phrase tables are made one by one as examination templates get fields.
    for (const QString &file : Schema::phraseDatabases())
        list << DatabaseDef{file, {}};
    // The phrase files stand in the list with no tables, so database() finds them but table()
    // returns nullptr for whatever phrase table is asked for.
    return list;
}

} // namespace

namespace Schema {

// The same string is the key for database() and the file name that ServerSetUp::migrate appends to
// the data directory, so changing it would leave an existing file unfound.
QString mainDatabase() { return QStringLiteral("lekovia.mdb"); }
QString dictionaryDatabase() { return QStringLiteral("f2.mdb"); }
QString userDatabase() { return QStringLiteral("pass.mdb"); }

QStringList phraseDatabases()
{
    return {QStringLiteral("Wywiad.mdb"), QStringLiteral("Badanie.mdb"), QStringLiteral("Dodatkowe.mdb")};
}

const QList<DatabaseDef> &databases()
{
    // Built once, on the first call; C++ makes this initialization safe against threads arriving
    // together. makeDatabases() must not call databases(), directly or through a lookup, since
    // entering the initialization again is undefined.
    static const QList<DatabaseDef> all = makeDatabases();
    return all;
}

const DatabaseDef *database(const QString &fileName)
{
    // The loop variable has to be a reference: its address is returned, and a copy would be gone
    // by then.
    for (const DatabaseDef &db : databases()) {
        // "PASS.MDB" finds pass.mdb.
        if (db.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &db;
    }
    return nullptr;
}

const TableDef *table(const QString &fileName, const QString &tableName)
{
    // An unknown file and an unknown table both give nullptr, so the caller cannot tell from the
    // result which name failed.
    const DatabaseDef *db = database(fileName);
    if (!db)
        return nullptr;
    for (const TableDef &t : db->tables) {
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const TableDef *anyTable(const QString &tableName)
{
    // A name found in several files gives the first one: "Historia" returns the main database's
    // definition, which has the same content as the other two. The result does not tell which file
    // it came from.
    for (const DatabaseDef &db : databases()) {
        for (const TableDef &t : db.tables) {
            if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
                return &t;
        }
    }
    return nullptr;
}

QString foldedColumn(const QString &field)
{
    return QStringLiteral("kurandis_folded_") + field;
}

bool isFoldedColumn(const QString &column)
{
    // The prefix must stay the same as in foldedColumn(), or folded copies would pass for ordinary
    // fields. For the same reason no real field may have a name that begins with it.
    return column.startsWith(QLatin1String("kurandis_folded_"), Qt::CaseInsensitive);
}

QString foldedIndex(const QString &table, const QString &field)
{
    // For Pacjenci and Imie this gives "Pacjenci_by_folded_Imie". Both values go into one arg()
    // call, which fills the two places in a single pass, so a percent sign in a name is not taken
    // for a place to fill.
    return QStringLiteral("%1_by_folded_%2").arg(table, field);
}

QString substringIndex(const QString &table, const QString &field)
{
    // The table is part of the name because a field name such as Nazwisko occurs in several
    // tables.
    return QStringLiteral("kurandis_substrings_%1_%2").arg(table, field);
}

// Has to match the name set in history(); nothing but the equal spelling ties the two together.
QString historyTable() { return QStringLiteral("Historia"); }

const TableDef &historyDefinition()
{
    // A separate object from the entries in databases(): the content is equal but the address
    // differs, so compare such definitions by name and not by pointer.
    static const TableDef definition = history();
    return definition;
}

// Has to match the name set in openEdits().
QString openEditsTable() { return QStringLiteral("OtwarteZmiany"); }

const TableDef &openEditsDefinition()
{
    static const TableDef definition = openEdits();
    return definition;
}

QList<FieldDef> phraseTableFields()
{
    // Id is a Text field here, so the store assigns no number and whoever adds a phrase must
    // supply it, in at most 5 characters.
    return {text(QStringLiteral("Id"), 5), text(QStringLiteral("Haslo"))};
}

} // namespace Schema
