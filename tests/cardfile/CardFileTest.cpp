/*
 * Checks the export and import of one patient's card file and the copy of the main database by
 * running the commands against a test installation. A test of a command builds a `Practice`,
 * appends cards, moves to one, queues the answers for the scripted dialogs and then calls the
 * command. The checks cover its result, the boxes it showed and what is on disk afterwards. Stored
 * cards are read back on a separate connection, so a test sees what was committed and not what the
 * bound card merely holds. The conversion of letters and the parsing of card files are also tested
 * directly, without an installation.
 */
#include "app/CodePageLetters.h"
#include "app/Program.h"
#include "app/ProgramFiles.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "app/AccessLevel.h"
#include "patients/CardFile.h"
#include "patients/CardFileCommands.h"
#include "patients/DatabaseCopy.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

#include <unistd.h>

namespace {

const QString patientTable = QStringLiteral("Pacjenci");

// An unreadable file gives the same empty array as an empty one, so a caller that must tell them
// apart has to test for the file itself.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when every byte was accepted. WriteOnly truncates, so an existing file ends up holding
// just `bytes`.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every field of a set's current record but the key, as "name=text".
QStringList fieldTexts(const RecordSet &records)
{
    QStringList texts;
    // Starts at 1 to leave out the key: an imported card gets a new one, and without it the lists
    // of two cards can be compared as they are.
    for (int i = 1; i < records.fieldCount(); ++i)
        texts << records.fieldName(i) + QLatin1Char('=') + records.text(records.fieldName(i));
    return texts;
}

// A test installation whose patient card is bound to `Pacjenci`.
struct Practice
{
    // If the database does not open, `card` stays null and `isValid` tells. Tests have to check
    // that first, because the helpers below use `card` without looking.
    Practice()
    {
        database = program().openDatabase(Schema::mainDatabase());
        if (database)
            card = database->openRecordSet(patientTable, RecordSet::Updatable);
    }

    bool isValid() const { return card != nullptr; }
    Program &program() { return installation.program(); }
    ScriptedDialogs &dialogs() { return installation.dialogs; }
    // Joined without a separator, so AppDir has to end in one; the same goes for DataDir below.
    QString appFile(const QString &name) { return program().AppDir + name; }
    QString liveDatabase() { return program().DataDir + Schema::mainDatabase(); }

    // Adds one card and returns its key, which is read between addNew and update while the new
    // record is current. A field that is refused is only logged and the rest of the card is still
    // saved, so a "not stored" line in the output may explain a later mismatch. The requery lets
    // the bound set take in the new record; call `showPatient` afterwards to choose the current
    // one.
    qint64 append(const QVariantMap &fields)
    {
        card->addNew();
        const qint64 key = card->counterValue().toLongLong();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (!card->setValue(it.key(), it.value()))
                qWarning() << "not stored:" << it.key() << card->lastError();
        }
        card->update();
        card->requery();
        return key;
    }
    // Counts steps, not keys: key 3 is two moves after the first record. This holds while the keys
    // run 1, 2, 3 in table order without gaps, as they do in tests that only append to an empty
    // table.
    void showPatient(qint64 key)
    {
        card->moveFirst();
        card->move(int(key) - 1);
    }
    qint64 shownKey() const { return card->value(QStringLiteral("Id")).toLongLong(); }

    // What the file holds now, read on a connection of its own.
    QStringList stored(qint64 key)
    {
        const auto records = openRecords(key);
        return records && !records->isEmpty() ? fieldTexts(*records) : QStringList();
    }
    // "<no record>" keeps a missing card apart from a card whose field is empty.
    QString storedText(qint64 key, const QString &field)
    {
        const auto records = openRecords(key);
        return records && !records->isEmpty() ? records->text(field) : QStringLiteral("<no record>");
    }
    // `Nazwisko` of every card, in table order.
    QStringList surnames()
    {
        QStringList names;
        // Declared before `records` and so destroyed after it: the connection outlives the set
        // that reads from it. If either cannot be opened, the loop does not start and the list is
        // empty.
        const auto reader = Database::open(liveDatabase(), program().installation.databasePassword);
        const auto records = reader ? reader->openRecordSet(patientTable, RecordSet::Snapshot) : nullptr;
        for (bool more = records && records->moveFirst(); more; more = records->moveNext())
            names << records->text(QStringLiteral("Nazwisko"));
        return names;
    }
    // Gives -1 when the table cannot be read, which no expected count equals, so a failed reading
    // never passes for an empty table.
    int patientCount()
    {
        const auto reader = Database::open(liveDatabase(), program().installation.databasePassword);
        const auto records = reader ? reader->openRecordSet(patientTable, RecordSet::Snapshot) : nullptr;
        return records ? records->recordCount() : -1;
    }

    // Exports the card's current patient to `path` through the card's command.
    bool exportTo(const QString &path)
    {
        // Queued before the call, because the command itself asks for the path while it runs. The
        // same order holds for the copy and the import.
        dialogs().answerText(path);
        return exportPatient(program(), *card);
    }
    bool copyTo(const QString &path)
    {
        dialogs().answerText(path);
        return copyDatabase(program());
    }
    // Imports `path` through the card's command.
    bool importFile(const QString &path)
    {
        dialogs().answerText(path);
        return importPatient(program(), *card);
    }

    // Members are destroyed from the last to the first: the reader, the card's record set, its
    // database, and then the installation they came from. Moving `card` above `database` would
    // close the database under an open set.
    TestInstallation installation;
    std::unique_ptr<Database> database;
    std::unique_ptr<RecordSet> card;

private:
    std::unique_ptr<RecordSet> openRecords(qint64 key)
    {
        // The connection is kept in a member because the caller reads the returned set after this
        // method has ended. The next call replaces it, so finish with one set before asking for
        // another; `stored` and `storedText` do so by returning plain text.
        reader = Database::open(liveDatabase(), program().installation.databasePassword);
        return reader ? reader->openRecordSet(patientTable, RecordSet::Snapshot,
                                              Criterion::exactly(QStringLiteral("Id"), key))
                      : nullptr;
    }
    std::unique_ptr<Database> reader;
};

// A card with a value in every field: Polish letters, multi-line memos with a
// line that begins with "[", an owner and card number of its own.
QVariantMap everyFieldFilled()
{
    QVariantMap fields;
    const TableDef *table = Schema::table(Schema::mainDatabase(), patientTable);
    // Skips the key. Text, memo and number fields get their own name or position as part of the
    // value, so a value that lands in the wrong field shows up in a comparison.
    for (qsizetype i = 1; i < table->fields.size(); ++i) {
        const FieldDef &field = table->fields.at(i);
        switch (field.kind) {
        case FieldKind::Text:
            fields.insert(field.name, QStringLiteral("Źdźbło %1 ąę").arg(field.name));
            break;
        case FieldKind::Memo:
            // Holds what a file made of lines can easily lose: an empty line in the middle, a line
            // break at the end, and a line that begins with "[" without being a header.
            fields.insert(field.name, QStringLiteral("Pierwsza linia %1\n[2] druga\n\npo pustej linii\n").arg(field.name));
            break;
        case FieldKind::YesNo:
            // Depends on the position: a yes/no field at 4 is true, one at 5 is false.
            fields.insert(field.name, i % 2 == 0);
            break;
        case FieldKind::Date:
            fields.insert(field.name, QStringLiteral("05.05.98"));
            break;
        case FieldKind::Integer:
        case FieldKind::Counter:
            fields.insert(field.name, qlonglong(i));
            break;
        }
    }
    // Has to follow the loop, since insert replaces the value that the loop stored under the same
    // name.
    fields.insert(QStringLiteral("NrKart"), QStringLiteral("K-17"));
    fields.insert(QStringLiteral("User"), QStringLiteral("Ewa"));
    return fields;
}

QString fixture(const QString &name)
{
    // KURANDIS_TEST_DATA has to expand to a string literal, because it is joined to "/" at compile
    // time.
    return QStringLiteral(KURANDIS_TEST_DATA "/") + name;
}

// The message the commands show about a file: the text, then the file's name.
QString aboutFile(const QString &text, const QString &path)
{
    return text + QLatin1Char('\r') + QDir::toNativeSeparators(path);
}

QList<CardFile::FieldValue> fieldValues(const QStringList &pairs)
{
    QList<CardFile::FieldValue> values;
    // Splits at the first "=" only, so a value may contain more of them: "Uwagi=a=b" gives `Uwagi`
    // and "a=b", and "Imie=" gives an empty value.
    for (const QString &pair : pairs)
        values.append({pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
    return values;
}

} // namespace


// Export and import of one patient's card file, and the copy of the database.
class CardFileTest : public QObject
{
    Q_OBJECT

private slots:
    void exportThenImportGivesTheSameCard_data();
    void exportThenImportGivesTheSameCard();
    void exportWritesTheCardFileFormat();
    void reExportGivesTheImportedFile_data();
    void reExportGivesTheImportedFile();
    void exportReplacesAFileByANewOne();
    void exportThatCannotBeWrittenSaysSo_data();
    void exportThatCannotBeWrittenSaysSo();
    void exportAddsTheExtension();
    void lettersOutsideTheCodePage_data();
    void lettersOutsideTheCodePage();
    void exportWarnsOfLettersOutsideTheCodePage_data();
    void exportWarnsOfLettersOutsideTheCodePage();
    void headersAndValuesAreRead_data();
    void headersAndValuesAreRead();
    void importedFiles_data();
    void importedFiles();
    void cardFromAnotherInstallationImports();
    void cancelledDialogChangesNothing_data();
    void cancelledDialogChangesNothing();
    void fileDialogsOpenInTheirFolders();
    void programFilesAreNeverWrittenOver_data();
    void programFilesAreNeverWrittenOver();
    void copyHoldsEveryCommittedRecord();
    void copyReplacesAnExistingFile();
    void copyHasTheModeOfTheDataFile_data();
    void copyHasTheModeOfTheDataFile();
    void failedCopySaysSoAndChangesNothing_data();
    void failedCopySaysSoAndChangesNothing();
    void copyRefusedAtReadOnlyLevel();
};

void CardFileTest::exportThenImportGivesTheSameCard_data()
{
    QTest::addColumn<QVariantMap>("fields");
    QTest::newRow("every field filled") << everyFieldFilled();
    QTest::newRow("fields left empty") << QVariantMap{{QStringLiteral("Nazwisko"), QStringLiteral("Nowak")},
                                                     {QStringLiteral("Imie"), QStringLiteral("")},
                                                     {QStringLiteral("Uwagi"), QString()}};
    // Written as it stands, the memo's "[User]" line would begin the owner's field on import, with
    // "dr Inny" as its value. The export therefore doubles the "[" of such lines and the import
    // takes one off again. `PowodZg1` tries the same with a field whose whole value spells a
    // header.
    QTest::newRow("memo lines that spell headers")
        << QVariantMap{{QStringLiteral("User"), QStringLiteral("Ewa")},
                       {QStringLiteral("Operacje"), QStringLiteral("appendektomia\n[User]\ndr Inny\n[[User]\n[[[x\n[PowodZg1]")},
                       {QStringLiteral("PowodZg1"), QStringLiteral("[Nazwisko]")}};
}

void CardFileTest::exportThenImportGivesTheSameCard()
{
    QFETCH(QVariantMap, fields);
    Practice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.installation.error()));
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Inny")}});
    // The card under test is the middle one, key 2 of 3, so a command that took the first or the
    // last record by mistake would be noticed. The import then adds the fourth.
    const qint64 key = practice.append(fields);
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Ostatni")}});
    practice.showPatient(key);

    const QString path = practice.appFile(QStringLiteral("karta.kar"));
    QVERIFY(practice.exportTo(path));
    QVERIFY(practice.importFile(path));

    QCOMPARE(practice.patientCount(), 4);
    QCOMPARE(practice.shownKey(), 4);
    QCOMPARE(practice.stored(4), practice.stored(key));
    QCOMPARE(practice.dialogs().messages(), QStringList());

    // `shown` lists every box in the order it appeared, file dialogs included. Two entries mean
    // that nothing was asked besides the two paths, not even the warning about letters.
    const auto &shown = practice.dialogs().shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).kind, ScriptedDialogs::Kind::SaveFile);
    QCOMPARE(shown.at(0).title, QStringLiteral("Eksportuj dane o pacjencie"));
    QCOMPARE(shown.at(0).extra, QStringLiteral("Kartoteki (*.kar)|*.kar"));
    QCOMPARE(shown.at(1).kind, ScriptedDialogs::Kind::OpenFile);
    QCOMPARE(shown.at(1).title, QStringLiteral("Importuj dane o pacjencie"));
    QCOMPARE(shown.at(1).extra, QStringLiteral("Kartoteki (*.kar)|*.kar"));
}

void CardFileTest::exportWritesTheCardFileFormat()
{
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("NrKart"), QStringLiteral("1")},
                     {QStringLiteral("DataUtw"), QStringLiteral("15.06.09")},
                     {QStringLiteral("User"), QStringLiteral("Admin")},
                     {QStringLiteral("Nazwisko"), QStringLiteral("Żółć")},
                     {QStringLiteral("Imie"), QStringLiteral("Łucja")},
                     {QStringLiteral("Wiek"), QString()},
                     {QStringLiteral("K"), true},
                     {QStringLiteral("Uwagi"), QStringLiteral("pierwsza\n[druga] linia\n")}});
    practice.showPatient(1);

    const QString path = practice.appFile(QStringLiteral("mala.kar"));
    QVERIFY(practice.exportTo(path));
    // Compares bytes, not parsed fields, so the encoding, the line ends, the order of the fields
    // and the spelling of flags and empty values are all held to the fixture. A change in one of
    // them fails here even if the import could still read the file.
    QCOMPARE(fileBytes(path), fileBytes(fixture(QStringLiteral("small.kar"))));
}

void CardFileTest::reExportGivesTheImportedFile_data()
{
    QTest::addColumn<QString>("file");
    // A memo holding "[User]" and "[[..." lines: the export doubles their "[".
    QTest::newRow("lines that spell headers") << "injection.kar";
    QTest::newRow("an older export") << "old-export.kar";
}

// The opposite direction of the round trip above: there a card has to survive the file, here a
// file has to survive the card.
void CardFileTest::reExportGivesTheImportedFile()
{
    QFETCH(QString, file);
    Practice practice;
    QVERIFY(practice.isValid());
    // A successful import leaves the card on the new patient, so the export below writes that one
    // without a `showPatient` in between.
    QVERIFY(practice.importFile(fixture(file)));
    const QString path = practice.appFile(QStringLiteral("znowu.kar"));
    QVERIFY(practice.exportTo(path));
    QCOMPARE(fileBytes(path), fileBytes(fixture(file)));
}

void CardFileTest::exportReplacesAFileByANewOne()
{
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    // A second name for the old file's contents: a write in place would change it too.
    const QString existing = practice.appFile(QStringLiteral("stara.kar"));
    const QString otherName = practice.appFile(QStringLiteral("stara-kopia.kar"));
    QVERIFY(writeBytes(existing, QByteArrayLiteral("stara karta")));
    QVERIFY(::link(QFile::encodeName(existing).constData(), QFile::encodeName(otherName).constData()) == 0);
    QVERIFY(practice.exportTo(existing));
    QCOMPARE(fileBytes(otherName), QByteArrayLiteral("stara karta"));
    // The fields come in file order and `Nazwisko` is the fourth: the three before it are in the
    // file although this card was given only a surname. With value() a list that is too short
    // fails the comparison instead of stopping the program.
    QCOMPARE(CardFile::read(existing).fields.value(3),
             CardFile::FieldValue(QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")));
    QCOMPARE(practice.dialogs().messages(), QStringList());
}

void CardFileTest::exportThatCannotBeWrittenSaysSo_data()
{
    QTest::addColumn<QString>("target"); // under AppDir
    QTest::newRow("folder gone") << "brak/karta.kar";
    QTest::newRow("a folder of that name") << "katalog.kar";
}

void CardFileTest::exportThatCannotBeWrittenSaysSo()
{
    QFETCH(QString, target);
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);
    // Made for both rows, though only the second points at it. The first row fails because its
    // folder `brak` was never made.
    QVERIFY(QDir(practice.program().AppDir).mkdir(QStringLiteral("katalog.kar")));

    const QString path = practice.appFile(target);
    QVERIFY(!practice.exportTo(path));
    QCOMPARE(practice.dialogs().messages(),
             QStringList{QStringLiteral("Nie udało się zapisać pliku ") + QDir::toNativeSeparators(path)});
    // isFile and not exists, because in the second row the folder of that name is there and has to
    // stay.
    QVERIFY(!QFileInfo(path).isFile());
    QCOMPARE(practice.shownKey(), 1);
}

void CardFileTest::exportAddsTheExtension()
{
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    // A name without an extension gets ".kar", while "kowalski.txt" keeps its own. What counts for
    // the protection of program files is the finished name: "ordanis" becomes ordanis.kar and is
    // allowed, although an export to ordanis.ini is refused.
    QVERIFY(practice.exportTo(practice.appFile(QStringLiteral("kowalski"))));
    QVERIFY(practice.exportTo(practice.appFile(QStringLiteral("ordanis")))); // a settings name, but a card file now
    QVERIFY(practice.exportTo(practice.appFile(QStringLiteral("kowalski.txt"))));
    QVERIFY(!QFile::exists(practice.appFile(QStringLiteral("kowalski"))));
    for (const char *name : {"kowalski.kar", "ordanis.kar", "kowalski.txt"})
        QCOMPARE(CardFile::read(practice.appFile(QString::fromLatin1(name))).status, CardFile::Reading::Read);
    // The settings must still be readable, so the second export has not touched ordanis.ini.
    QVERIFY(SettingsFile::read(SettingsFile::fileName(practice.program().AppDir), practice.program().settings)
            == SettingsFile::ReadResult::Ok);
}

void CardFileTest::lettersOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("Polish and German letters stay") << "Łódź, Müller, Straße" << "Łódź, Müller, Straße";
    QTest::newRow("an accent the page lacks") << "Muñoz" << "Munoz";
    QTest::newRow("two accents, neither held") << "Nguyễn" << "Nguyen";
    // The vowel carries a breve and a dot below. The page has the letter with the breve alone, so
    // only the dot goes; dropping both would lose more than necessary.
    QTest::newRow("one of two accents held") << QString::fromUtf8("Đặng") << "Đăng";
    QTest::newRow("letter and accent typed apart") << QString::fromUtf8("Mun\u0303oz") << "Munoz";
    QTest::newRow("Cyrillic") << "Иванов" << "Ivanov";
    QTest::newRow("Greek") << "Παπαδόπουλος" << "Papadópoulos";
    // Unicode does not split these letters into a base letter and an accent, so dropping accents
    // does not help them. They need a spelling of their own, which can be longer than the letter:
    // "Æ" becomes "AE".
    QTest::newRow("letters without an accent to drop") << "Ørsted, Æbeltoft, Œuvre" << "Orsted, AEbeltoft, OEuvre";
    // The tab stays, while the other two control characters each become a blank.
    QTest::newRow("control characters") << QString::fromUtf8("a\u000bb\u0007c\td") << "a b c\td";
    // A single character that takes two UTF-16 units in a QString; it has to give one "?" and not
    // two.
    QTest::newRow("no spelling at all") << QString::fromUtf8("\U0001F600") << "?";
}

void CardFileTest::lettersOutsideTheCodePage()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(CodePageLetters::closest(text), written);
    // `holds` has to agree with `closest`: a text is held exactly when nothing in it had to
    // change, which among the rows is true of the Polish and German one alone. The converted text
    // must be held in turn and survive encoding and decoding, or the file would still lose
    // letters.
    QCOMPARE(CodePageLetters::holds(text), text == written);
    QVERIFY(CodePageLetters::holds(written));
    QCOMPARE(TextFile::decode(TextFile::encode(written)), written);
}

void CardFileTest::exportWarnsOfLettersOutsideTheCodePage_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("warning accepted") << true;
    QTest::newRow("warning cancelled") << false;
}

void CardFileTest::exportWarnsOfLettersOutsideTheCodePage()
{
    QFETCH(bool, accepted);
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Muñoz")},
                     {QStringLiteral("Imie"), QStringLiteral("Nguyễn")},
                     {QStringLiteral("Miasto"), QStringLiteral("Łódź")},
                     {QStringLiteral("Uwagi"), QStringLiteral("tłumacz: Иванов\ndruga linia")}});
    practice.showPatient(1);

    const QString path = practice.appFile(QStringLiteral("munoz.kar"));
    // Two answers this time, the path and the reply to the warning, queued in the order in which
    // the command asks for them.
    practice.dialogs().answerText(path);
    practice.dialogs().answerConfirm(accepted);
    QCOMPARE(exportPatient(practice.program(), *practice.card), accepted);

    const auto &shown = practice.dialogs().shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(1).kind, ScriptedDialogs::Kind::Confirm);
    // `Miasto` is missing from the list because the page has all the letters of "Łódź". Only
    // fields that will be altered are named.
    QVERIFY2(shown.at(1).text.startsWith(QStringLiteral("Pola Nazwisko, Imie, Uwagi zawierają litery, których")),
             qPrintable(shown.at(1).text));
    // Cancelling the warning leaves no file at all. After accepting it, only the letters that the
    // page lacks are replaced: "tłumacz" keeps its "ł" while "Иванов" becomes "Ivanov".
    QCOMPARE(QFile::exists(path), accepted);
    if (accepted) {
        const CardFile::Reading reading = CardFile::read(path);
        QCOMPARE(reading.status, CardFile::Reading::Read);
        QVERIFY(reading.fields.contains({QStringLiteral("Nazwisko"), QStringLiteral("Munoz")}));
        QVERIFY(reading.fields.contains({QStringLiteral("Imie"), QStringLiteral("Nguyen")}));
        QVERIFY(reading.fields.contains({QStringLiteral("Miasto"), QStringLiteral("Łódź")}));
        QVERIFY(reading.fields.contains({QStringLiteral("Uwagi"), QStringLiteral("tłumacz: Ivanov\ndruga linia")}));
    }
    // The database keeps every letter.
    QCOMPARE(practice.storedText(1, QStringLiteral("Nazwisko")), QStringLiteral("Muñoz"));
    QCOMPARE(practice.storedText(1, QStringLiteral("Imie")), QStringLiteral("Nguyễn"));
}

void CardFileTest::headersAndValuesAreRead_data()
{
    QTest::addColumn<QStringList>("fileLines");
    QTest::addColumn<QStringList>("fields"); // "name=value"

    QTest::newRow("lines of a value joined with line breaks")
        << QStringList{"[Uwagi]", "pierwsza", "", "trzecia", "[Imie]", "Jan"}
        << QStringList{"Uwagi=pierwsza\n\ntrzecia", "Imie=Jan"};
    // None of these lines ends the memo. The blank before the bracket is enough to make "[Nazwisko
    // ]" plain text, where "[Nazwisko]" would begin a new field.
    QTest::newRow("memo lines beginning with [ stay in the text")
        << QStringList{"[Uwagi]", "[1] appendektomia", "[ważne]", "[Nazwisko ]", "[", "[]", "koniec"}
        << QStringList{"Uwagi=[1] appendektomia\n[ważne]\n[Nazwisko ]\n[\n[]\nkoniec"};
    // A line that begins with two or more "[" loses one: "[[User]" gives "[User]" and "[[[stare"
    // gives "[[stare". The single "[User]" after them is a real header and ends the memo.
    QTest::newRow("doubled lines are values with one [ less")
        << QStringList{"[Operacje]", "[[User]", "dr Inny", "[[[stare", "[[Email]", "[User]", "Ewa"}
        << QStringList{"Operacje=[User]\ndr Inny\n[[stare\n[Email]", "User=Ewa"};
    // The names come back in the table's spelling, not in the file's.
    QTest::newRow("header letter case ignored")
        << QStringList{"[NAZWISKO]", "Nowak", "[nrkart]", "5"} << QStringList{"Nazwisko=Nowak", "NrKart=5"};
    // What is left out reaches up to the next known header: both lines after "[Email]" go, and
    // `Imie` stays "Jan" instead of taking them in.
    QTest::newRow("value of an unknown header left out")
        << QStringList{"[Imie]", "Jan", "[Email]", "jan@poczta.pl", "druga linia", "[Miasto]", "Łódź"}
        << QStringList{"Imie=Jan", "Miasto=Łódź"};
    // Text ahead of the first header is not lost; it is put in front of that field's own lines.
    QTest::newRow("lines before the first header begin its value")
        << QStringList{"wstęp", "[Uwagi]", "tekst"} << QStringList{"Uwagi=wstęp\ntekst"};
    QTest::newRow("header without a value line")
        << QStringList{"[Imie]", "[Miasto]", "Kraków"} << QStringList{"Imie=", "Miasto=Kraków"};
    // Without a header there is no field to put the text in, so the list is empty. The import
    // reports such a file as damaged.
    QTest::newRow("no header at all") << QStringList{"zwykły tekst", "[uwaga: pilne]"} << QStringList{};
}

void CardFileTest::headersAndValuesAreRead()
{
    QFETCH(QStringList, fileLines);
    QFETCH(QStringList, fields);
    // The parser takes lines that are already decoded, so this needs no file, dialog or database.
    QCOMPARE(CardFile::parse(fileLines), fieldValues(fields));
}

void CardFileTest::importedFiles_data()
{
    QTest::addColumn<QString>("file");            // under tests/cardfile/data
    QTest::addColumn<QString>("message");         // shown before the file's name; empty for none
    QTest::addColumn<QStringList>("surnames");    // `Nazwisko` of every card afterwards
    QTest::addColumn<QStringList>("importedCard"); // "name=value" fields of the added card

    const QString damaged = QStringLiteral("Plik karty jest uszkodzony lub niepełny");
    // A refused file must not add anything. Even where a single value is wrong, as the date in
    // bad-date.kar, no card is made from the rest.
    const QStringList unchanged{"Kowalski"};
    const QStringList added{"Kowalski", "Wiśniewska"};
    // Not the whole record, only the fields the test looks for among the stored ones. The older
    // export and both UTF-8 files share this list, so the three have to import alike.
    const QStringList wholeCard{"NrKart=12", "DataUtw=05.05.98", "User=Ewa", "Imie=Małgorzata",
                                "Adres=ul. Źródlana 4 m. 7", "Miasto=Łódź", "Wyksz=wyższe", "K=True",
                                "Uczulony=pyłki brzozy\n[uwaga] reakcja skórna\n[ważne]",
                                "Uwagi=kontrola co pół roku\n\nciśnienie w normie", "PowodZg1="};

    QTest::newRow("an older export") << "old-export.kar" << "" << added
                                     << wholeCard + QStringList{"Operacje=appendektomia 1995"};
    QTest::newRow("a memo spelling a header") << "injection.kar" << "" << added
        << QStringList{"User=Ewa", "Operacje=appendektomia 1995\n[User]\ndr Inny\n[[podwójny nawias"};
    // Written before the doubling: the memo's "[User]" names the owner twice.
    QTest::newRow("an older export with a header in a memo") << "old-export-injected.kar" << damaged << unchanged
                                                             << QStringList{};
    QTest::newRow("UTF-8 with a byte-order mark") << "utf8-bom.kar" << "" << added << wholeCard;
    QTest::newRow("UTF-8 without one") << "utf8.kar" << "" << added << wholeCard;
    QTest::newRow("cut off after 700 bytes") << "cut-off.kar" << damaged << unchanged << QStringList{};
    QTest::newRow("binary tail") << "binary-tail.kar" << damaged << unchanged << QStringList{};
    QTest::newRow("no header at all") << "no-header.kar" << damaged << unchanged << QStringList{};
    // "[Nazwisko]" replaced by a name with quotes, blanks and a line break: refused whole.
    QTest::newRow("a header that is no field name") << "crafted-header.kar" << damaged << unchanged << QStringList{};
    QTest::newRow("empty file") << "<empty>" << damaged << unchanged << QStringList{};
    QTest::newRow("surname of 100 000 letters")
        << "over-long.kar" << "Wartość pola Nazwisko jest za długa" << unchanged << QStringList{};
    QTest::newRow("no such day") << "bad-date.kar" << "Wartość pola DataUtw jest niewłaściwa" << unchanged
                                 << QStringList{};
    QTest::newRow("file gone") << "<missing>" << "Nie można odczytać pliku" << unchanged << QStringList{};
}

void CardFileTest::importedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QStringList, surnames);
    QFETCH(QStringList, importedCard);
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    QString path = fixture(file);
    // Names in angle brackets are no fixtures. Both stand for plik.kar in the application
    // directory, which is written empty for "<empty>" and not made for "<missing>".
    if (file.startsWith(QLatin1Char('<'))) {
        path = practice.appFile(QStringLiteral("plik.kar"));
        if (file == QLatin1String("<empty>"))
            QVERIFY(writeBytes(path, QByteArray()));
    }
    // A row without a message is a file that has to be taken in, so the message also decides the
    // expected result.
    QCOMPARE(practice.importFile(path), message.isEmpty());

    QCOMPARE(practice.surnames(), surnames);
    if (message.isEmpty()) {
        QCOMPARE(practice.dialogs().messages(), QStringList());
        QCOMPARE(practice.shownKey(), 2);
    } else if (message.startsWith(QStringLiteral("Nie można"))) {
        // Here a blank stands before the file's name, whereas the messages about a file's contents
        // have the carriage return of `aboutFile`.
        QCOMPARE(practice.dialogs().messages(), QStringList{message + QLatin1Char(' ') + QDir::toNativeSeparators(path)});
    } else {
        QCOMPARE(practice.dialogs().messages(), QStringList{aboutFile(message, path)});
        QCOMPARE(practice.shownKey(), 1);
    }
    // After a refusal there is no card 2 and this list is empty. Those rows expect no fields
    // either, so the loop checks nothing and the comparison of the surnames has to do.
    const QStringList stored = practice.stored(2);
    for (const QString &expected : importedCard)
        QVERIFY2(stored.contains(expected), qPrintable(expected));
}

void CardFileTest::cardFromAnotherInstallationImports()
{
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    QVERIFY(practice.importFile(fixture(QStringLiteral("other-installation.kar"))));
    QCOMPARE(practice.shownKey(), 2);
    // The owner is read from the bound card here and from the database below. Both have to be
    // right without a `showPatient` in between.
    const QString shownOwner = practice.card->text(QStringLiteral("User"));
    QCOMPARE(shownOwner, QStringLiteral("Ewa"));

    const QStringList stored = practice.stored(2);
    // The expected lines use the text form of the record set: a field without a value reads as
    // "Telefon=", and a yes/no field as "True" or "False".
    for (const QString &expected : {
             QStringLiteral("NrKart=7"),
             QStringLiteral("DataUtw=05.05.98"),
             QStringLiteral("User=Ewa"),
             QStringLiteral("Nazwisko=Wiśniewska"),
             QStringLiteral("Imie=Małgorzata"),
             QStringLiteral("Miasto=Łódź"),
             QStringLiteral("Telefon="),
             QStringLiteral("K=True"),
             QStringLiteral("M=False"),
             QStringLiteral("Wielkanoc=True"),
             QStringLiteral("Uczulony=pyłki brzozy\npenicylina\n[uwaga] reakcja skórna"),
             QStringLiteral("Szczep="),
             QStringLiteral("PowodZg1="),
         })
        QVERIFY2(stored.contains(expected), qPrintable(expected));
}

void CardFileTest::cancelledDialogChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("export") << "export";
    QTest::newRow("import") << "import";
    QTest::newRow("copy") << "copy";
}

void CardFileTest::cancelledDialogChangesNothing()
{
    QFETCH(QString, command);
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Nowak")}});
    practice.showPatient(1);
    const QStringList appFiles = QDir(practice.program().AppDir).entryList(QDir::Files);

    // An empty answer stands for a cancelled file dialog. `done` starts as true, so the check
    // further down needs a command that really returned false.
    practice.dialogs().answerText(QString());
    bool done = true;
    if (command == QLatin1String("export"))
        done = exportPatient(practice.program(), *practice.card);
    else if (command == QLatin1String("import"))
        done = importPatient(practice.program(), *practice.card);
    else
        done = copyDatabase(practice.program());

    QVERIFY(!done);
    // The file dialog and nothing after it: cancelling is no error and must not bring up a
    // message.
    QCOMPARE(practice.dialogs().shown().size(), 1);
    QCOMPARE(practice.patientCount(), 2);
    QCOMPARE(practice.shownKey(), 1);
    QCOMPARE(QDir(practice.program().AppDir).entryList(QDir::Files), appFiles);
}

void CardFileTest::fileDialogsOpenInTheirFolders()
{
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    // One cancelled dialog for each of the three commands. That is enough, since the recorded box
    // holds its starting folder whatever the answer was.
    for (int i = 0; i < 3; ++i)
        practice.dialogs().answerText(QString());
    exportPatient(practice.program(), *practice.card);
    importPatient(practice.program(), *practice.card);
    copyDatabase(practice.program());
    QStringList folders;
    for (const auto &box : practice.dialogs().shown())
        folders << box.directory;
    const QString appDir = practice.program().AppDir;
    // The parentheses around the braces are needed. The preprocessor would split a bare
    // QStringList{...} at its commas and hand QCOMPARE too many arguments.
    QCOMPARE(folders, QStringList({appDir, appDir, appDir}));
}

void CardFileTest::programFilesAreNeverWrittenOver_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("target"); // "app:" / "data:" relative names, "paths", or "link:" to a data file

    // Both commands write to a path the user types, so both go through the same twelve targets,
    // which makes 24 rows and one more for the copy.
    for (const char *command : {"export", "copy"}) {
        const QByteArray c(command);
        QTest::newRow(c + ": the main database") << command << "data:lekovia.mdb";
        QTest::newRow(c + ": the user database") << command << "data:pass.mdb";
        QTest::newRow(c + ": the dictionaries") << command << "data:f2.mdb";
        QTest::newRow(c + ": the engine's side file") << command << "data:lekovia.mdb-wal";
        QTest::newRow(c + ": another database there") << command << "data:archiwum.mdb";
        QTest::newRow(c + ": the settings file") << command << "app:ordanis.ini";
        QTest::newRow(c + ": the installation settings") << command << "app:instalacja.ini";
        QTest::newRow(c + ": the paths file") << command << "paths";
        QTest::newRow(c + ": the splash picture") << command << "app:intro.bmp";
        QTest::newRow(c + ": a template") << command << "app:szablony/urodziny.rtf";
        // Refused although no such file exists, so the decision has to go by place and name and
        // not by what is there already.
        QTest::newRow(c + ": a visit document not written yet") << command << "app:wizyty/1.txt";
        QTest::newRow(c + ": a link to the main database") << command << "link:lekovia.mdb";
    }
    // For the copy alone: it adds ".mdb" and would arrive at lekovia.mdb, while an export adds
    // ".kar" to the same name. The check has to look at the finished name, not at the typed one.
    QTest::newRow("copy: a name that becomes the main database") << "copy" << "data:lekovia";
}

void CardFileTest::programFilesAreNeverWrittenOver()
{
    QFETCH(QString, command);
    QFETCH(QString, target);
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    const Program &program = practice.program();
    QString path;
    // mid() cuts off the tag in front of the name: four characters for "app:", five for "data:"
    // and "link:".
    if (target == QLatin1String("paths"))
        path = program.PathsFileName;
    else if (target.startsWith(QLatin1String("app:")))
        path = program.AppDir + target.mid(4);
    else if (target.startsWith(QLatin1String("data:")))
        path = program.DataDir + target.mid(5);
    else {
        // The link lies outside both directories and has a name that gives nothing away. Only a
        // check that follows it to the data file can refuse it.
        path = practice.installation.root() + QStringLiteral("/skrot.mdb");
        QVERIFY(QFile::link(program.DataDir + target.mid(5), path));
    }
    // Written in every row, though just one pair of rows aims at it. It has to exist before the
    // first snapshot, or the comparison would report it as new.
    const QString dataFile = program.DataDir + QStringLiteral("archiwum.mdb");
    QVERIFY(writeBytes(dataFile, QByteArrayLiteral("stare dane")));
    // Pairs each file's path with a hash of its contents, so a file overwritten under its old name
    // shows up as well as one added or removed. Hidden files and subfolders are included, which
    // also catches a temporary file left behind. The hashes are compared within one run only, so
    // it does not matter if qHash gives other values in the next.
    const auto snapshot = [&] {
        QStringList files;
        for (const QString &folder : {program.AppDir, program.DataDir, QFileInfo(program.PathsFileName).path()}) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                files << file + QLatin1Char('=') + QString::number(qHash(fileBytes(file)));
            }
        }
        return files;
    };
    const QStringList before = snapshot();

    const bool written = command == QLatin1String("export") ? practice.exportTo(path) : practice.copyTo(path);
    QVERIFY(!written);
    QCOMPARE(practice.dialogs().messages(), QStringList{ProgramFiles::refusal()});
    QCOMPARE(snapshot(), before);
    QCOMPARE(practice.patientCount(), 1);
}

void CardFileTest::copyHoldsEveryCommittedRecord()
{
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Nowak")}});
    practice.showPatient(2);

    // Another workstation: one update committed just now, one card still being appended.
    auto other = practice.program().openDatabase(Schema::mainDatabase());
    QVERIFY(other);
    auto otherCard = other->openRecordSet(patientTable, RecordSet::Updatable);
    // A new set stands on its first record, so this update goes to patient 1, while the practice's
    // own card is on patient 2.
    QVERIFY(otherCard && otherCard->edit());
    QVERIFY(otherCard->setValue(QStringLiteral("Imie"), QStringLiteral("Świeżo zapisany")));
    QVERIFY(otherCard->update());
    auto appending = other->openRecordSet(patientTable, RecordSet::Updatable);
    // Stays pending during the copy and is cancelled only afterwards: a card without its update
    // must neither get into the copy nor hold the copy up.
    QVERIFY(appending && appending->addNew());
    QVERIFY(appending->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Niezapisany")));

    // In the application directory, where the dialog starts: a copy's own name is no program file.
    const QString target = practice.appFile(QStringLiteral("kopia.mdb"));
    QVERIFY(practice.copyTo(target));
    appending->cancelUpdate();

    // The last box shown is the file dialog itself, since no message followed it.
    const auto &box = practice.dialogs().shown().constLast();
    QCOMPARE(box.title, QStringLiteral("Zachowaj bazę danych jako..."));
    QCOMPARE(box.extra, QStringLiteral("Bazy danych(*.mdb)|*.mdb"));
    QCOMPARE(practice.dialogs().messages(), QStringList());

    auto copy = Database::open(target, practice.program().installation.databasePassword);
    QVERIFY(copy);
    auto copied = copy->openRecordSet(patientTable, RecordSet::Snapshot);
    QVERIFY(copied);
    // The pending "Niezapisany" would make this 3, or the last surname below a different one.
    QCOMPARE(copied->recordCount(), 2);
    QCOMPARE(copied->text(QStringLiteral("Imie")), QStringLiteral("Świeżo zapisany"));
    copied->moveLast();
    QCOMPARE(copied->text(QStringLiteral("Nazwisko")), QStringLiteral("Nowak"));
    // A table that this test does not write to: the copy has to be of the whole database and not
    // of the patients alone.
    QVERIFY(copy->hasTable(QStringLiteral("wizyta")));

    // The card is still bound and on its patient: it can go on saving.
    QCOMPARE(practice.shownKey(), 2);
    QVERIFY(practice.card->edit());
    QVERIFY(practice.card->setValue(QStringLiteral("Imie"), QStringLiteral("Anna")));
    QVERIFY(practice.card->update());
    QCOMPARE(practice.storedText(2, QStringLiteral("Imie")), QStringLiteral("Anna"));
}

void CardFileTest::copyReplacesAnExistingFile()
{
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    const QString target = practice.installation.root() + QStringLiteral("/kopia.mdb");
    // These bytes are no database, so the copy can be opened below only if they were replaced.
    QVERIFY(writeBytes(target, QByteArrayLiteral("poprzednia kopia")));
    QVERIFY(practice.copyTo(practice.installation.root() + QStringLiteral("/kopia"))); // ".mdb" added

    auto copy = Database::open(target, practice.program().installation.databasePassword);
    QVERIFY(copy);
    auto copied = copy->openRecordSet(patientTable, RecordSet::Snapshot);
    QVERIFY(copied);
    QCOMPARE(fieldTexts(*copied), practice.stored(1));
    QVERIFY(!QFile::exists(practice.installation.root() + QStringLiteral("/kopia")));
    // Nothing of the temporary copy is left beside it.
    QCOMPARE(QDir(practice.installation.root()).entryList({QStringLiteral(".kopia*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void CardFileTest::copyHasTheModeOfTheDataFile_data()
{
    QTest::addColumn<int>("dataMode");
    QTest::addColumn<bool>("replacing"); // a file readable by everybody is there already

    QTest::newRow("owner only") << 0600 << false;
    // The target starts out as 0644 here. The copy holds the patients' records, so it has to end
    // as 0600 like the data file and must not inherit the mode of the file it replaces.
    QTest::newRow("owner only, over a file readable by all") << 0600 << true;
    QTest::newRow("read by the group") << 0640 << false;
}

void CardFileTest::copyHasTheModeOfTheDataFile()
{
    QFETCH(int, dataMode);
    QFETCH(bool, replacing);
    // Turns an octal mode into Qt's flags: 0640 is made of 0400, 0200 and 040, which give
    // ReadOwner, WriteOwner and ReadGroup. There is no entry for the execute bits, so a row that
    // used them would lose them here.
    const auto permissions = [](int mode) {
        QFileDevice::Permissions p;
        const std::pair<int, QFileDevice::Permission> bits[] = {
            {0400, QFileDevice::ReadOwner}, {0200, QFileDevice::WriteOwner}, {040, QFileDevice::ReadGroup},
            {020, QFileDevice::WriteGroup}, {04, QFileDevice::ReadOther},    {02, QFileDevice::WriteOther}};
        for (const auto &[bit, permission] : bits) {
            if (mode & bit)
                p |= permission;
        }
        return p;
    };
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);
    // Set before the copy is made, as the expected mode is the one the data file has at that
    // moment.
    QVERIFY(QFile::setPermissions(practice.liveDatabase(), permissions(dataMode)));

    const QString target = practice.installation.root() + QStringLiteral("/kopia.mdb");
    if (replacing) {
        QVERIFY(writeBytes(target, QByteArrayLiteral("poprzednia kopia")));
        QVERIFY(QFile::setPermissions(target, permissions(0644)));
    }
    QVERIFY(practice.copyTo(target));

    // On Unix QFile::permissions also reports what the current user may do, as ReadUser and
    // WriteUser. The mask keeps the six flags that the lambda can produce, so the two sides can be
    // equal.
    constexpr QFileDevice::Permissions modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    QCOMPARE(QFile::permissions(target) & modeBits, permissions(dataMode));
    QVERIFY(Database::open(target, practice.program().installation.databasePassword));
}

void CardFileTest::failedCopySaysSoAndChangesNothing_data()
{
    QTest::addColumn<QString>("target"); // under the installation's root
    QTest::newRow("missing directory") << "brak/kopia.mdb";
    QTest::newRow("target is a directory") << "katalog.mdb";
}

void CardFileTest::failedCopySaysSoAndChangesNothing()
{
    QFETCH(QString, target);
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Nowak")}});
    practice.showPatient(2);
    // Made before the entries are listed, so it belongs to the state that has to remain. The other
    // row names the folder `brak`, which does not exist.
    QVERIFY(QDir(practice.installation.root()).mkdir(QStringLiteral("katalog.mdb")));
    const QString path = practice.installation.root() + QLatin1Char('/') + target;
    // Hidden entries are listed too, since a temporary copy may have a name that begins with a
    // dot. After the failure the target's folder and the data directory must both hold the same
    // names as before.
    const QStringList rootEntries = QDir(practice.installation.root()).entryList(QDir::AllEntries | QDir::Hidden);
    const QStringList dataEntries = QDir(practice.program().DataDir).entryList(QDir::AllEntries | QDir::Hidden);

    QVERIFY(!practice.copyTo(path));

    QCOMPARE(practice.dialogs().messages(),
             QStringList{QStringLiteral("Nie udało się zapisać pliku ") + QDir::toNativeSeparators(path)});
    QCOMPARE(QDir(practice.installation.root()).entryList(QDir::AllEntries | QDir::Hidden), rootEntries);
    QCOMPARE(QDir(practice.program().DataDir).entryList(QDir::AllEntries | QDir::Hidden), dataEntries);
    // The listings above do not look into subfolders, so a file that ended up inside the target
    // folder would show only here.
    QVERIFY(QDir(practice.installation.root() + QStringLiteral("/katalog.mdb")).isEmpty());
    QCOMPARE(practice.patientCount(), 2);
    QCOMPARE(practice.storedText(2, QStringLiteral("Nazwisko")), QStringLiteral("Nowak"));
    QCOMPARE(practice.shownKey(), 2);
}

void CardFileTest::copyRefusedAtReadOnlyLevel()
{
    Practice practice;
    QVERIFY(practice.isValid());
    // Lowered after the installation was opened and before the command runs. No answer is queued,
    // because the level has to be checked before the command asks for a file name.
    practice.program().CurrentLevel = AccessLevel::readOnly();
    QVERIFY(!copyDatabase(practice.program()));
    QCOMPARE(practice.dialogs().shown().size(), 1); // no file dialog
    QCOMPARE(practice.dialogs().messages(),
             QStringList{QStringLiteral("Kopiowanie bazy danych wymaga uprawnień Odczyt-Zapis")});
}

QTEST_MAIN(CardFileTest)
#include "CardFileTest.moc"
