/*
 * Goes through a backup file from end to end and reports the first thing that does not fit. The
 * public calls differ in where the stream key comes from and in whether members are unpacked,
 * compared with copies or only hashed; run() reads the header, obtains the key and hands over to
 * unpackAndCheck(). That reads the members first, then drains the encrypted stream, and only then
 * compares what was found with the manifest, whose place in the archive therefore does not matter.
 * Database checks come last, on the unpacked files.
 */
#include "backup/BackupCheck.h"

#include "backup/BackupArchive.h"
#include "backup/BackupCipher.h"
#include "backup/OwnerOnly.h"
#include "backup/Sha256.h"
#include "store/DatabaseFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <cstring>

namespace BackupCheck {

namespace {

struct Unpacked {
    qint64 size = 0;
    QByteArray sha256;
    bool sameAsCopy = false; // compared byte for byte with the copy it was made from
};

// Keyed by table name, so that two lists compare whatever their order.
QMap<QString, qint64> countsByTable(const QList<QPair<QString, qint64>> &counts)
{
    QMap<QString, qint64> map;
    for (const auto &[table, count] : counts)
        map.insert(table, count);
    return map;
}

Result failure(const QString &problem)
{
    Result result;
    result.problem = problem;
    return result;
}

// An empty `folder` means nothing is unpacked and members are only compared or hashed. A failure
// returns at once and leaves the files already written in `folder` to the caller.
Result unpackAndCheck(QFile &in, const BackupCipher::Header &header, const SecretBytes &key,
                      const QString &folder, const QHash<QString, QString> &copies, const BackupProgress &progress)
{
    BackupCipher::Reader decrypted(in, header, key);
    ArchiveReader archive(decrypted);
    const qint64 total = in.size();
    QHash<QString, Unpacked> unpacked;
    QByteArray manifestJson;
    QString path;
    qint64 size = 0;
    while (archive.nextMember(path, size)) {
        // An empty progress function is allowed and cannot cancel. in.pos() counts bytes of the
        // encrypted file, the same measure as `total`.
        if (progress && !progress(in.pos(), total, path)) {
            Result result = failure(cancelledText());
            result.cancelled = true;
            return result;
        }
        // Tested before the name is joined to `folder`, so that "../x" is refused before a folder
        // or file is made for it.
        if (!isSafeMemberPath(path))
            return failure(QStringLiteral("Kopia zapasowa jest uszkodzona: niedozwolona nazwa pliku %1").arg(path));
        // The manifest is not entered in `unpacked`, so a second one is recognised by the JSON
        // already gathered.
        if (unpacked.contains(path) || (path == BackupManifest::memberName() && !manifestJson.isEmpty()))
            return failure(QStringLiteral("Kopia zapasowa jest uszkodzona: plik %1 występuje dwa razy").arg(path));
        if (path == BackupManifest::memberName()) {
            if (!archive.readMember([&](const char *data, qint64 length) {
                    manifestJson.append(data, length);
                    // Limits the manifest held in memory: the piece that brings it to 64 MiB
                    // (67108864 bytes) stops the reading and fails the check.
                    return manifestJson.size() < (64 << 20);
                }))
                return failure(archive.error());
            continue;
        }
        if (const auto copy = copies.constFind(path); copy != copies.constEnd()) {
            QFile original(*copy);
            if (!original.open(QIODevice::ReadOnly))
                return failure(QStringLiteral("Nie można odczytać kopii bazy %1: %2").arg(path, original.errorString()));
            QByteArray expected;
            qint64 compared = 0;
            bool same = true;
            const bool read = archive.readMember([&](const char *data, qint64 length) {
                expected.resize(length);
                // A member longer than its copy makes this read come up short, which counts as
                // different.
                same = original.read(expected.data(), length) == length && std::memcmp(data, expected.constData(), size_t(length)) == 0;
                compared += length;
                return same;
            });
            // readMember() returns false both for an unreadable archive and for a refused piece;
            // `same` still being true means the archive failed.
            if (!read && same)
                return failure(archive.error());
            // A member that is only the beginning of its copy matches piece by piece, so the count
            // has to catch it: 60 equal bytes against a copy of 100.
            if (!same || compared != original.size())
                return failure(QStringLiteral("Plik %1 w kopii zapasowej nie zgadza się ze skopiowaną bazą").arg(path));
            unpacked.insert(path, {compared, {}, true});
            continue;
        }
        const bool unpacking = !folder.isEmpty();
        const QString target = unpacking ? QDir(folder).filePath(path) : QString();
        if (unpacking && !OwnerOnly::makeFolder(QFileInfo(target).absolutePath()))
            return failure(QStringLiteral("Nie można utworzyć folderu %1").arg(QFileInfo(target).absolutePath()));
        QFile out(target);
        if (unpacking && !OwnerOnly::createFile(out))
            return failure(QStringLiteral("Nie można zapisać %1: %2").arg(target, out.errorString()));
        Sha256 hash;
        qint64 written = 0;
        QString writeError;
        const bool read = archive.readMember([&](const char *data, qint64 length) {
            hash.add(data, length);
            written += length;
            if (unpacking && out.write(data, length) != length) {
                writeError = QStringLiteral("Nie można zapisać %1: %2").arg(target, out.errorString());
                return false;
            }
            return true;
        });
        // Looked at before `read`, because a failed write also makes readMember() return false,
        // and archive.error() would not name the disk problem.
        if (!writeError.isEmpty())
            return failure(writeError);
        if (!read)
            return failure(archive.error());
        // QFile buffers writes, so a full disk may show only here.
        if (unpacking && !out.flush())
            return failure(QStringLiteral("Nie można zapisać %1: %2").arg(target, out.errorString()));
        unpacked.insert(path, {written, hash.hex()});
    }
    if (!archive.atEnd())
        return failure(archive.error());
    // Whatever follows the archive's end must still be the stream's own end.
    QByteArray rest;
    // libarchive may stop at the tar's end mark with chunks still unread. Pulling them
    // authenticates each one and must reach the final tag, without which the file is cut short.
    while (decrypted.next(rest)) {
    }
    if (!decrypted.atEnd() || !decrypted.error().isEmpty())
        return failure(decrypted.error());

    if (manifestJson.isEmpty())
        return failure(QStringLiteral("Kopia zapasowa jest niepełna: brak jej spisu zawartości"));
    const std::optional<BackupManifest> manifest = BackupManifest::fromJson(manifestJson);
    if (!manifest)
        return failure(QStringLiteral("Kopia zapasowa jest uszkodzona: spis zawartości nie daje się odczytać"));

    // This loop finds listed members that are absent, the next one finds members that are not
    // listed; together they require the two sets to be equal.
    for (const BackupManifest::Member &member : manifest->members) {
        const auto found = unpacked.constFind(member.path);
        if (found == unpacked.constEnd())
            return failure(QStringLiteral("Brak pliku w kopii zapasowej: %1").arg(member.path));
        // A member matched against its copy has no hash here, so only its size is compared.
        if (found->size != member.size || (!found->sameAsCopy && found->sha256 != member.sha256))
            return failure(QStringLiteral("Plik %1 w kopii zapasowej nie zgadza się z sumą kontrolną").arg(member.path));
    }
    for (auto it = unpacked.constBegin(); it != unpacked.constEnd(); ++it)
        if (!manifest->member(it.key()))
            return failure(QStringLiteral("Kopia zapasowa zawiera plik spoza spisu: %1").arg(it.key()));

    for (const BackupManifest::Database &database : manifest->databases) {
        if (folder.isEmpty())
            break; // read back only: the caller checked these very bytes
        if (progress && !progress(total, total, database.path)) {
            Result result = failure(cancelledText());
            result.cancelled = true;
            return result;
        }
        if (!manifest->member(database.path))
            return failure(QStringLiteral("Brak pliku w kopii zapasowej: %1").arg(database.path));
        const DatabaseFileCheck check = DatabaseFileCheck::of(QDir(folder).filePath(database.path));
        if (!check.ok)
            return failure(QStringLiteral("Baza %1 w kopii zapasowej jest uszkodzona: %2").arg(database.path, check.problem));
        const QMap<QString, qint64> expected = countsByTable(database.rowCounts);
        const QMap<QString, qint64> found = countsByTable(check.rowCounts);
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
            // -1 stands for an absent table, so a table expected with 0 rows still fails when it
            // is missing.
            if (found.value(it.key(), -1) != it.value())
                return failure(QStringLiteral("Baza %1 w kopii zapasowej: tabela %2 ma %3 wierszy zamiast %4")
                                   .arg(database.path, it.key())
                                   .arg(found.value(it.key(), 0))
                                   .arg(it.value()));
        }
        // The expected tables were all found above, so a differing size means extra ones, such as
        // 3 found against 2 expected.
        if (found.size() != expected.size())
            return failure(QStringLiteral("Baza %1 w kopii zapasowej ma inne tabele niż w spisie").arg(database.path));
    }
    Result result;
    result.ok = true;
    result.manifest = *manifest;
    return result;
}

// keyOf receives the header because the passphrase route finds the locked key there; the other
// routes ignore it. readHeader() also leaves the file at the first chunk, where the decryption
// starts, so it has to run before unpackAndCheck().
Result run(const QString &file, const QString &unpackFolder, const QHash<QString, QString> &copies,
           const BackupProgress &progress,
           const std::function<std::optional<SecretBytes>(const BackupCipher::Header &, QString *)> &keyOf)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return failure(QStringLiteral("Nie można otworzyć kopii zapasowej %1: %2").arg(file, in.errorString()));
    QString error;
    const std::optional<BackupCipher::Header> header = BackupCipher::readHeader(in, &error);
    if (!header)
        return failure(error);
    const std::optional<SecretBytes> key = keyOf(*header, &error);
    if (!key)
        return failure(error);
    return unpackAndCheck(in, *header, *key, unpackFolder, copies, progress);
}

} // namespace

Result verify(const QString &file, const SecretBytes &streamKey, const QString &unpackFolder,
              const BackupProgress &progress)
{
    return run(file, unpackFolder, {}, progress,
               [&](const BackupCipher::Header &, QString *) { return std::optional<SecretBytes>(streamKey); });
}

Result readBack(const QString &file, const SecretBytes &streamKey, const QHash<QString, QString> &copies,
                const BackupProgress &progress)
{
    // The empty folder turns off unpacking and, with it, the database checks.
    return run(file, QString(), copies, progress,
               [&](const BackupCipher::Header &, QString *) { return std::optional<SecretBytes>(streamKey); });
}

Result verifyWithPassphrase(const QString &file, const QString &passphrase, const QString &unpackFolder,
                            const BackupProgress &progress)
{
    return run(file, unpackFolder, {}, progress, [&](const BackupCipher::Header &header, QString *error) {
        return BackupCipher::openStreamKey(header, passphrase, error);
    });
}

} // namespace BackupCheck
