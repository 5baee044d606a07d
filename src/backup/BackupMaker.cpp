/*
 * Makes one backup file, which gets its final name only after it has been read back and checked.
 * run() copies the databases into a staging folder and starts three background jobs on each copy.
 * It then writes copies, practice files and manifest through the archive writer into the cipher,
 * compares the finished file with the copies, and collects the integrity checks. Until the last
 * move the output is a temporary sibling, deleted on failure. The list of jobs, m_databases and
 * the manifest's first members must keep one order, because they are matched by index.
 */
#include "backup/BackupMaker.h"

#include "app/BuildInfo.h"
#include "backup/BackupArchive.h"
#include "backup/BackupCheck.h"
#include "backup/BackupCipher.h"
#include "backup/BackupManifest.h"
#include "backup/BackupRules.h"
#include "backup/OwnerOnly.h"
#include "backup/PracticeFiles.h"
#include "backup/Sha256.h"
#include "store/Database.h"
#include "store/DatabaseFileCheck.h"
#include "store/FileReplace.h"
#include "store/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <future>
#include <vector>

namespace BackupMaker {

namespace {

// A file another workstation keeps changing is read again this many times.
constexpr int readAttempts = 5;

struct Stamp {
    qint64 size;
    QDateTime modified;
    bool operator==(const Stamp &) const = default;
};

// Builds a new QFileInfo on each call, because one object caches the size and time it has read and
// would miss a change.
Stamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified()};
}

// The whole file as one consistent reading: read again while it changes.
bool readSteady(const QString &path, QByteArray &contents, QString &problem)
{
    // Each attempt starts the reading over, with no pause between them; when the last one is
    // unsteady too, the backup fails rather than hold a mixture of two states.
    for (int attempt = 0; attempt < readAttempts; ++attempt) {
        const Stamp before = stampOf(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problem = QStringLiteral("Nie można odczytać %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
            return false;
        }
        contents = file.readAll();
        if (file.error() != QFile::NoError) {
            problem = QStringLiteral("Nie można odczytać %1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
            return false;
        }
        // The stamp must be the same before and after, and the bytes read must match its size. A
        // file of 100 bytes that grows to 120 during the reading has another stamp afterwards and
        // is read again.
        if (stampOf(path) == before && contents.size() == before.size)
            return true;
    }
    problem = QStringLiteral("Plik %1 zmieniał się przy każdym odczycie").arg(QDir::toNativeSeparators(path));
    return false;
}

// A server's databases: every database of the schema, by its file name.
QList<PracticeFiles::Entry> serverDatabases()
{
    QList<PracticeFiles::Entry> found;
    // The path stays empty, as a server has no file to read; packing finds the copies in the
    // staging folder by their member names.
    for (const DatabaseDef &definition : Schema::databases())
        found.append({PracticeFiles::dataFolder() + QLatin1Char('/') + definition.fileName, QString()});
    return found;
}

// The SHA-256 of a whole file, hexadecimal; empty when it cannot be read.
QByteArray sha256Of(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    Sha256 hash;
    QByteArray buffer(BackupCipher::chunkSize, Qt::Uninitialized);
    qint64 got;
    while ((got = in.read(buffer.data(), buffer.size())) > 0)
        hash.add(buffer.constData(), got);
    // The loop ends both at the end of the file (0) and on an error (-1). Only the last value of
    // `got` tells a complete hash from one of a partial reading.
    return got < 0 ? QByteArray() : hash.hex();
}

// What runs on a database's copy beside the archive's writing; each only
// reads the copy, which nobody changes.
struct CopyWork {
    std::future<QByteArray> sha256;
    std::future<DatabaseFileCheck> counts; // the manifest's row counts
    std::future<DatabaseFileCheck> check; // the engine's integrity check
};

// One run for one backup, not to be used twice: counters, manifest and result start empty and are
// only added to. It keeps references to the request and the progress callback, so both must
// outlive it.
class Writing
{
public:
    Writing(const Request &request, const BackupProgress &progress) : m_request(request), m_progress(progress) {}

    Result run();

private:
    // Keeps the first problem, so a later failure that follows from it does not hide the cause.
    // Returns false so that callers can fail and return in one statement.
    bool fail(const QString &problem)
    {
        if (m_result.problem.isEmpty())
            m_result.problem = problem;
        return false;
    }
    // Counts the step, then reports it, so the first report says 1. A callback that returns false
    // cancels the run; with no callback set the run cannot be cancelled here.
    bool step(const QString &what)
    {
        ++m_done;
        if (m_progress && !m_progress(m_done, m_total, what)) {
            m_result.cancelled = true;
            return fail(cancelledText());
        }
        return true;
    }
    bool copyDatabases(const QString &staging, std::vector<CopyWork> &work);
    bool takeHashesAndCounts(std::vector<CopyWork> &work);
    bool takeChecks(std::vector<CopyWork> &work);
    bool addMember(ArchiveWriter &archive, const QString &member, const QByteArray &contents, qint64 modified);
    bool addFileMember(ArchiveWriter &archive, const QString &member, const QString &path);
    bool writeArchive(QFile &out, BackupCipher::Writer &cipher, std::vector<CopyWork> &work);
    QString writeError(const QFile &out) const
    {
        return QStringLiteral("Nie można zapisać kopii zapasowej w %1 (pełny dysk lub brak prawa zapisu): %2")
            .arg(QDir::toNativeSeparators(m_request.folder), out.errorString());
    }

    const Request &m_request;
    const BackupProgress &m_progress;
    Result m_result;
    // The members stand in the order of the archive, databases before files. A database's hash is
    // empty until takeHashesAndCounts() fills it in.
    BackupManifest m_manifest;
    QList<PracticeFiles::Entry> m_databases;
    QList<PracticeFiles::Entry> m_files;
    StoreLocation m_location;
    QString m_staging;
    qint64 m_done = 0;
    // For 3 databases and 10 files this is 17: 3 copies, 13 members packed and 1 check. The
    // manifest is no step of its own.
    qint64 m_total = 0;
};

// As each copy is there, its hash and its integrity check start, beside the
// copying of the next ones and the archive's writing.
bool Writing::copyDatabases(const QString &staging, std::vector<CopyWork> &work)
{
    // The copies lie under the same relative path as in the archive, so a member name joined to
    // the staging folder gives the copy's path.
    const QString folder = QDir(staging).filePath(PracticeFiles::dataFolder());
    if (!OwnerOnly::makeFolder(folder))
        return fail(QStringLiteral("Nie można utworzyć folderu roboczego kopii w %1").arg(m_request.folder));
    QStringList fileNames;
    for (const PracticeFiles::Entry &entry : m_databases)
        fileNames << QFileInfo(entry.member).fileName();
    const Database::CopiesResult copies = Database::copyEach(
        m_location, fileNames, m_request.databasePassword, folder, [&](const QString &fileName, const QString &copy) {
            // Leaves reading and writing to the owner alone, whatever rights the copy was created
            // with.
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
            // std::launch::async starts a thread at once; without it a job could be put off until
            // get() and run beside nothing. The copies must be reported in the order of
            // `fileNames`, because work[i] is later taken to belong to m_databases[i].
            work.push_back({std::async(std::launch::async, sha256Of, copy),
                            std::async(std::launch::async, DatabaseFileCheck::countsOf, copy),
                            std::async(std::launch::async, DatabaseFileCheck::of, copy)});
            return step(PracticeFiles::dataFolder() + QLatin1Char('/') + fileName);
        });
    // A stop comes from step(), which has recorded the cancellation already, so no other text is
    // added.
    if (copies.ok || copies.stopped)
        return copies.ok;
    const QString member = PracticeFiles::dataFolder() + QLatin1Char('/') + copies.fileName;
    // OpenError::None means that the database opened and the copying itself failed.
    switch (copies.openError) {
    case Database::OpenError::None:
        return fail(QStringLiteral("Nie można skopiować bazy %1: %2").arg(member, copies.detail));
    case Database::OpenError::WrongPassword:
        return fail(QStringLiteral("Hasło bazy danych nie pasuje do pliku %1").arg(member));
    case Database::OpenError::Unreachable:
        return fail(QStringLiteral("Nie można połączyć się z serwerem bazy danych %1: %2")
                        .arg(m_location.server.label(), copies.detail));
    // The remaining ways an open can fail are all reported as a damaged file.
    default:
        return fail(QStringLiteral("Plik %1 jest uszkodzony").arg(member));
    }
}

// The databases' hashes and row counts for the manifest, taken on their
// own threads while the archive was written; the integrity check that runs
// on meanwhile counts the rows again.
bool Writing::takeHashesAndCounts(std::vector<CopyWork> &work)
{
    for (std::size_t i = 0; i < work.size(); ++i) {
        const PracticeFiles::Entry &entry = m_databases.at(int(i));
        // The index fits because writeArchive() packs the databases before anything else.
        BackupManifest::Member &member = m_manifest.members[qsizetype(i)];
        // get() waits for the job and leaves the future invalid, which is why run() tests valid()
        // before it waits for the rest.
        member.sha256 = work[i].sha256.get();
        if (member.sha256.isEmpty())
            return fail(QStringLiteral("Nie można odczytać kopii bazy %1").arg(entry.member));
        const DatabaseFileCheck counted = work[i].counts.get();
        if (!counted.ok)
            return fail(QStringLiteral("Kopia bazy %1 jest uszkodzona: %2").arg(entry.member, counted.problem));
        m_manifest.databases.append({entry.member, counted.rowCounts});
    }
    return true;
}

// Every copy sound, and as many rows in each table as the manifest says.
bool Writing::takeChecks(std::vector<CopyWork> &work)
{
    for (std::size_t i = 0; i < work.size(); ++i) {
        // Waited for only after the archive has been written and read back, so the integrity check
        // can run beside both.
        const DatabaseFileCheck check = work[i].check.get();
        const BackupManifest::Database &listed = m_manifest.databases.at(int(i));
        if (!check.ok)
            return fail(QStringLiteral("Kopia bazy %1 jest uszkodzona: %2").arg(listed.path, check.problem));
        if (check.rowCounts != listed.rowCounts)
            return fail(QStringLiteral("Kopia bazy %1: liczby wierszy nie zgadzają się ze spisem").arg(listed.path));
    }
    return true;
}

// For contents held in memory: size, hash and bytes all come from the same reading. The manifest
// gets its entry once the archive has taken the bytes. On false no problem has been recorded; the
// caller does that.
bool Writing::addMember(ArchiveWriter &archive, const QString &member, const QByteArray &contents, qint64 modified)
{
    Sha256 hash;
    hash.add(contents.constData(), contents.size());
    if (!archive.beginMember(member, contents.size(), modified) || !archive.write(contents.constData(), contents.size()))
        return false;
    m_manifest.members.append({member, contents.size(), hash.hex()});
    return true;
}

// A database copy of our own, which nobody changes: streamed, not held
// whole; its hash is taken beside, and put in the manifest at its end.
bool Writing::addFileMember(ArchiveWriter &archive, const QString &member, const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Nie można odczytać kopii bazy %1: %2").arg(member, in.errorString()));
    const qint64 size = in.size();
    if (!archive.beginMember(member, size, QFileInfo(path).lastModified().toSecsSinceEpoch()))
        return false;
    QByteArray buffer(BackupCipher::chunkSize, Qt::Uninitialized);
    qint64 left = size;
    // beginMember() has announced `size` bytes, so the file ending early is as much a failure as a
    // read error. A copy of 2.5 MiB is normally read as 1 MiB, 1 MiB and 512 KiB; an empty one
    // skips the loop.
    while (left > 0) {
        const qint64 got = in.read(buffer.data(), qMin<qint64>(buffer.size(), left));
        if (got <= 0)
            return fail(QStringLiteral("Nie można odczytać kopii bazy %1: %2").arg(member, in.errorString()));
        if (!archive.write(buffer.constData(), got))
            return false;
        left -= got;
    }
    m_manifest.members.append({member, size, {}});
    return true;
}

bool Writing::writeArchive(QFile &out, BackupCipher::Writer &cipher, std::vector<CopyWork> &work)
{
    // When the cipher has no text of its own, the failure is put down to the output file.
    if (!cipher.begin(m_request.publicKey, m_request.lockedSecretKey))
        return fail(cipher.error().isEmpty() ? writeError(out) : cipher.error());
    ArchiveWriter archive(cipher, m_request.compressed);
    // The output file's error is asked for first, since a full disk explains more than the
    // archive's report of a failed write.
    auto archiveFailed = [&] {
        return fail(out.error() != QFile::NoError ? writeError(out) : archive.error());
    };
    if (!archive.open())
        return archiveFailed();
    for (int i = 0; i < m_databases.size(); ++i) {
        const PracticeFiles::Entry &entry = m_databases.at(i);
        if (!step(entry.member))
            return false;
        // An unreadable copy has left its problem already; a failed archive write has not and gets
        // its text here.
        if (!addFileMember(archive, entry.member, QDir(m_staging).filePath(entry.member)))
            return m_result.problem.isEmpty() ? archiveFailed() : false;
    }
    for (const PracticeFiles::Entry &entry : m_files) {
        if (!step(entry.member))
            return false;
        // The file is held whole, because its size goes into the archive ahead of its bytes and
        // must belong to the same steady reading.
        QByteArray contents;
        QString problem;
        if (!readSteady(entry.path, contents, problem))
            return fail(problem);
        if (!addMember(archive, entry.member, contents, QFileInfo(entry.path).lastModified().toSecsSinceEpoch()))
            return archiveFailed();
    }
    m_result.databases = int(m_databases.size());
    m_result.files = int(m_files.size());
    // Has to come before toJson(), or the manifest would list the databases without hashes and row
    // counts. It waits for jobs that are still running.
    if (!takeHashesAndCounts(work))
        return false;
    const QByteArray manifest = m_manifest.toJson();
    // The manifest goes in last, as it needs the hashes of the members before it; it does not list
    // itself.
    if (!archive.beginMember(BackupManifest::memberName(), manifest.size(), m_request.time.toSecsSinceEpoch())
        || !archive.write(manifest.constData(), manifest.size()) || !archive.close())
        return archiveFailed();
    // finish() writes the final chunk, without which a reader takes the file for a cut one.
    // flush() then hands over QFile's buffer, where a full disk may first show.
    if (!cipher.finish() || !out.flush())
        return fail(writeError(out));
    return true;
}

Result Writing::run()
{
    const QString folder = QDir::cleanPath(m_request.folder);
    if (!OwnerOnly::makeFolder(folder)) {
        fail(QStringLiteral("Nie można utworzyć folderu kopii zapasowych %1").arg(QDir::toNativeSeparators(folder)));
        return m_result;
    }
    const QString target = QDir(folder).filePath(BackupRules::fileName(m_request.time));
    // Refused before any copying starts, so an existing backup is not overwritten and no work is
    // wasted.
    if (QFileInfo::exists(target)) {
        fail(QStringLiteral("Kopia zapasowa %1 już istnieje").arg(QDir::toNativeSeparators(target)));
        return m_result;
    }
    m_location = m_request.location.isServer() ? m_request.location : StoreLocation::files(m_request.dataDir);
    m_databases = m_location.isServer() ? serverDatabases() : PracticeFiles::databases(m_request.dataDir);
    m_files = PracticeFiles::files(m_request.appDir);
    if (m_databases.isEmpty()) {
        fail(QStringLiteral("W katalogu baz danych %1 nie ma żadnej bazy").arg(QDir::toNativeSeparators(m_request.dataDir)));
        return m_result;
    }
    // Copying and packing each database, each file, then checking it all.
    m_total = 2 * m_databases.size() + m_files.size() + 1;
    m_manifest.programVersion = QString::fromLatin1(BuildInfo::version());
    m_manifest.created = m_request.time;
    m_manifest.workstation = m_request.workstation;

    // Lies inside the backup folder, which therefore needs room for the copies besides the backup
    // itself. On an early return the destructor removes it.
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".kurandis-kopia-XXXXXX")));
    if (!staging.isValid()) {
        fail(QStringLiteral("Nie można pisać w folderze kopii zapasowych %1").arg(QDir::toNativeSeparators(folder)));
        return m_result;
    }
    m_staging = staging.path();
    // Declared after the folder, so the work on the copies is over before it goes.
    std::vector<CopyWork> work;
    // An early return destroys `work` first, and a future made by std::async waits in its
    // destructor until its job has ended.
    if (!copyDatabases(m_staging, work))
        return m_result;

    // A sibling of the target, so the final move stays within one folder and need not copy the
    // contents.
    const QString temporary = FileReplace::temporarySibling(target, QStringLiteral("part"));
    QFile out(temporary);
    if (!OwnerOnly::createFile(out)) {
        fail(writeError(out));
        return m_result;
    }
    BackupCipher::Writer cipher(out);
    bool ok = writeArchive(out, cipher, work);
    // Closed before the file is synced and read back, as both open it again by its name.
    out.close();
    if (ok && !FileReplace::syncFile(temporary))
        ok = fail(writeError(out));
    // The databases read back are compared with the copies that were checked.
    QHash<QString, QString> copies;
    for (const PracticeFiles::Entry &entry : m_databases)
        copies.insert(entry.member, QDir(m_staging).filePath(entry.member));
    // step() is not reached when the writing failed. If it is cancelled here, it has set the
    // problem itself.
    if (ok && step(QStringLiteral("sprawdzanie"))) {
        const BackupCheck::Result check = BackupCheck::readBack(temporary, cipher.streamKey(), copies,
                                                                [this](qint64, qint64, const QString &what) {
                                                                    // The check's own counts are ignored: the caller
                                                                    // sees the numbers of the last step again, with a
                                                                    // new text, and can still cancel.
                                                                    return !m_progress || m_progress(m_done, m_total, what);
                                                                });
        if (!check.ok) {
            m_result.cancelled = check.cancelled;
            ok = fail(check.cancelled ? check.problem
                                      : QStringLiteral("Kopia zapasowa nie przeszła sprawdzenia: %1").arg(check.problem));
        }
    } else {
        ok = false;
    }
    if (ok && !takeChecks(work))
        ok = false;
    // After a failure some results were never taken, and their jobs may still have the copies
    // open. They must end before the staging folder is removed; futures already read are no longer
    // valid and are skipped.
    for (CopyWork &pending : work) {
        if (pending.sha256.valid())
            pending.sha256.wait();
        if (pending.counts.valid())
            pending.counts.wait();
        if (pending.check.valid())
            pending.check.wait();
    }
    staging.remove();
    // The name was free when the run began, but another run may have taken it since.
    if (ok && !FileReplace::moveToNew(temporary, target))
        ok = fail(QStringLiteral("Kopia zapasowa %1 już istnieje").arg(QDir::toNativeSeparators(target)));
    if (!ok) {
        QFile::remove(temporary);
        return m_result;
    }
    // The contents were synced under the temporary name before, so the result of this call does
    // not change the outcome.
    FileReplace::syncFile(target);
    m_result.ok = true;
    m_result.file = target;
    return m_result;
}

} // namespace

Result make(const Request &request, const BackupProgress &progress)
{
    return Writing(request, progress).run();
}

} // namespace BackupMaker
