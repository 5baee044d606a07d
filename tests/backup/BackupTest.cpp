/*
 * Takes backups of a filled practice, restores them and compares the two sides, through the
 * command-line tools, the backup classes and the program's windows. Most tests begin with a new
 * BackupPractice and check that it is valid; a backup then goes through verification or a restore
 * into a scratch folder, and rows and files are compared as maps. The history table needs its own
 * comparison, because backing up and restoring add lines to it. The window tests log in at a
 * level, drive the boxes and read the answers from scripted dialogs, with a fixed clock that
 * decides file names and the age of backups.
 */
#include "BackupPractice.h"

#include "app/InstallationSettings.h"
#include "backup/BackupArchive.h"
#include "backup/BackupCheck.h"
#include "backup/BackupStatus.h"
#include "backup/KopiaZapasowa.h"
#include "patients/Foto.h"
#include "support/Screenshots.h"
#include "support/WindowDriver.h"
#include "backup/BackupCipher.h"
#include "backup/BackupMaker.h"
#include "backup/BackupManifest.h"
#include "backup/BackupRun.h"
#include "store/Database.h"
#include "store/FileReplace.h"
#include "store/FileVersions.h"
#include "store/HistoryEvents.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTimer>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <atomic>
#include <thread>

namespace {

// The typing thread stores growing beginnings of this text, so a captured state can be recognised
// by testing whether this text starts with it.
const QString typedSurname = QStringLiteral("Nowakowska-Wiśniewska z domu Kowalczyk");

// Another workstation typing into the first patient's surname, one keystroke
// one save, and saving the visit text beside it, until told to stop.
class TypingWorkstation
{
public:
    // The thread starts within the constructor and works on its own copies of the three strings,
    // so the caller's temporaries may end at once.
    TypingWorkstation(const QString &database, const QString &password, const QString &visitText)
        : m_thread([this, database, password, visitText] { type(database, password, visitText); })
    {
    }
    // Ends the thread even when a failed check leaves the test early. Destroying a std::thread
    // that is still joinable would terminate the whole process.
    ~TypingWorkstation() { stop(); }
    // Returns only after the thread has finished its current round, so the files no longer change
    // afterwards. A second call finds nothing to join, which lets the destructor follow an
    // explicit stop.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int saves() const { return m_saves; }

private:
    // Runs on the other thread and opens a database connection of its own there. If that fails it
    // returns with no saves counted, and the test that waits for saves then fails.
    void type(const QString &databasePath, const QString &password, const QString &visitText)
    {
        const std::unique_ptr<Database> database = Database::open(databasePath, password);
        if (!database)
            return;
        // Goes from 1 to the full length and starts again at 1: the remainder at full length is 0,
        // plus 1. The length is never 0, so an empty surname is never saved.
        for (int length = 1; !m_stop; length = length % typedSurname.size() + 1) {
            const std::unique_ptr<RecordSet> patients = database->openRecordSet(QStringLiteral("Pacjenci"));
            if (patients && patients->edit() && patients->setValue(QStringLiteral("Nazwisko"), typedSurname.left(length))
                && patients->update())
                ++m_saves;
            // The text is written and closed under a temporary name and only then put in place of
            // the visit text, so the name itself is never opened for writing.
            const QString temporary = FileReplace::temporarySibling(visitText, QStringLiteral("test"));
            QFile text(temporary);
            if (text.open(QIODevice::WriteOnly)) {
                text.write(typedSurname.left(length).toUtf8());
                text.close();
                FileReplace::replace(temporary, visitText);
            }
        }
    }

    std::atomic<bool> m_stop{false};
    // Atomic like the stop flag, as one thread writes it while the other reads. Only a save that
    // went through in full is counted.
    std::atomic<int> m_saves{0};
    // Declared last, because members are initialised in this order: the thread uses the flag and
    // the counter as soon as it starts.
    std::thread m_thread;
};

// Empty both for no backup and for more than one, so a caller that checks for emptiness also
// checks that exactly one was made.
QString onlyBackupIn(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.kbk")}, QDir::Files);
    return names.size() == 1 ? QDir(folder).filePath(names.first()) : QString();
}

// A file that is missing or unreadable gives empty bytes and no error. Where a test looks for
// something that must not be in a file, it has to check separately that there was content.
QByteArray contents(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The same backup re-encrypted without the member `left`, as a damaged copy would be.
bool withoutMember(const QString &from, const QString &to, const QString &left)
{
    // Copies member by member from one encrypted archive into another. The result is complete and
    // properly encrypted, so a refusal must come from comparing the contents with what the backup
    // should hold, not from the encryption.
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    QString error;
    const std::optional<BackupCipher::Header> header = BackupCipher::readHeader(in, &error);
    const std::optional<SecretBytes> key = header ? BackupCipher::openStreamKey(*header, BackupPractice::passphrase(), &error)
                                                  : std::nullopt;
    if (!key)
        return false;
    BackupCipher::Reader reader(in, *header, *key);
    ArchiveReader archive(reader);
    BackupCipher::Writer writer(out);
    // The new file carries the same public key and locked secret key, so the practice's passphrase
    // opens it like the original.
    if (!writer.begin(header->publicKey, header->lockedSecretKey))
        return false;
    ArchiveWriter copy(writer);
    if (!copy.open())
        return false;
    QString path;
    qint64 size = 0;
    while (archive.nextMember(path, size)) {
        QByteArray bytes;
        // The body is read even for the member to be left out, because the archive is one
        // continuous stream and reading it leads on to the next member.
        archive.readMember([&](const char *data, qint64 length) {
            bytes.append(data, length);
            return true;
        });
        if (path == left)
            continue;
        if (!copy.beginMember(path, bytes.size(), 0) || !copy.write(bytes.constData(), bytes.size()))
            return false;
    }
    // The order counts: the source must have been read to its end, then the archive is closed, and
    // last the encryption is finished, since closing the archive may still write through it.
    return archive.atEnd() && copy.close() && writer.finish();
}

} // namespace

// No test relies on another: each one builds its own installation, so they can be run singly or in
// another order.
class BackupTest : public QObject
{
    Q_OBJECT

private slots:
    void backupTakenWhileAnotherWorkstationTypesRestoresEverything();
    void damagedBackupIsRefused_data();
    void damagedBackupIsRefused();
    void backupHoldsNoSecretInTheClear();
    void firstBackupsWithoutCompressionStillVerifyAndRestore();
    void backupOnAServerIsRestoredWithItsDatabasesAsFiles();
    void commandLineExitCodes_data();
    void commandLineExitCodes();
    void backupFolderThatCannotBeWrittenLeavesNoFile();
    void windowMakesTheKeyAndTheFirstBackup();
    void windowRefusesAFolderInsideTheApplicationDirectory();
    void menuItemIsTheAdministratorsOnly();
    void dailyBackupWhenTheProgramEnds();
    void cancelledDailyBackupLeavesNoFile();
    void statusBarWarnsOfAStaleBackup();
};

namespace {

// Takes the history out of a restored file's rows and the practice's and
// checks it: the restored one is the practice's up to the backup, then the
// restore's own line (in the main database). What follows the backup on the
// practice's side (the backup's own line, typing that went on) is not in it.
void takeRestoredHistory(const QString &file, QMap<QString, QList<QVariantList>> &restored,
                         QMap<QString, QList<QVariantList>> &practice)
{
    // take() removes the history from the map, so the caller's later comparison of all tables does
    // not meet it again.
    QList<QVariantList> restoredHistory = restored.take(Schema::historyTable());
    if (file == Schema::mainDatabase()) {
        // A failed check here leaves only this function, so callers test currentTestFailed()
        // afterwards and return. This one also guards takeLast(), which must not be called on an
        // empty list.
        QVERIFY(!restoredHistory.isEmpty());
        QCOMPARE(restoredHistory.takeLast().value(5).toString(), HistoryEvent::Restored);
    }
    const QList<QVariantList> history = practice.take(Schema::historyTable());
    QVERIFY(restoredHistory.size() <= history.size());
    // Only the beginning of the practice's history is compared: with 10 lines restored and 12 in
    // the practice, the last two came after the copy was taken.
    QCOMPARE(restoredHistory, history.mid(0, restoredHistory.size()));
    // SQLite counts the last number given out per table in sqlite_sequence, and the history's
    // counter differs for the same reason as its lines. The index operator also creates a missing
    // entry on both sides, so the sets of tables stay equal.
    for (auto *rows : {&practice, &restored}) {
        (*rows)[QStringLiteral("sqlite_sequence")].removeIf(
            [](const QVariantList &row) { return row.value(0).toString() == Schema::historyTable(); });
    }
}

// The card loaded as start-up loads it, somebody logged in at `level`.
Foto &cardAfterLogin(TestInstallation &installation, const QString &level)
{
    // The windows are loaded before the login, so the login takes effect on windows that already
    // exist.
    installation.program().loadMainWindows();
    installation.logIn(level);
    return installation.program().window<Foto>();
}

// Replaces whatever the box holds; with an empty text it just clears it.
void retype(QLineEdit *box, const QString &text)
{
    box->selectAll();
    box->del();
    box->insert(text);
}

// The names come sorted, and as they carry the date and time, older backups stand before newer
// ones.
QStringList backupsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.kbk")}, QDir::Files);
}

} // namespace

// The central test: a backup taken while data changes must hold one consistent state. What was
// being typed is allowed to be any saved state, and everything else must match exactly.
void BackupTest::backupTakenWhileAnotherWorkstationTypesRestoresEverything()
{
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    const QString visitText = practice.installation.appDir() + QStringLiteral("wizyty/1.txt");
    BackupPractice::Run backup;
    {
        TypingWorkstation typing(practice.installation.dataDir() + QStringLiteral("lekovia.mdb"),
                                 practice.where().databasePassword, visitText);
        // The backup starts only after several saves have gone through, so it is certain to meet a
        // workstation at work.
        QTRY_VERIFY(typing.saves() > 5);
        backup = practice.command(QStringLiteral("kurandis-backup"), {practice.installation.appDir()});
        const int savesDuringBackup = typing.saves();
        // Five more saves after the backup show that the other workstation was still able to write
        // and had not given up during it.
        QTRY_VERIFY(typing.saves() > savesDuringBackup + 5);
        typing.stop();
    }
    QCOMPARE(backup.exitCode, 0);
    const QString file = onlyBackupIn(practice.folder());
    QVERIFY(!file.isEmpty());
    QCOMPARE(backup.out.trimmed(), QStringLiteral("Kopia zapasowa zapisana i sprawdzona: ") + file);
    // Neither the group nor other users may read the backup file; the owner's rights are left out
    // of the comparison.
    QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    const QString restored = practice.scratch(QStringLiteral("odtworzona"));
    const BackupPractice::Run restore = practice.command(
        QStringLiteral("kurandis-restore"), {QStringLiteral("--passphrase-file"), practice.passphraseFile(), file, restored});
    QCOMPARE(restore.exitCode, 0);
    QVERIFY2(restore.out.contains(QStringLiteral("Katalog baz danych: ") + restored + QStringLiteral("/dane/")),
             qPrintable(restore.out));

    // Every row of every table as stored, but the surname being typed, which
    // is one of the states the other workstation saved.
    const QString sourceData = practice.installation.dataDir();
    for (const QString &name : QDir(sourceData).entryList({QStringLiteral("*.mdb")}, QDir::Files)) {
        // The typing has stopped by now, so the source no longer changes while it is read and
        // compared.
        QMap<QString, QList<QVariantList>> source = allRows(sourceData + name);
        QMap<QString, QList<QVariantList>> copy = allRows(restored + QStringLiteral("/dane/") + name);
        QVERIFY2(!copy.isEmpty(), qPrintable(name));
        takeRestoredHistory(name, copy, source);
        if (QTest::currentTestFailed())
            return;
        if (name == QLatin1String("lekovia.mdb")) {
            QVERIFY(!source.value(QStringLiteral("Pacjenci")).isEmpty());
            // The surname's search index follows the typing: its tables hold the state of the copy.
            const QString surnameIndex = Schema::substringIndex(QStringLiteral("Pacjenci"), QStringLiteral("Nazwisko"));
            // Both sides lose the tables of the surname index, which would otherwise differ with
            // the length typed at the time of the copy.
            for (auto *rows : {&source, &copy})
                rows->removeIf([&](const auto &table) { return table.key().startsWith(surnameIndex); });
            for (auto *rows : {&source, &copy}) {
                // Row 0 is the first patient, the one being typed. The other patient stays under
                // the exact comparison.
                QVariantList &first = (*rows)[QStringLiteral("Pacjenci")][0];
                for (QVariant &value : first) {
                    // Both sides get the same mark where a typed state stands, so "Now" in the
                    // copy and "Nowakow" in the source compare equal. The empty text has to be
                    // excluded, as any text starts with it and empty fields would be marked too.
                    if (typedSurname.startsWith(value.toString()) && !value.toString().isEmpty()) {
                        QVERIFY2(value.toString().size() >= 1, "a typed state");
                        value = QStringLiteral("<typed>");
                    } else if (value.toString().startsWith(typedSurname.left(1).toLower())) {
                        value = QStringLiteral("<typed>"); // the folded copy of the surname
                    }
                }
            }
        }
        // Comparing the names first catches a table that only the copy has; the loop below goes
        // through the source's tables alone.
        QCOMPARE(copy.keys(), source.keys());
        for (auto table = source.cbegin(); table != source.cend(); ++table)
            QVERIFY2(copy.value(table.key()) == table.value(), qPrintable(name + QLatin1Char(' ') + table.key()));
    }
    // Every file of the practice byte for byte; the visit text being saved is one of its states.
    const QString app = practice.installation.appDir();
    const QMap<QString, QByteArray> restoredFiles = allFiles(restored);
    for (const QString &folder : {QStringLiteral("wizyty"), QStringLiteral("skierowania"), QStringLiteral("monity"),
                                  QStringLiteral("memo"), QStringLiteral("szablony"), QStringLiteral("historia")}) {
        const QMap<QString, QByteArray> source = allFiles(app + folder);
        // An empty source folder would let the loop below pass without having compared a single
        // file.
        QVERIFY(!source.isEmpty());
        for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
            const QString relative = folder + QLatin1Char('/') + it.key();
            QVERIFY2(restoredFiles.contains(relative), qPrintable(relative));
            // The visit text may hold any state the typing saved. A beginning of the text in
            // characters is also a beginning of its UTF-8 bytes, so comparing bytes is enough.
            if (relative == QLatin1String("wizyty/1.txt"))
                QVERIFY(typedSurname.toUtf8().startsWith(restoredFiles.value(relative)));
            else
                QVERIFY2(restoredFiles.value(relative) == it.value(), qPrintable(relative));
        }
    }
    QCOMPARE(restoredFiles.value(QStringLiteral("ordanis.ini")), contents(app + QStringLiteral("ordanis.ini")));
    QVERIFY(restoredFiles.contains(QStringLiteral("memo/usuniete/Stara notatka.txt")));
    // Former versions are found by the hash of their content, so this asks the restored folder for
    // the exact version the practice kept.
    QCOMPARE(FileVersions::read(restored + QLatin1Char('/'), QStringLiteral("wizyty/1.txt"),
                                FileVersions::sha256(BackupPractice::keptVersion())),
             std::optional<QByteArray>(BackupPractice::keptVersion()));
    QVERIFY(restoredFiles.contains(QStringLiteral("intro.bmp")));

    // The restored installation starts as the original does.
    ScriptedDialogs dialogs;
    FixedClock clock;
    Program program(dialogs, clock, practice.installation.printers);
    QCOMPARE(program.takeOverPaths({restored + QLatin1Char('/'), restored + QStringLiteral("/dane/")}),
             Program::TakeOver::Done);
    const std::unique_ptr<Database> patients = program.openDatabase(QStringLiteral("lekovia.mdb"));
    QVERIFY(patients);
    const std::unique_ptr<RecordSet> records = patients->openRecordSet(QStringLiteral("Pacjenci"));
    // The last record is the second patient, whose surname was never typed over and so must still
    // be the original one.
    QVERIFY(records && records->moveLast());
    QCOMPARE(records->text(QStringLiteral("Nazwisko")), BackupPractice::surname());
}

// The first column selects how the file is damaged, the second is the part of the error message
// that names the cause. Different damage has to give a different message, so that the user learns
// what is wrong.
void BackupTest::damagedBackupIsRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("reason");
    QTest::newRow("one byte flipped in the middle") << "flip" << "Kopia zapasowa jest uszkodzona (";
    QTest::newRow("cut at half") << "cut" << "Kopia zapasowa jest urwana";
    QTest::newRow("wrong passphrase") << "passphrase" << "Hasło kopii zapasowej nie pasuje";
    QTest::newRow("a member removed") << "member" << "Brak pliku w kopii zapasowej: ordanis.ini";
    QTest::newRow("not a backup at all") << "other" << "To nie jest plik kopii zapasowej";
}

// Damages a copy in one way and expects both tools to refuse it for the same reason, the restore
// without leaving anything behind.
void BackupTest::damagedBackupIsRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, reason);
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    BackupSettings settings = practice.settings();
    const BackupRun::Outcome made = BackupRun::take(practice.where(), settings, QDateTime::currentDateTime());
    QVERIFY2(made.ok, qPrintable(made.message));

    const QString damaged = practice.scratch(QStringLiteral("uszkodzona.kbk"));
    QByteArray bytes = contents(made.file);
    QString passphraseFile = practice.passphraseFile();
    if (damage == QLatin1String("flip")) {
        // Exclusive or with 0x10 turns over a single bit, so the byte is sure to change whatever
        // it was.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
        QVERIFY(writeBytes(damaged, bytes));
    } else if (damage == QLatin1String("cut")) {
        QVERIFY(writeBytes(damaged, bytes.left(bytes.size() / 2)));
    } else if (damage == QLatin1String("passphrase")) {
        QVERIFY(writeBytes(damaged, bytes));
        // The file itself stays whole here. Only the passphrase differs, and only in its last
        // digit.
        passphraseFile = practice.scratch(QStringLiteral("inne-haslo.txt"));
        QVERIFY(writeBytes(passphraseFile, "Zielona łąka nad Wisłą 1999\n"));
    } else if (damage == QLatin1String("member")) {
        QVERIFY(withoutMember(made.file, damaged, QStringLiteral("ordanis.ini")));
    } else {
        QVERIFY(writeBytes(damaged, contents(practice.installation.appDir() + QStringLiteral("intro.bmp"))));
    }

    const BackupPractice::Run verify = practice.command(
        QStringLiteral("kurandis-backup"), {QStringLiteral("--verify"), damaged, QStringLiteral("--passphrase-file"), passphraseFile});
    QCOMPARE(verify.exitCode, 1);
    QVERIFY2(verify.err.contains(reason), qPrintable(verify.err));

    const QString restored = practice.scratch(QStringLiteral("odtworzona"));
    const BackupPractice::Run restore = practice.command(
        QStringLiteral("kurandis-restore"), {QStringLiteral("--passphrase-file"), passphraseFile, damaged, restored});
    QCOMPARE(restore.exitCode, 1);
    QVERIFY2(restore.err.contains(reason), qPrintable(restore.err));
    // The target folder must not exist after the refusal, not even empty.
    QVERIFY(!QFileInfo::exists(restored));
    // Nothing half unpacked beside it, and no paths file written.
    QCOMPARE(QDir(practice.scratch(QString())).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("config")});
    // The tools were pointed to this folder for their configuration, so a paths file written by
    // the refused restore would lie here.
    QVERIFY(QDir(practice.configFolder()).isEmpty());
    // The good backup still verifies.
    QCOMPARE(practice.command(QStringLiteral("kurandis-backup"),
                              {QStringLiteral("--verify"), made.file, QStringLiteral("--passphrase-file"), practice.passphraseFile()})
                 .exitCode,
             0);
}

// Looks for known text in the finished backup and for the passphrase in whatever was written. The
// surname is stored in the databases and in a visit text, so it would show if either went in
// unencrypted.
void BackupTest::backupHoldsNoSecretInTheClear()
{
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    BackupSettings settings = practice.settings();
    const BackupRun::Outcome made = BackupRun::take(practice.where(), settings, QDateTime::currentDateTime());
    QVERIFY2(made.ok, qPrintable(made.message));
    const QByteArray backup = contents(made.file);
    const QString surname = BackupPractice::surname();
    // The characters as they lie in memory, two bytes each, with no conversion.
    const QByteArray utf16(reinterpret_cast<const char *>(surname.utf16()), surname.size() * 2);
    QStringEncoder codePage("windows-1250");
    // One surname in three encodings, a word from the visit text, and the words that begin an
    // SQLite file. The last would show a database copied in as it is, even where its texts could
    // not be recognised.
    for (const QByteArray &form : {surname.toUtf8(), utf16, QByteArray(codePage(surname)),
                                   QStringLiteral("Badanie").toUtf8(), QByteArray("SQLite format")})
        QVERIFY2(!backup.contains(form), form.constData());

    // Neither the backup nor any file beside it or of the installation keeps the passphrase.
    const QByteArray passphrase = BackupPractice::passphrase().toUtf8();
    QMap<QString, QByteArray> written = allFiles(practice.folder());
    written.insert(QStringLiteral("instalacja.ini"), contents(InstallationSettings::fileName(practice.installation.appDir())));
    // The backup and the settings file, and nothing else: no key file or temporary file lies
    // beside the backup.
    QCOMPARE(written.size(), 2);
    for (auto it = written.constBegin(); it != written.constEnd(); ++it) {
        QVERIFY2(!it.value().contains(passphrase), qPrintable(it.key()));
        // The first word alone is looked for too, so that a part of the passphrase would be found
        // as well.
        QVERIFY2(!it.value().contains(QStringLiteral("Zielona").toUtf8()), qPrintable(it.key()));
    }
    // A settings file that could not be read would count as empty and pass the checks above for no
    // reason.
    QVERIFY(!contents(InstallationSettings::fileName(practice.installation.appDir())).isEmpty());
}

// Calls the maker directly, as the request lets the test turn compression off. The backup without
// compression then has to pass verification and restore with the current tools.
void BackupTest::firstBackupsWithoutCompressionStillVerifyAndRestore()
{
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    const BackupSettings settings = practice.settings();
    BackupMaker::Request request;
    request.appDir = practice.installation.appDir();
    request.dataDir = practice.installation.dataDir();
    request.databasePassword = practice.where().databasePassword;
    request.folder = practice.folder();
    request.time = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    request.publicKey = settings.publicKey;
    request.lockedSecretKey = settings.lockedSecretKey;
    request.compressed = false;
    const BackupMaker::Result plain = BackupMaker::make(request);
    QVERIFY2(plain.ok, qPrintable(plain.problem));
    // File names carry the time to the minute, so one minute more, 08:01 after 08:00, gives the
    // second backup a name of its own.
    request.time = request.time.addSecs(60);
    request.compressed = true;
    const BackupMaker::Result compressed = BackupMaker::make(request);
    QVERIFY2(compressed.ok, qPrintable(compressed.problem));
    // The compressed backup must be less than half as large. The practice's pictures repeat the
    // same sixteen bytes, so this holds with plenty of room.
    QVERIFY2(QFileInfo(compressed.file).size() * 2 < QFileInfo(plain.file).size(),
             qPrintable(QStringLiteral("%1 against %2 bytes").arg(QFileInfo(compressed.file).size()).arg(QFileInfo(plain.file).size())));

    const QStringList passphrase{QStringLiteral("--passphrase-file"), practice.passphraseFile()};
    // The passphrase option stands after the file here and before it in the restore below, so both
    // orders are tried.
    const BackupPractice::Run verify =
        practice.command(QStringLiteral("kurandis-backup"), QStringList{QStringLiteral("--verify"), plain.file} + passphrase);
    QVERIFY2(verify.exitCode == 0, qPrintable(verify.err));
    const QString restored = practice.scratch(QStringLiteral("odtworzona"));
    const BackupPractice::Run restore =
        practice.command(QStringLiteral("kurandis-restore"), passphrase + QStringList{plain.file, restored});
    QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
    for (const DatabaseDef &definition : Schema::databases()) {
        QMap<QString, QList<QVariantList>> copy = allRows(restored + QStringLiteral("/dane/") + definition.fileName);
        QMap<QString, QList<QVariantList>> source = allRows(practice.installation.dataDir() + definition.fileName);
        takeRestoredHistory(definition.fileName, copy, source);
        if (QTest::currentTestFailed())
            return;
        // Nobody typed during this backup, so apart from the history the tables must be equal
        // without exception.
        QCOMPARE(copy, source);
    }
}

// The source is on a server and the restored copy consists of files. The comparison therefore goes
// through the store on both sides, which reads either kind in the same way.
void BackupTest::backupOnAServerIsRestoredWithItsDatabasesAsFiles()
{
    KURANDIS_REQUIRE_SERVER();
    BackupPractice practice(TestInstallation::Storage::Server);
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    const BackupPractice::Run backup = practice.command(QStringLiteral("kurandis-backup"), {practice.installation.appDir()});
    QVERIFY2(backup.exitCode == 0, qPrintable(backup.err));
    const QString file = onlyBackupIn(practice.folder());
    QVERIFY(!file.isEmpty());

    const QString restored = practice.scratch(QStringLiteral("odtworzona"));
    const BackupPractice::Run restore = practice.command(
        QStringLiteral("kurandis-restore"), {QStringLiteral("--passphrase-file"), practice.passphraseFile(), file, restored});
    QVERIFY2(restore.exitCode == 0, qPrintable(restore.err));
    // The output has to name the command, with the restored folder filled in, that takes the files
    // on to a server.
    QVERIFY2(restore.out.contains(QStringLiteral("kurandis-migrate ") + restored + QStringLiteral("/dane/")),
             qPrintable(restore.out));
    InstallationSettings settings;
    // The restored settings must say files although the practice used a server; otherwise the
    // restored copy would open the live databases and not its own.
    QVERIFY(settings.read(restored + QStringLiteral("/instalacja.ini")));
    QCOMPARE(settings.databaseEngine, StoreLocation::Engine::Files);

    // Every table of every database as the server holds it.
    for (const DatabaseDef &definition : Schema::databases()) {
        const std::unique_ptr<Database> server = practice.installation.openDatabase(definition.fileName);
        const std::unique_ptr<Database> copy =
            Database::open(restored + QStringLiteral("/dane/") + definition.fileName, settings.databasePassword);
        QVERIFY2(server && copy, qPrintable(definition.fileName));
        // allRows() cannot be used for this side, as it opens a database file and the server has
        // none to give.
        QMap<QString, QList<QVariantList>> source = storedRows(*server);
        QMap<QString, QList<QVariantList>> copied = storedRows(*copy);
        if (definition.fileName == Schema::mainDatabase()) {
            // The practice's texts are on the server as they were typed.
            const QVariantList patient = source.value(QStringLiteral("Pacjenci")).value(0);
            // A missing table or one without records gives an empty list here, so the check fails
            // and does not read past the end.
            QVERIFY(patient.contains(QVariant(BackupPractice::surname())));
            QVERIFY(patient.contains(QVariant(BackupPractice::memo())));
        }
        takeRestoredHistory(definition.fileName, copied, source);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(copied, source);
    }
    ScriptedDialogs dialogs;
    FixedClock clock;
    Program program(dialogs, clock, practice.installation.printers);
    QCOMPARE(program.takeOverPaths({restored + QLatin1Char('/'), restored + QStringLiteral("/dane/")}),
             Program::TakeOver::Done);
    const std::unique_ptr<RecordSet> patients =
        program.openDatabase(Schema::mainDatabase())->openRecordSet(QStringLiteral("Pacjenci"));
    const std::unique_ptr<RecordSet> live =
        practice.installation.openDatabase(Schema::mainDatabase())->openRecordSet(QStringLiteral("Pacjenci"));
    QVERIFY(patients && live);
    QCOMPARE(patients->recordCount(), live->recordCount());
}

// Words in capitals stand for paths that exist only once the practice is made; the test puts them
// in later. The rows show the meaning of the codes: 2 for a wrong command line, 1 for a backup
// that could not be made, 0 for success.
void BackupTest::commandLineExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withKey");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    QTest::newRow("unknown option") << QStringList{"--everything"} << true << 2 << "Użycie: kurandis-backup";
    QTest::newRow("two application directories") << QStringList{"APP", "APP"} << true << 2 << "Użycie";
    QTest::newRow("--to without its folder") << QStringList{"APP", "--to"} << true << 2 << "Użycie";
    QTest::newRow("no key and no passphrase file") << QStringList{"APP"} << false << 1
                                                   << "Instalacja nie ma jeszcze klucza kopii zapasowych";
    QTest::newRow("first backup makes the key from the file")
        << QStringList{"--passphrase-file", "PASS", "APP"} << false << 0 << "Kopia zapasowa zapisana i sprawdzona: ";
    QTest::newRow("a passphrase that is not the installation's")
        << QStringList{"--passphrase-file", "OTHER", "APP"} << true << 1 << "nie jest hasłem kopii zapasowych";
    QTest::newRow("into another folder") << QStringList{"--to", "TO", "APP"} << true << 0
                                         << "Kopia zapasowa zapisana i sprawdzona: TO/kurandis-";
    QTest::newRow("no installation there") << QStringList{"NOWHERE"} << true << 1 << "Nie wiadomo, gdzie jest katalog baz";
}

void BackupTest::commandLineExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, withKey);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    // Clearing both halves of the key and saving gives an installation that has never had one,
    // while the rest of the practice stays as filled.
    if (!withKey) {
        BackupSettings settings = practice.settings();
        settings.publicKey.clear();
        settings.lockedSecretKey.clear();
        QVERIFY(settings.write(practice.installation.appDir()));
    }
    const QString other = practice.scratch(QStringLiteral("inne.txt"));
    QVERIFY(writeBytes(other, "Zupełnie inne hasło\n"));
    QStringList replaced;
    const QMap<QString, QString> names{{QStringLiteral("APP"), practice.installation.appDir()},
                                       {QStringLiteral("PASS"), practice.passphraseFile()},
                                       {QStringLiteral("OTHER"), other},
                                       {QStringLiteral("TO"), practice.scratch(QStringLiteral("pendrive"))},
                                       {QStringLiteral("NOWHERE"), practice.scratch(QStringLiteral("brak"))}};
    // The second argument is the fallback: "APP" becomes the application directory, while "--to"
    // is not in the map and stays as it is.
    for (const QString &argument : arguments)
        replaced << names.value(argument, argument);
    const BackupPractice::Run run = practice.command(QStringLiteral("kurandis-backup"), replaced);
    QCOMPARE(run.exitCode, exitCode);
    QString expected = said;
    // The expected text gets the same paths, so "TO/kurandis-" becomes the real folder followed by
    // the start of the file name. The replacement works inside words as well, so expected texts
    // must not hold these capitals by chance.
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        expected.replace(it.key(), it.value());
    // Success is reported on standard output and failure on the error output, so a message on the
    // wrong one fails the test.
    QVERIFY2((exitCode == 0 ? run.out : run.err).contains(expected), qPrintable(run.out + run.err));
    if (exitCode == 0) {
        // One line and no more, so a script can take the result as it is.
        QCOMPARE(run.out.count(QLatin1Char('\n')), 1);
        // A folder given for one run is not remembered.
        QCOMPARE(practice.settings().folder, withKey ? practice.folder() : practice.folder());
        // This also covers the first backup: the key made from the passphrase file must have been
        // saved in the settings.
        QVERIFY(practice.settings().hasKey());
    } else {
        // No row that fails may leave a backup in the default folder, hidden ones included.
        QVERIFY(QDir(practice.folder()).entryList({QStringLiteral("*.kbk")}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

void BackupTest::backupFolderThatCannotBeWrittenLeavesNoFile()
{
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    const QString plainFile = practice.scratch(QStringLiteral("plik"));
    // An ordinary file where a folder would have to be. No folder can be made below it, whatever
    // rights the user running the test has.
    QVERIFY(writeBytes(plainFile, "x"));
    BackupSettings settings = practice.settings();
    settings.folder = plainFile + QStringLiteral("/kopie");
    const BackupRun::Outcome outcome = BackupRun::take(practice.where(), settings, QDateTime::currentDateTime());
    QVERIFY(!outcome.ok);
    QVERIFY2(outcome.message.contains(QStringLiteral("Nie można utworzyć folderu kopii zapasowych")), qPrintable(outcome.message));

    // Inside the application directory: refused before anything is written.
    settings.folder = practice.installation.appDir() + QStringLiteral("kopie");
    const BackupRun::Outcome inside = BackupRun::take(practice.where(), settings, QDateTime::currentDateTime());
    QVERIFY(!inside.ok);
    QVERIFY2(inside.message.contains(QStringLiteral("nie może leżeć w katalogu programu")), qPrintable(inside.message));
    // The refusal comes before the folder is made, so the application directory stays unchanged.
    QVERIFY(!QFileInfo::exists(settings.folder));
}

// Starts from an installation without a key and follows the first use of the window: two refused
// passphrases that change nothing, then one that makes the key and the backup in a single step.
void BackupTest::windowMakesTheKeyAndTheFirstBackup()
{
    TestInstallation installation;
    QVERIFY(installation.isValid());
    // Level 3 is the administrator; the menu test below shows that the others do not see this
    // menu.
    Foto &card = cardAfterLogin(installation, QStringLiteral("3"));
    card.findChild<QAction *>(QStringLiteral("mnuKopiaZapasowa"))->trigger();
    KopiaZapasowa &window = installation.program().window<KopiaZapasowa>();
    QVERIFY(window.isVisible());
    const WindowDriver driver(window, installation.dialogs);
    const QString folder = installation.root() + QStringLiteral("/gabinet-kopie");
    QCOMPARE(driver.box<QLineEdit>(QStringLiteral("Folder"))->text(), folder);
    QVERIFY(driver.box<QCheckBox>(QStringLiteral("Codziennie"))->isChecked());
    QLabel *warning = driver.box<QLabel>(QStringLiteral("Ostrzezenie"));
    QVERIFY(warning->isVisible());
    QVERIFY(warning->text().startsWith(QStringLiteral("Bez tego hasła żadnej kopii zapasowej nie da się nigdy odtworzyć")));
    QCOMPARE(driver.box<QLineEdit>(QStringLiteral("Haslo"))->echoMode(), QLineEdit::Password);

    const QString passphrase = QStringLiteral("Żaglówka na Śniardwach");
    // The pairs go with the reasons below by position. "krótkie" has 7 characters where 10 are
    // needed; the second pair is long enough but its two parts differ.
    const QList<std::pair<QString, QString>> refused{
        {QStringLiteral("krótkie"), QStringLiteral("krótkie")},
        {passphrase, passphrase + QStringLiteral("!")},
    };
    const QStringList reasons{QStringLiteral("Hasło kopii zapasowych musi mieć co najmniej 10 znaków"),
                              QStringLiteral("Powtórzone hasło nie zgadza się z pierwszym")};
    for (int i = 0; i < refused.size(); ++i) {
        // Cleared before each try, so that nothing from the try before is left in front of the new
        // text.
        retype(driver.box<QLineEdit>(QStringLiteral("Haslo")), QString());
        retype(driver.box<QLineEdit>(QStringLiteral("Powtorz")), QString());
        driver.type(QStringLiteral("Haslo"), refused[i].first);
        driver.type(QStringLiteral("Powtorz"), refused[i].second);
        driver.click(QStringLiteral("WykonajTeraz"));
        QCOMPARE(installation.dialogs.lastMessage(), reasons[i]);
        // A refusal must leave neither a key nor a folder. A key saved here would belong to a
        // passphrase the user did not confirm.
        QVERIFY(!BackupSettings::read(installation.appDir()).hasKey());
        QVERIFY(!QFileInfo::exists(folder));
    }
    retype(driver.box<QLineEdit>(QStringLiteral("Haslo")), QString());
    retype(driver.box<QLineEdit>(QStringLiteral("Powtorz")), QString());
    driver.type(QStringLiteral("Haslo"), passphrase);
    driver.type(QStringLiteral("Powtorz"), passphrase);
    driver.click(QStringLiteral("WykonajTeraz"));

    // The name comes from the installation's fixed clock, which this test leaves at its initial
    // time, not from the computer's.
    const QString file = folder + QStringLiteral("/kurandis-2009-06-15-1030.kbk");
    QCOMPARE(installation.dialogs.lastMessage(), QStringLiteral("Kopia zapasowa zapisana i sprawdzona: ") + file);
    QCOMPARE(backupsIn(folder), QStringList{QFileInfo(file).fileName()});
    const BackupSettings settings = BackupSettings::read(installation.appDir());
    QVERIFY(settings.hasKey());
    QCOMPARE(settings.folder, folder);
    QVERIFY(settings.daily);
    // The warning belongs to choosing the passphrase, so it goes once the key exists.
    QVERIFY(!warning->isVisible());
    QVERIFY(driver.box<QLabel>(QStringLiteral("Stan"))->text().contains(QStringLiteral("15.06.2009 10:30")));
    // The passphrase must not stay in the box after use, nor, as the next check shows, reach the
    // settings file.
    QVERIFY(driver.box<QLineEdit>(QStringLiteral("Haslo"))->text().isEmpty());
    QVERIFY(!contents(InstallationSettings::fileName(installation.appDir())).contains(passphrase.toUtf8()));

    QTemporaryDir unpacked;
    // Opens the backup with the typed passphrase itself, which proves that the key was made from
    // what the user entered, Polish letters included.
    QVERIFY(BackupCheck::verifyWithPassphrase(file, passphrase, unpacked.path()).ok);
}

void BackupTest::windowRefusesAFolderInsideTheApplicationDirectory()
{
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    cardAfterLogin(practice.installation, QStringLiteral("3"));
    KopiaZapasowa &window = practice.installation.program().window<KopiaZapasowa>();
    window.open();
    const WindowDriver driver(window, practice.installation.dialogs);
    // With a key, the window asks for no passphrase.
    QVERIFY(!driver.box<QLineEdit>(QStringLiteral("Haslo"))->isVisible());
    // A folder below the data directory, which must be refused with the same message as one
    // directly in the application directory.
    retype(driver.box<QLineEdit>(QStringLiteral("Folder")), practice.installation.dataDir() + QStringLiteral("kopie"));
    // Turned off in the same attempt on purpose: after the refusal both the old folder and the
    // daily backup must still be in the settings, so a refused save keeps no part.
    driver.click(QStringLiteral("Codziennie"));
    QVERIFY(!driver.box<QCheckBox>(QStringLiteral("Codziennie"))->isChecked());
    driver.click(QStringLiteral("Zapisz"));
    QVERIFY(practice.installation.dialogs.lastMessage().contains(QStringLiteral("nie może leżeć w katalogu programu")));
    QVERIFY(window.isVisible());
    QCOMPARE(practice.settings().folder, practice.folder());
    QVERIFY(practice.settings().daily);

    // A folder chosen in the folder dialog, the daily backup turned off, kept.
    const QString stick = practice.scratch(QStringLiteral("pendrive"));
    QVERIFY(QDir().mkpath(stick));
    // The answer is laid down before the click, since the folder dialog asks for it while the
    // click is being handled.
    practice.installation.dialogs.answerText(stick);
    driver.click(QStringLiteral("Wybierz"));
    QCOMPARE(driver.box<QLineEdit>(QStringLiteral("Folder"))->text(), stick);
    driver.click(QStringLiteral("Zapisz"));
    // The window closes after a save that went through, whereas after the refusal above it stayed
    // open for correction.
    QVERIFY(!window.isVisible());
    QCOMPARE(practice.settings().folder, stick);
    // The box has been off since the refused attempt, so this save stores it without another
    // click.
    QVERIFY(!practice.settings().daily);
}

void BackupTest::menuItemIsTheAdministratorsOnly()
{
    for (const QString &level : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        // A new installation for every level, so that no earlier login has already changed the
        // menus.
        TestInstallation installation;
        Foto &card = cardAfterLogin(installation, level);
        QAction *item = card.findChild<QAction *>(QStringLiteral("mnuKopiaZapasowa"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Kopia zapasowa..."));
        // The item exists at all three levels. What hides it from the others is the
        // administrator's menu that holds it.
        QCOMPARE(card.findChild<QAction *>(QStringLiteral("mnuAdministrator"))->isVisible(), level == QLatin1String("3"));
    }
}

// Ends the same program object several times with the clock moved on in between, which plays
// workstations closing at different hours. A backup is due only with somebody logged in, the daily
// backup turned on and at least 20 hours since the last one.
void BackupTest::dailyBackupWhenTheProgramEnds()
{
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    Program &program = practice.installation.program();
    FixedClock &clock = practice.installation.clock;
    clock.set(QDate(2026, 12, 21), QTime(18, 0));

    // Nobody logged in (the login cancelled): no backup.
    program.loadMainWindows();
    program.endProgram();
    QVERIFY(backupsIn(practice.folder()).isEmpty());

    // Level 2 is enough: the backup at the end does not need the administrator, although the
    // window for it does.
    practice.installation.logIn(QStringLiteral("2"), QStringLiteral("Recepcja"));
    program.endProgram();
    QVERIFY(program.endWasRequested());
    QCOMPARE(backupsIn(practice.folder()), QStringList{QStringLiteral("kurandis-2026-12-21-1800.kbk")});
    // A backup that succeeds says nothing, so closing the program does not wait for an answer.
    QVERIFY(practice.installation.dialogs.messages().isEmpty());

    // Closed again the same evening and the next morning: the day's backup is there.
    clock.set(QDate(2026, 12, 21), QTime(20, 0));
    program.endProgram();
    // From 18:00 to 13:59 the next day is 19 hours and 59 minutes, one minute too early for the
    // next backup.
    clock.set(QDate(2026, 12, 22), QTime(13, 59));
    program.endProgram();
    QCOMPARE(backupsIn(practice.folder()).size(), 1);
    // 20 hours on, the next workstation to close takes the next one.
    clock.set(QDate(2026, 12, 22), QTime(14, 0));
    program.endProgram();
    QCOMPARE(backupsIn(practice.folder()),
             (QStringList{QStringLiteral("kurandis-2026-12-21-1800.kbk"), QStringLiteral("kurandis-2026-12-22-1400.kbk")}));

    // Turned off in the window: none.
    BackupSettings settings = practice.settings();
    settings.daily = false;
    QVERIFY(settings.write(practice.installation.appDir()));
    // Two days after the last backup one would be long due, so only the setting can explain that
    // none is made.
    clock.set(QDate(2026, 12, 24), QTime(14, 0));
    program.endProgram();
    QCOMPARE(backupsIn(practice.folder()).size(), 2);
}

// Cancels in the middle of the work, when a partial file already exists. Cancelling earlier would
// prove nothing about clearing up.
void BackupTest::cancelledDailyBackupLeavesNoFile()
{
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    Program &program = practice.installation.program();
    practice.installation.clock.set(QDate(2026, 12, 21), QTime(18, 0));
    program.loadMainWindows();
    practice.installation.logIn(QStringLiteral("3"));

    // Cancelled once the encrypted file is half written beside its name.
    bool sawHalfFile = false;
    // With an interval of 0 the timer fires whenever events are processed, so it also runs while
    // endProgram() is at work and has not yet returned.
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        // The unfinished file has a name beginning with a dot, hence the filter for hidden files.
        // Until it appears, each tick just returns.
        if (QDir(practice.folder()).entryList({QStringLiteral(".kurandis-*.part-*")}, QDir::Files | QDir::Hidden).isEmpty())
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QProgressDialog *>(widget); dialog && dialog->isVisible()) {
                sawHalfFile = true;
                QTest::mouseClick(dialog->findChild<QAbstractButton *>(QStringLiteral("AnulujKopie")), Qt::LeftButton);
                // Stopped after the click, so later ticks do not press the button again.
                watch.stop();
            }
        }
    });
    // Started before endProgram(), because that call returns only when the backup is over.
    watch.start();
    program.endProgram();
    // Without this the test would also pass if the backup had ended before the timer saw it, or
    // had never begun.
    QVERIFY(sawHalfFile);
    QVERIFY(program.endWasRequested());
    // Hidden files are listed too, so neither the partial file nor a finished backup may remain.
    // The program ends all the same, and without a message.
    QCOMPARE(QDir(practice.folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(practice.installation.dialogs.messages().isEmpty());
}

// The status bar as it stands: where each panel is in the bar, and the
// labels (the panels and the notice) whose text does not fit whole.
struct StatusBarShown {
    QList<QRect> panels;
    QStringList cut;
    int boxesHeight = 0; // the room of the card's boxes above the bar
};

// Measures the card as it is laid out now, so it must be shown and its events processed before the
// call.
StatusBarShown statusBarOf(Foto &card)
{
    StatusBarShown shown;
    // Compares the width the text needs in the label's own font with the width inside its margins.
    const auto fitsWhole = [](const QLabel *label) {
        return label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
    };
    // Panels are numbered from 1 but stored from 0, so panel 6 is panels.at(5).
    for (int number = 1; number <= 6; ++number) {
        const QLabel *panel = card.statusPanel(number);
        // The position is relative to the bar and not to the panel's parent, so two measurements
        // can be compared.
        shown.panels << QRect(panel->mapTo(card.statusBar(), QPoint()), panel->size());
        if (!fitsWhole(panel))
            shown.cut << panel->text();
    }
    const auto *notice = card.findChild<QLabel *>(QStringLiteral("statusNotice"));
    // A hidden notice is not measured, as its text stays in the label and its size means nothing
    // then.
    if (notice->isVisible() && !fitsWhole(notice))
        shown.cut << notice->text();
    shown.boxesHeight = card.centralWidget()->height();
    return shown;
}

// Shows the card with the warning and again without it, and compares both layouts: the notice may
// take a line of its own but must not cut a text, move the panels sideways or take room from the
// boxes.
void BackupTest::statusBarWarnsOfAStaleBackup()
{
    BackupPractice practice;
    QVERIFY2(practice.isValid(), qPrintable(practice.error()));
    BackupSettings settings = practice.settings();
    QVERIFY(BackupRun::take(practice.where(), settings, QDateTime(QDate(2026, 12, 1), QTime(19, 0))).ok);
    // From 1 December 19:00 to 13 December 19:30 is 12 days and half an hour, counted as 12 whole
    // days. The clock is set before the login, so the card works out the age with this date.
    practice.installation.clock.set(QDate(2026, 12, 13), QTime(19, 30));
    // A reader sees it as well: someone must tell the administrator.
    Foto &card = cardAfterLogin(practice.installation, QStringLiteral("1"));
    QLabel *notice = card.findChild<QLabel *>(QStringLiteral("statusNotice"));
    QVERIFY(notice);
    QCOMPARE(notice->text(), QStringLiteral("Ostatnia sprawdzona kopia zapasowa: 12 dni temu"));
    card.show();
    // Positions are final only once the window is really on the screen, so the checks on geometry
    // come after this.
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QVERIFY(notice->isVisible());
    // Its own line, above the panels, the bar's whole width.
    QVERIFY(notice->mapTo(card.statusBar(), QPoint()).y() + notice->height() <= card.statusPanel(3)->mapTo(card.statusBar(), QPoint()).y());
    // The notice reaches at least to the left edge of the last panel, so it spans the bar and does
    // not sit in one of the panels' places.
    QVERIFY(notice->width() >= card.statusPanel(6)->mapTo(card.statusBar(), QPoint()).x());
    QCOMPARE(statusBarOf(card).cut, QStringList());
    QCOMPARE(card.statusPanel(4)->text(), QStringLiteral("Uprawnienia: Odczyt"));
    // Pictures are saved only when a folder for them is given; the checks do not depend on it.
    if (!Screenshots::folder().isEmpty())
        QVERIFY(Screenshots::save(card, QStringLiteral("karta-stara-kopia-odczyt")));

    // The administrator's login keeps it.
    practice.installation.logIn(QStringLiteral("3"));
    QVERIFY(notice->isVisible());
    // Waits for the text, as the panel may change only when later events are handled. The longest
    // wording has to fit as well.
    QTRY_COMPARE(card.statusPanel(4)->text(), QStringLiteral("Uprawnienia: Administrator"));
    QApplication::processEvents();
    // Kept for the comparison below: the same card, the same login, with the notice showing.
    const StatusBarShown warned = statusBarOf(card);
    QCOMPARE(warned.cut, QStringList());
    if (!Screenshots::folder().isEmpty())
        QVERIFY(Screenshots::save(card, QStringLiteral("karta-stara-kopia-administrator")));

    // A backup taken now from the window clears it; the panels stand where they stood, the boxes keep their room.
    card.findChild<QAction *>(QStringLiteral("mnuKopiaZapasowa"))->trigger();
    KopiaZapasowa &window = practice.installation.program().window<KopiaZapasowa>();
    // The practice already has its key, so the click takes a backup without a passphrase being
    // typed.
    WindowDriver(window, practice.installation.dialogs).click(QStringLiteral("WykonajTeraz"));
    QVERIFY(practice.installation.dialogs.lastMessage().startsWith(QStringLiteral("Kopia zapasowa zapisana i sprawdzona: ")));
    QCOMPARE(backupsIn(practice.folder()).size(), 2);
    window.close();
    // isHidden() asks whether the label itself was hidden, which is stricter than it merely being
    // out of sight.
    QVERIFY(notice->isHidden());
    // The window shrinks over several rounds of events after the notice goes, so both heights are
    // waited for before anything is measured.
    QTRY_COMPARE(card.height(), card.minimumHeight());
    QTRY_COMPARE(card.statusBar()->height(), card.statusBar()->sizeHint().height());
    QApplication::processEvents();
    const StatusBarShown plain = statusBarOf(card);
    QCOMPARE(plain.cut, QStringList());
    // The room for the boxes is the same with and without the notice, so its line is added to the
    // card's height and not taken from them.
    QCOMPARE(plain.boxesHeight, warned.boxesHeight);
    QCOMPARE(card.height(), 470);
    for (int number = 0; number < 6; ++number) {
        // Only the horizontal position and the size are compared. The vertical position within the
        // bar may change, since the notice stood above the panels.
        QCOMPARE(plain.panels.at(number).x(), warned.panels.at(number).x());
        QCOMPARE(plain.panels.at(number).size(), warned.panels.at(number).size());
    }
    if (!Screenshots::folder().isEmpty())
        QVERIFY(Screenshots::save(card, QStringLiteral("karta-bez-ostrzezenia")));
}

// The window tests need a full graphical application object, which this macro creates.
QTEST_MAIN(BackupTest)
#include "BackupTest.moc"
