#include "app/Program.h"
#include "app/TextFile.h"
#include "patients/CardFile.h"
#include "patients/CardFileCommands.h"
#include "patients/DatabaseCopy.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString patientTable = QStringLiteral("Pacjenci");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every field of a set's current record but the key, as "name=text".
QStringList fieldTexts(const RecordSet &records)
{
    QStringList texts;
    for (int i = 1; i < records.fieldCount(); ++i)
        texts << records.fieldName(i) + QLatin1Char('=') + records.text(records.fieldName(i));
    return texts;
}

// A test installation whose patient card is bound to `Pacjenci`.
struct Practice
{
    Practice()
    {
        database = program().openDatabase(Schema::mainDatabase());
        if (database)
            card = database->openRecordSet(patientTable, RecordSet::Updatable);
    }

    bool isValid() const { return card != nullptr; }
    Program &program() { return installation.program(); }
    ScriptedDialogs &dialogs() { return installation.dialogs; }
    QString appFile(const QString &name) { return program().AppDir + name; }
    QString liveDatabase() { return program().DataDir + Schema::mainDatabase(); }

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
    QString storedText(qint64 key, const QString &field)
    {
        const auto records = openRecords(key);
        return records && !records->isEmpty() ? records->text(field) : QStringLiteral("<no record>");
    }
    int patientCount()
    {
        const auto reader = Database::open(liveDatabase(), program().installation.databasePassword);
        const auto records = reader ? reader->openRecordSet(patientTable, RecordSet::Snapshot) : nullptr;
        return records ? records->recordCount() : -1;
    }

    // Imports `path` through the card's command.
    bool importFile(const QString &path)
    {
        dialogs().answerText(path);
        return importPatient(program(), *card);
    }

    TestInstallation installation;
    std::unique_ptr<Database> database;
    std::unique_ptr<RecordSet> card;

private:
    std::unique_ptr<RecordSet> openRecords(qint64 key)
    {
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
    for (qsizetype i = 1; i < table->fields.size(); ++i) {
        const FieldDef &field = table->fields.at(i);
        switch (field.kind) {
        case FieldKind::Text:
            fields.insert(field.name, QStringLiteral("Źdźbło %1 ąę").arg(field.name));
            break;
        case FieldKind::Memo:
            fields.insert(field.name, QStringLiteral("Pierwsza linia %1\n[2] druga\n\npo pustej linii\n").arg(field.name));
            break;
        case FieldKind::YesNo:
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
    fields.insert(QStringLiteral("NrKart"), QStringLiteral("K-17"));
    fields.insert(QStringLiteral("User"), QStringLiteral("Ewa"));
    return fields;
}

QList<CardFile::FieldValue> fieldValues(const QStringList &pairs)
{
    QList<CardFile::FieldValue> values;
    for (const QString &pair : pairs)
        values.append({pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
    return values;
}

// Scripted dialogs that also keep the folder each file dialog opens in.
class FolderRecordingDialogs : public ScriptedDialogs
{
public:
    QString openFileName(const QString &title, const QString &filter, const QString &directory) override
    {
        folders << directory;
        return ScriptedDialogs::openFileName(title, filter, directory);
    }
    QString saveFileName(const QString &title, const QString &filter, const QString &directory) override
    {
        folders << directory;
        return ScriptedDialogs::saveFileName(title, filter, directory);
    }
    QStringList folders;
};

} // namespace

// Export and import of one patient's card file, and the copy of the database.
class CardFileTest : public QObject
{
    Q_OBJECT

private slots:
    void exportThenImportGivesTheSameCard_data();
    void exportThenImportGivesTheSameCard();
    void exportWritesTheCardFileFormat();
    void exportReplacesAFileAndFailsCleanly();
    void headersAndValuesAreRead_data();
    void headersAndValuesAreRead();
    void valuesAFieldCannotHoldAreSkipped();
    void cardFromAnotherInstallationImports();
    void filesThatAreNoCardAddNothing_data();
    void filesThatAreNoCardAddNothing();
    void cancelledDialogChangesNothing_data();
    void cancelledDialogChangesNothing();
    void fileDialogsOpenInTheirFolders();
    void copyHoldsEveryCommittedRecord();
    void copyReplacesAnExistingFile();
    void failedCopyChangesNothing_data();
    void failedCopyChangesNothing();
};

void CardFileTest::exportThenImportGivesTheSameCard_data()
{
    QTest::addColumn<QVariantMap>("fields");
    QTest::newRow("every field filled") << everyFieldFilled();
    QTest::newRow("fields left empty") << QVariantMap{{QStringLiteral("Nazwisko"), QStringLiteral("Nowak")},
                                                     {QStringLiteral("Imie"), QStringLiteral("")},
                                                     {QStringLiteral("Uwagi"), QString()}};
}

void CardFileTest::exportThenImportGivesTheSameCard()
{
    QFETCH(QVariantMap, fields);
    Practice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.installation.error()));
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Inny")}});
    const qint64 key = practice.append(fields);
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Ostatni")}});
    practice.showPatient(key);

    const QString path = practice.appFile(QStringLiteral("karta.kar"));
    practice.dialogs().answerText(path);
    QVERIFY(exportPatient(practice.program(), *practice.card));
    QVERIFY(practice.importFile(path));

    QCOMPARE(practice.patientCount(), 4);
    QCOMPARE(practice.shownKey(), 4);
    QCOMPARE(practice.stored(4), practice.stored(key));
    QCOMPARE(practice.dialogs().messages(), QStringList());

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
    practice.dialogs().answerText(path);
    QVERIFY(exportPatient(practice.program(), *practice.card));
    QCOMPARE(fileBytes(path), fileBytes(QStringLiteral(KURANDIS_TEST_DATA "/small.kar")));
}

void CardFileTest::exportReplacesAFileAndFailsCleanly()
{
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    const QString existing = practice.appFile(QStringLiteral("stara.kar"));
    QVERIFY(writeBytes(existing, QByteArrayLiteral("stara karta")));
    practice.dialogs().answerText(existing);
    QVERIFY(exportPatient(practice.program(), *practice.card));
    QCOMPARE(CardFile::read(existing)->value(3), CardFile::FieldValue(QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")));

    const QString nowhere = practice.appFile(QStringLiteral("brak/karta.kar"));
    practice.dialogs().answerText(nowhere);
    QVERIFY(!exportPatient(practice.program(), *practice.card));
    QVERIFY(!QFile::exists(nowhere));
    QCOMPARE(practice.dialogs().messages(), QStringList());
    QCOMPARE(practice.shownKey(), 1);
}

void CardFileTest::headersAndValuesAreRead_data()
{
    QTest::addColumn<QStringList>("fileLines");
    QTest::addColumn<QStringList>("fields"); // "name=value"

    QTest::newRow("lines of a value joined with line breaks")
        << QStringList{"[Uwagi]", "pierwsza", "", "trzecia", "[Imie]", "Jan"}
        << QStringList{"Uwagi=pierwsza\n\ntrzecia", "Imie=Jan"};
    QTest::newRow("memo lines beginning with [ stay in the text")
        << QStringList{"[Uwagi]", "[1] appendektomia", "[ważne]", "[Nazwisko ]", "[", "[]", "koniec"}
        << QStringList{"Uwagi=[1] appendektomia\n[ważne]\n[Nazwisko ]\n[\n[]\nkoniec"};
    QTest::newRow("header letter case ignored")
        << QStringList{"[NAZWISKO]", "Nowak", "[nrkart]", "5"} << QStringList{"Nazwisko=Nowak", "NrKart=5"};
    QTest::newRow("value of an unknown header left out")
        << QStringList{"[Imie]", "Jan", "[Email]", "jan@poczta.pl", "druga linia", "[Miasto]", "Łódź"}
        << QStringList{"Imie=Jan", "Miasto=Łódź"};
    QTest::newRow("lines before the first header begin its value")
        << QStringList{"wstęp", "[Uwagi]", "tekst"} << QStringList{"Uwagi=wstęp\ntekst"};
    QTest::newRow("header without a value line")
        << QStringList{"[Imie]", "[Miasto]", "Kraków"} << QStringList{"Imie=", "Miasto=Kraków"};
    QTest::newRow("no header at all") << QStringList{"zwykły tekst", "[uwaga: pilne]"} << QStringList{};
}

void CardFileTest::headersAndValuesAreRead()
{
    QFETCH(QStringList, fileLines);
    QFETCH(QStringList, fields);
    QCOMPARE(CardFile::parse(fileLines), fieldValues(fields));
}

void CardFileTest::valuesAFieldCannotHoldAreSkipped()
{
    Practice practice;
    QVERIFY(practice.isValid());
    const QString path = practice.appFile(QStringLiteral("zla.kar"));
    QVERIFY(TextFile::writeLines(path, {"[Id]", "99",
                                        "[NrKart]", "12",
                                        "[DataUtw]", "32.13.09",
                                        "[Nazwisko]", QString(300, QLatin1Char('x')),
                                        "[Imie]", "Jan",
                                        "[K]", "abc",
                                        "[M]", " True ",
                                        "[Miasto]", "Null",
                                        "[Uwagi]", "zostaje"}));
    QVERIFY(practice.importFile(path));

    QCOMPARE(practice.shownKey(), 1);
    QCOMPARE(practice.storedText(1, QStringLiteral("NrKart")), QStringLiteral("12"));
    QCOMPARE(practice.storedText(1, QStringLiteral("DataUtw")), QString());
    QCOMPARE(practice.storedText(1, QStringLiteral("Nazwisko")), QString());
    QCOMPARE(practice.storedText(1, QStringLiteral("Imie")), QStringLiteral("Jan"));
    QCOMPARE(practice.storedText(1, QStringLiteral("K")), QStringLiteral("False"));
    QCOMPARE(practice.storedText(1, QStringLiteral("M")), QStringLiteral("True"));
    QCOMPARE(practice.storedText(1, QStringLiteral("Miasto")), QString());
    QCOMPARE(practice.storedText(1, QStringLiteral("Uwagi")), QStringLiteral("zostaje"));
    QCOMPARE(practice.dialogs().messages(), QStringList());
}

void CardFileTest::cardFromAnotherInstallationImports()
{
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    QVERIFY(practice.importFile(QStringLiteral(KURANDIS_TEST_DATA "/other-installation.kar")));
    QCOMPARE(practice.shownKey(), 2);
    const QString shownOwner = practice.card->text(QStringLiteral("User"));
    QCOMPARE(shownOwner, QStringLiteral("Ewa"));

    const QStringList stored = practice.stored(2);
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

void CardFileTest::filesThatAreNoCardAddNothing_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no file at all
    QTest::newRow("missing file") << QByteArray();
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("text without a header") << QByteArray("Lista zakupow\r\n[uwaga: pilne]\r\nchleb\r\n");
    QTest::newRow("only unknown headers") << QByteArray("[Email]\r\njan@poczta.pl\r\n");
}

void CardFileTest::filesThatAreNoCardAddNothing()
{
    QFETCH(QByteArray, bytes);
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.showPatient(1);

    const QString path = practice.appFile(QStringLiteral("plik.kar"));
    if (!bytes.isNull())
        QVERIFY(writeBytes(path, bytes));
    QVERIFY(!practice.importFile(path));
    QCOMPARE(practice.patientCount(), 1);
    QCOMPARE(practice.shownKey(), 1);
    QCOMPARE(practice.dialogs().messages(), QStringList());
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

    practice.dialogs().answerText(QString());
    bool done = true;
    if (command == QLatin1String("export"))
        done = exportPatient(practice.program(), *practice.card);
    else if (command == QLatin1String("import"))
        done = importPatient(practice.program(), *practice.card);
    else
        done = copyDatabase(practice.program());

    QVERIFY(!done);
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
    FolderRecordingDialogs dialogs;
    Program program(dialogs, practice.installation.clock, practice.installation.printers);
    program.AppDir = practice.program().AppDir;
    program.DataDir = practice.program().DataDir;
    program.installation = practice.program().installation;

    for (int i = 0; i < 3; ++i)
        dialogs.answerText(QString());
    exportPatient(program, *practice.card);
    importPatient(program, *practice.card);
    copyDatabase(program);
    QCOMPARE(dialogs.folders, QStringList({program.AppDir, program.AppDir, QDir::rootPath()}));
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
    QVERIFY(otherCard && otherCard->edit());
    QVERIFY(otherCard->setValue(QStringLiteral("Imie"), QStringLiteral("Świeżo zapisany")));
    QVERIFY(otherCard->update());
    auto appending = other->openRecordSet(patientTable, RecordSet::Updatable);
    QVERIFY(appending && appending->addNew());
    QVERIFY(appending->setValue(QStringLiteral("Nazwisko"), QStringLiteral("Niezapisany")));

    const QString target = practice.installation.root() + QStringLiteral("/kopia.mdb");
    practice.dialogs().answerText(target);
    QVERIFY(copyDatabase(practice.program()));
    appending->cancelUpdate();

    const auto &box = practice.dialogs().shown().constLast();
    QCOMPARE(box.title, QStringLiteral("Zachowaj bazę danych jako..."));
    QCOMPARE(box.extra, QStringLiteral("Bazy danych(*.mdb)|*.mdb"));
    QCOMPARE(practice.dialogs().messages(), QStringList());

    auto copy = Database::open(target, practice.program().installation.databasePassword);
    QVERIFY(copy);
    auto copied = copy->openRecordSet(patientTable, RecordSet::Snapshot);
    QVERIFY(copied);
    QCOMPARE(copied->recordCount(), 2);
    QCOMPARE(copied->text(QStringLiteral("Imie")), QStringLiteral("Świeżo zapisany"));
    copied->moveLast();
    QCOMPARE(copied->text(QStringLiteral("Nazwisko")), QStringLiteral("Nowak"));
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
    QVERIFY(writeBytes(target, QByteArrayLiteral("poprzednia kopia")));
    practice.dialogs().answerText(target);
    QVERIFY(copyDatabase(practice.program()));

    auto copy = Database::open(target, practice.program().installation.databasePassword);
    QVERIFY(copy);
    auto copied = copy->openRecordSet(patientTable, RecordSet::Snapshot);
    QVERIFY(copied);
    QCOMPARE(fieldTexts(*copied), practice.stored(1));
    // Nothing of the temporary copy is left beside it.
    QCOMPARE(QDir(practice.installation.root()).entryList({QStringLiteral(".kopia*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void CardFileTest::failedCopyChangesNothing_data()
{
    QTest::addColumn<QString>("target"); // under the installation's root; "<live>" for the database itself
    QTest::newRow("missing directory") << "brak/kopia.mdb";
    QTest::newRow("target is a directory") << "katalog";
    QTest::newRow("the live database itself") << "<live>";
}

void CardFileTest::failedCopyChangesNothing()
{
    QFETCH(QString, target);
    Practice practice;
    QVERIFY(practice.isValid());
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Kowalski")}});
    practice.append({{QStringLiteral("Nazwisko"), QStringLiteral("Nowak")}});
    practice.showPatient(2);
    QVERIFY(QDir(practice.installation.root()).mkdir(QStringLiteral("katalog")));
    const QString live = practice.liveDatabase();
    const QString path = target == QLatin1String("<live>") ? live : practice.installation.root() + QLatin1Char('/') + target;
    const QStringList rootEntries = QDir(practice.installation.root()).entryList(QDir::AllEntries | QDir::Hidden);
    const QStringList dataEntries = QDir(practice.program().DataDir).entryList(QDir::AllEntries | QDir::Hidden);

    practice.dialogs().answerText(path);
    QVERIFY(!copyDatabase(practice.program()));

    QCOMPARE(practice.dialogs().messages(), QStringList());
    QCOMPARE(QDir(practice.installation.root()).entryList(QDir::AllEntries | QDir::Hidden), rootEntries);
    QCOMPARE(QDir(practice.program().DataDir).entryList(QDir::AllEntries | QDir::Hidden), dataEntries);
    QVERIFY(QDir(practice.installation.root() + QStringLiteral("/katalog")).isEmpty());
    QCOMPARE(practice.patientCount(), 2);
    QCOMPARE(practice.storedText(2, QStringLiteral("Nazwisko")), QStringLiteral("Nowak"));
    QCOMPARE(practice.shownKey(), 2);
}

QTEST_MAIN(CardFileTest)
#include "CardFileTest.moc"
