/*
 * Times a full backup by BackupMaker against copying the same databases with VACUUM INTO and
 * packing the copies and the practice's files into an uncompressed tar. makeInstallation() builds
 * one temporary installation, kept in `setup`; both benchmark functions read from it and write
 * into its target folder. registerBackupBenchmarks() must therefore succeed before the benchmarks
 * run, and finishBackupBenchmarks() belongs after them, as it deletes the folder. Each pass
 * reports its own measured time, which leaves the deletion of the finished backup or tar out of
 * the figure.
 */
#include "BackupBench.h"

#include "BenchData.h"
#include "Practice.h"

#include "app/InstallationSettings.h"
#include "backup/BackupKeys.h"
#include "backup/BackupMaker.h"
#include "backup/PracticeFiles.h"
#include "installer/Installer.h"
#include "store/Database.h"
#include "store/FileReplace.h"
#include "store/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

// The folders below all lie inside `dir`, and QTemporaryDir deletes its folder when destroyed, so
// no path from here may be used once the Setup is gone.
struct Setup {
    QTemporaryDir dir;
    // File names are appended to appDir and dataDir without a separator, so both must end with a
    // slash; `target` has none and gets one where it is joined.
    QString appDir;
    QString dataDir;
    QString target;
    // Made once in makeInstallation(), which keeps the creation of the keys out of the measured
    // backup.
    BackupKeys::KeyPair keys;
};
// Null until makeInstallation() runs and again after finishBackupBenchmarks(); both benchmark
// functions dereference it, so it has to be set while they run.
std::unique_ptr<Setup> setup;

// The result is false in every case, so a failing step can report and leave in one return
// statement.
bool fail(const QString &what)
{
    std::fprintf(stderr, "backup benchmark: %s\n", qPrintable(what));
    return false;
}

// An installation whose every database is kept by the benchmark's password:
// the large practice's main database and the installer's other five, made anew.
bool makeInstallation(Practice &large)
{
    setup = std::make_unique<Setup>();
    const Installer installer(Installer::defaultDataFolder(), setup->dir.filePath(QStringLiteral("config/lekovia.ini")));
    const Installer::Result made = installer.install(setup->dir.filePath(QStringLiteral("gabinet")));
    if (!made.ok)
        return fail(made.error);
    setup->appDir = made.appDir;
    setup->dataDir = made.dataDir;
    setup->target = setup->dir.filePath(QStringLiteral("kopie"));
    QDir().mkpath(setup->target);
    for (const DatabaseDef &definition : Schema::databases()) {
        const QString path = setup->dataDir + definition.fileName;
        // The installer's file goes first, so the copy or the newly created database gets a free
        // path.
        QFile::remove(path);
        if (definition.fileName == Schema::mainDatabase()) {
            const std::unique_ptr<Database> main = Database::open(large.mainDatabasePath(), BenchData::password());
            if (!main || !main->copyTo(path))
                return fail(QStringLiteral("the main database cannot be copied"));
        } else if (!Database::create(path, BenchData::password(), definition)) {
            return fail(QStringLiteral("cannot make ") + definition.fileName);
        }
    }
    // Read before it is written, so the installer's other settings go back into the file and only
    // the password changes.
    InstallationSettings settings;
    const QString settingsFile = InstallationSettings::fileName(setup->appDir);
    settings.read(settingsFile);
    settings.databasePassword = BenchData::password();
    if (!settings.write(settingsFile))
        return fail(QStringLiteral("cannot write ") + settingsFile);
    // The practice's own files: the large practice's visit lists and a day's texts and pictures.
    const QByteArray picture(400 * 1024, 'p');
    // 200 texts of 3000 bytes make 600 000 bytes, and the 20 pictures of 400 * 1024 bytes below
    // make 8 192 000. Opening a file creates no folder, so wizyty/ and wizyty/baddod/ must already
    // be there from the installation.
    for (int visit = 1; visit <= 200; ++visit) {
        QFile text(setup->appDir + QStringLiteral("wizyty/%1.txt").arg(visit));
        if (!text.open(QIODevice::WriteOnly) || text.write(QByteArray(3000, 't')) != 3000)
            return fail(text.fileName());
    }
    for (int id = 1; id <= 20; ++id) {
        QFile bitmap(setup->appDir + QStringLiteral("wizyty/baddod/%1.bmp").arg(id));
        if (!bitmap.open(QIODevice::WriteOnly) || bitmap.write(picture) != picture.size())
            return fail(bitmap.fileName());
    }
    for (const PracticeFiles::Entry &list : PracticeFiles::files(large.program().AppDir)) {
        if (!list.member.startsWith(QLatin1String("wizyty/")))
            continue;
        QDir().mkpath(QFileInfo(setup->appDir + list.member).absolutePath());
        // A file written above keeps its place when the large practice has one of the same name.
        // QFile::copy() refuses to overwrite, so without the exists() test such a name would end
        // the setup as a failure.
        if (!QFile::exists(setup->appDir + list.member) && !QFile::copy(list.path, setup->appDir + list.member))
            return fail(list.path);
    }
    const std::optional<BackupKeys::KeyPair> keys = BackupKeys::create(QStringLiteral("hasło kopii benchmarku"));
    if (!keys)
        return fail(QStringLiteral("no backup key"));
    setup->keys = *keys;
    return true;
}

// Only BackupMaker::make() lies between the timer's start and its reading; filling in the request
// and deleting the result cost nothing in the figure.
void backup(benchmark::State &state)
{
    // Starts at 00:00 in each call and moves on by 60 seconds a pass. As measure() asks for one
    // iteration, each repetition requests the same time, after the previous file has been removed.
    QDateTime time(QDate(2026, 1, 1), QTime(0, 0));
    for (auto _ : state) {
        BackupMaker::Request request;
        request.appDir = setup->appDir;
        request.dataDir = setup->dataDir;
        request.databasePassword = BenchData::password();
        request.folder = setup->target;
        request.time = time;
        request.workstation = QStringLiteral("bench");
        request.publicKey = setup->keys.publicKey;
        request.lockedSecretKey = setup->keys.lockedSecretKey;
        QElapsedTimer timer;
        timer.start();
        const BackupMaker::Result made = BackupMaker::make(request);
        // The library expects seconds: 2 500 000 000 ns are reported as 2.5.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!made.ok) {
            state.SkipWithError(qPrintable(made.problem));
            return;
        }
        QFile::remove(made.file);
        time = time.addSecs(60);
    }
}

// The write callback of libarchive; `client` is the QFile handed to archive_write_open().
// QFile::write() gives the bytes written or -1, which is also how libarchive expects success and
// failure to be told.
la_ssize_t toFile(archive *, void *client, const void *buffer, size_t length)
{
    return static_cast<QFile *>(client)->write(static_cast<const char *>(buffer), qint64(length));
}

// Streams one file into the open archive, so memory use stays at one buffer whatever the file's
// size. An empty file gets a header and no data.
bool addToTar(archive *tar, const QString &member, const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    archive_entry *entry = archive_entry_new();
    // The wide-character call takes names with Polish letters without going through the locale's
    // narrow encoding.
    archive_entry_copy_pathname_w(entry, member.toStdWString().c_str());
    // A tar header stands before its data, so the size must be known before the header is written.
    archive_entry_set_size(entry, in.size());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0600);
    bool ok = archive_write_header(tar, entry) == ARCHIVE_OK;
    archive_entry_free(entry);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 got;
    // A file of 2.5 MiB goes through in three rounds: 1 MiB, 1 MiB and 0.5 MiB. A short write
    // makes `ok` false and ends the loop.
    while (ok && (got = in.read(buffer.data(), buffer.size())) > 0)
        ok = archive_write_data(tar, buffer.constData(), size_t(got)) == got;
    return ok;
}

// The same databases and files, copied the plain way.
void plainCopy(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QTemporaryDir copies(setup->target + QStringLiteral("/.plain-XXXXXX"));
        const QList<PracticeFiles::Entry> databases = PracticeFiles::databases(setup->dataDir);
        // Once false it stays false: the && chains skip the remaining work, while the connections,
        // the archive and the copies are still released.
        bool ok = true;
        for (const PracticeFiles::Entry &entry : databases) {
            QSqlDatabase plain = BenchData::plainConnection(QStringLiteral("plain-copy"), entry.path);
            QSqlQuery vacuum(plain);
            vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
            // VACUUM INTO refuses a target that already has content; the new temporary folder of
            // each pass guarantees a free name.
            vacuum.addBindValue(copies.filePath(QFileInfo(entry.path).fileName()));
            ok = ok && vacuum.exec();
            // Qt wants no query or handle left on a connection when it is removed, so the query
            // goes first, then the handle, then the name, which the next database uses again.
            vacuum = QSqlQuery();
            plain.close();
            plain = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("plain-copy"));
        }
        const QString file = setup->target + QStringLiteral("/plain.tar");
        QFile out(file);
        ok = ok && out.open(QIODevice::WriteOnly);
        archive *tar = archive_write_new();
        archive_write_set_format_pax_restricted(tar);
        archive_write_set_bytes_per_block(tar, 64 * 1024);
        ok = ok && archive_write_open(tar, &out, nullptr, toFile, nullptr) == ARCHIVE_OK;
        for (const PracticeFiles::Entry &entry : databases)
            ok = ok && addToTar(tar, entry.member, copies.filePath(QFileInfo(entry.path).fileName()));
        for (const PracticeFiles::Entry &entry : PracticeFiles::files(setup->appDir))
            ok = ok && addToTar(tar, entry.member, entry.path);
        // The close stands before `&& ok` so that it runs even after a failure. It writes the last
        // block and the end of the tar through toFile(), so `out` must still be open.
        ok = archive_write_close(tar) == ARCHIVE_OK && ok;
        archive_write_free(tar);
        out.close();
        ok = ok && FileReplace::syncFile(file);
        // Deleting the copies counts in the measured time; deleting the tar, after the time is
        // set, does not.
        copies.remove();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QFile::remove(file);
        if (!ok) {
            state.SkipWithError("the plain copy failed");
            return;
        }
    }
}

// Runs the function three times with one pass each and adds the fastest to the displayed
// aggregates. UseManualTime() makes the library take the value from SetIterationTime() instead of
// its own clock.
template<typename... Args>
void measure(const char *name, Args &&...args)
{
    benchmark::RegisterBenchmark(name, std::forward<Args>(args)...)
        ->Repetitions(3)
        ->Iterations(1)
        ->UseManualTime()
        ->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); })
        ->DisplayAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

} // namespace

// Builds the installation at registration, outside the measured runs, and lets both benchmarks
// share it. When that fails, neither is registered.
bool registerBackupBenchmarks(Practice &large)
{
    if (!makeInstallation(large))
        return false;
    qint64 bytes = 0;
    for (const PracticeFiles::Entry &entry : PracticeFiles::databases(setup->dataDir) + PracticeFiles::files(setup->appDir))
        bytes += QFileInfo(entry.path).size();
    std::printf("The backup's practice: %.1f MB in its databases and files\n", double(bytes) / 1e6);
    measure("backup vs plain copy (100 000 patients)/store", backup);
    measure("backup vs plain copy (100 000 patients)/sql", plainCopy);
    return true;
}

// Deletes the temporary installation with everything in it. Resetting an empty pointer does
// nothing, so the call is also allowed when registration was never reached.
void finishBackupBenchmarks()
{
    setup.reset();
}
