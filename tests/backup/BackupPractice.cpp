/*
 * Fills a test installation with records, files, backup settings and a key, and gives tests the
 * means to run the command-line tools and compare the result. The constructor does all the filling
 * and stops at the first failure, leaving its text in m_error, so a test must check isValid()
 * before anything else. Two readers take rows from databases: allRows() reads a file directly
 * through SQLite, while storedRows() goes through the program's own store and so serves a server
 * too. allFiles() does the same for folders, which makes a restored copy comparable with its
 * source by comparing maps.
 */
#include "BackupPractice.h"

#include "app/TextFile.h"
#include "store/Database.h"
#include "store/FileVersions.h"
#include "store/RecordSet.h"
#include "store/Schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <limits>

namespace {

// Picks a value by the kind of field, so a table added to the schema is filled without a change
// here. Counters get no value, and integers differ by record: 41 in the first, 42 in the second.
QVariant sampleValue(const FieldDef &field, int record)
{
    switch (field.kind) {
    case FieldKind::Counter:
        return {};
    case FieldKind::Integer:
        return 40 + record;
    case FieldKind::YesNo:
        return true;
    case FieldKind::Date:
        return QStringLiteral("12.03.98");
    case FieldKind::Memo:
        return BackupPractice::memo();
    case FieldKind::Text:
        break;
    }
    const QString text = field.name.compare(QLatin1String("Nazwisko"), Qt::CaseInsensitive) == 0
                             ? BackupPractice::surname()
                             : QStringLiteral("Łódź %1").arg(record);
    // Cut to the size of the field: with size 4, "Łódź 1" is stored as "Łódź". A size of 0 is
    // taken as no limit.
    return field.size > 0 ? text.left(field.size) : text;
}

// The folder is made first, because opening a QFile does not create missing folders.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool text(const QString &path, const QString &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return TextFile::writeText(path, contents);
}

} // namespace

BackupPractice::BackupPractice(TestInstallation::Storage storage) : installation(storage)
{
    if (!installation.isValid())
        return;
    for (const DatabaseDef &definition : Schema::databases()) {
        const std::unique_ptr<Database> database = installation.openDatabase(definition.fileName);
        if (!database) {
            m_error = QStringLiteral("cannot open ") + definition.fileName;
            return;
        }
        for (const TableDef &table : definition.tables) {
            // The store writes the history itself, with every record below.
            if (table.name == Schema::historyTable())
                continue;
            const std::unique_ptr<RecordSet> records = database->openRecordSet(table.name);
            // Two records, so that a test may overwrite the first and still find the second as it
            // was stored here.
            for (int record = 1; record <= 2; ++record) {
                if (!records || !records->addNew()) {
                    m_error = QStringLiteral("cannot add to ") + table.name;
                    return;
                }
                for (const FieldDef &field : table.fields)
                    if (field.kind != FieldKind::Counter)
                        records->setValue(field.name, sampleValue(field, record));
                if (!records->update()) {
                    m_error = QStringLiteral("cannot store in ") + table.name;
                    return;
                }
            }
        }
    }
    const QString app = installation.appDir();
    // Sixteen random bytes repeated 131072 times make 2 MiB. The content differs from run to run
    // but repeats within the file, so it shrinks well when compressed.
    const QByteArray picture = QUuid::createUuid().toRfc4122().repeated(131072);
    const bool written =
        text(app + QStringLiteral("wizyty/1.txt"), QStringLiteral("Badanie: ") + surname())
        && text(app + QStringLiteral("skierowania/1.txt"), QStringLiteral("Skierowanie do poradni"))
        && text(app + QStringLiteral("monity/kontrola.txt"), QStringLiteral("Przypomnienie o wizycie"))
        && text(app + QStringLiteral("memo/Notatka dnia.txt"), QStringLiteral("Zamówić strzykawki"))
        && text(app + QStringLiteral("memo/usuniete/Stara notatka.txt"), QStringLiteral("Usunięta"))
        && text(app + QStringLiteral("szablony/zaświadczenie.txt"), QStringLiteral("Zaświadczam"))
        && writeFile(app + QStringLiteral("wizyty/baddod/1.bmp"), picture)
        && writeFile(app + QStringLiteral("wizyty/zdjęcie 2.jpg"), picture.left(30000))
        && FileVersions::keep(app, keptVersion());
    if (!written) {
        m_error = QStringLiteral("cannot write the practice's files");
        return;
    }
    // Made even though nothing is put into it: tests check later that it is still empty, and so
    // that no tool left a file there.
    QDir().mkpath(configFolder());
    if (!writeFile(passphraseFile(), passphrase().toUtf8() + "\n")) {
        m_error = QStringLiteral("cannot write the passphrase file");
        return;
    }
    // The folder is written to the settings before the key is made, and the same values are passed
    // on to createKey(). An empty answer from it means success.
    BackupSettings values = settings();
    values.folder = folder();
    values.write(app);
    const QString problem = BackupRun::createKey(where(), values, passphrase());
    if (!problem.isEmpty())
        m_error = problem;
}

BackupRun::Installation BackupPractice::where() const
{
    // program() is not const, while this method only reads from it; the cast lets tests ask a
    // const practice for its locations.
    Program &program = const_cast<TestInstallation &>(installation).program();
    return {installation.appDir(), installation.dataDir(), program.installation.databasePassword,
            program.storeLocation()};
}

QString BackupPractice::folder() const
{
    return installation.root() + QStringLiteral("/kopie");
}

// Waits for the tool to end and collects its output afterwards. An exit code of -1 stands for a
// tool that did not finish in time or crashed, so it cannot be mistaken for one of the codes the
// tests expect.
BackupPractice::Run BackupPractice::command(const QString &tool, const QStringList &arguments) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KURANDIS_BIN_DIR "/") + tool, arguments);
    // With its input closed, a tool that asks for a passphrase gets end of file and does not wait
    // for someone to type.
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Opens the file read-only under a random connection name, so it cannot clash with other
// connections. A file that cannot be opened gives an empty map, and a table without rows gets no
// entry.
QMap<QString, QList<QVariantList>> allRows(const QString &databasePath)
{
    QMap<QString, QList<QVariantList>> rows;
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block matters: the database object and the queries must be gone before
        // removeDatabase(), or Qt reports the connection as still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery tables(db);
            // SQLite's own table sqlite_sequence is listed here too, so comparisons have to reckon
            // with its counters.
            tables.exec(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"));
            QStringList names;
            while (tables.next())
                names << tables.value(0).toString();
            for (const QString &table : names) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
                while (query.next()) {
                    QVariantList row;
                    for (int i = 0; i < query.record().count(); ++i)
                        row << query.value(i);
                    rows[table] << row;
                }
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

QMap<QString, QList<QVariantList>> storedRows(Database &database)
{
    QMap<QString, QList<QVariantList>> rows;
    for (const QString &table : database.tableNames()) {
        const std::unique_ptr<RecordSet> records = database.openRecordSet(table, RecordSet::Snapshot);
        QStringList fields;
        for (int i = 0; records && i < records->fieldCount(); ++i)
            fields << records->fieldName(i);
        const std::optional<QList<QVariantList>> read =
            database.readRecords(table, fields, 0, std::numeric_limits<int>::max());
        // Makes an entry even for a table without records, so an empty table and a missing one
        // stay different, unlike in allRows().
        QList<QVariantList> &values = rows[table];
        // Each record without its row key, which the engines give alike only to tables with a key field.
        for (const QVariantList &record : read.value_or(QList<QVariantList>{{QStringLiteral("unreadable")}}))
            values << record.mid(1);
    }
    return rows;
}

// Hidden files are read as well, so a temporary file left behind shows up in a comparison. Paths
// are relative, which lets two folders in different places be compared directly.
QMap<QString, QByteArray> allFiles(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        files.insert(QDir(folder).relativeFilePath(path), file.readAll());
    }
    return files;
}
