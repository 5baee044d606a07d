/*
 * Rebuilds an installation from a verified backup in an order that matters: unpack and check, read
 * the old settings, move the databases in, run the installer around them, then put the backed-up
 * files over what it made. The manifest returned by the check decides which folders are emptied
 * and which files are moved. Until the target is touched, errors return through failure(); after
 * that they go through undo(), which also clears the target.
 */
#include "backup/BackupRestore.h"

#include "app/InstallationSettings.h"
#include "backup/BackupCheck.h"
#include "backup/OwnerOnly.h"
#include "backup/PracticeFiles.h"
#include "installer/Installer.h"
#include "store/FileReplace.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

namespace BackupRestore {

namespace {

Result failure(const QString &problem)
{
    Result result;
    result.problem = problem;
    return result;
}

// The practice's folders as the installer made them hold only shipped
// templates: the backup's contents replace them whole.
void emptyPracticeFolders(const QString &appDir, const BackupManifest &manifest)
{
    QStringList folders;
    for (const BackupManifest::Member &member : manifest.members) {
        // "wizyty/12.txt" gives "wizyty". A file at the top level has no "/" and names no folder,
        // so it is left out, and the data folder is skipped because the restored databases already
        // lie in it.
        const QString top = member.path.section(QLatin1Char('/'), 0, 0);
        if (member.path.contains(QLatin1Char('/')) && top != PracticeFiles::dataFolder() && !folders.contains(top))
            folders.append(top);
    }
    for (const QString &folder : folders) {
        // The folder name is joined without a separator, here and in moveMembers(), so `appDir`
        // has to end with "/". Only files are removed; the folders stay.
        QDirIterator it(appDir + folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            QFile::remove(it.next());
    }
}

bool moveMembers(const QString &from, const QString &appDir, const BackupManifest &manifest, QString &problem)
{
    for (const BackupManifest::Member &member : manifest.members) {
        // The databases were moved earlier as one folder. The added "/" keeps a member whose name
        // merely begins like the data folder from being skipped.
        if (member.path.startsWith(PracticeFiles::dataFolder() + QLatin1Char('/')))
            continue;
        const QString target = appDir + member.path;
        // The parent folder comes first, since a member may lie in a subfolder the installer
        // didn't make. The first failure ends the loop, and files already moved are left for the
        // caller's undo().
        if (!OwnerOnly::makeFolder(QFileInfo(target).absolutePath())
            || !FileReplace::replace(QDir(from).filePath(member.path), target)) {
            problem = QStringLiteral("Nie można zapisać %1").arg(QDir::toNativeSeparators(target));
            return false;
        }
    }
    return true;
}

} // namespace

Result restore(const Request &request, const BackupProgress &progress)
{
    const QFileInfo directory(request.directory);
    const QString target = QDir::cleanPath(directory.absoluteFilePath());
    if (request.directory.trimmed().isEmpty())
        return failure(QStringLiteral("Nie podano katalogu instalacji"));
    // An existing directory is accepted only when empty, and hidden entries count too. undo()
    // relies on this: whatever it finds there later was put there by the restore.
    if (directory.exists() && (!directory.isDir() || !QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        return failure(QStringLiteral("Katalog %1 nie jest pusty; nic nie zostało zmienione").arg(QDir::toNativeSeparators(target)));
    // Noted before anything creates the target, because undo() needs to know whether the directory
    // was there beforehand.
    const bool madeHere = !directory.exists();
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        return failure(QStringLiteral("Nie można utworzyć katalogu %1").arg(QDir::toNativeSeparators(parent)));

    // For a target "/srv/kurandis" this is a hidden "/srv/.kurandis.odtwarzanie-" folder with a
    // random ending. QTemporaryDir deletes it when restore() returns, on success and failure
    // alike, so what is to stay must be moved out before then.
    QTemporaryDir unpacked(parent + QStringLiteral("/.") + QFileInfo(target).fileName() + QStringLiteral(".odtwarzanie-XXXXXX"));
    if (!unpacked.isValid())
        return failure(QStringLiteral("Nie można pisać w katalogu %1").arg(QDir::toNativeSeparators(parent)));
    const BackupCheck::Result check = BackupCheck::verifyWithPassphrase(request.file, request.passphrase, unpacked.path(), progress);
    if (!check.ok)
        return failure(check.problem);

    InstallationSettings original;
    // Read before the target is touched, so a backup without usable settings is turned down with
    // nothing to undo.
    if (!original.read(QDir(unpacked.path()).filePath(QStringLiteral("instalacja.ini"))))
        return failure(QStringLiteral("Kopia zapasowa nie zawiera pliku instalacja.ini z hasłem bazy danych"));

    // From here on whatever fails takes the new directory away again.
    auto undo = [&](const QString &problem) {
        // A directory made by this call goes altogether; one that was there, empty, is kept and
        // only emptied again.
        if (madeHere)
            QDir(target).removeRecursively();
        else
            for (const QFileInfo &entry : QDir(target).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                entry.isDir() ? QDir(entry.absoluteFilePath()).removeRecursively() : QFile::remove(entry.absoluteFilePath());
        return failure(problem);
    };
    if (!OwnerOnly::makeFolder(target))
        return failure(QStringLiteral("Nie można utworzyć katalogu %1").arg(QDir::toNativeSeparators(target)));
    const QString dataDir = QDir(target).filePath(PracticeFiles::dataFolder());
    // Has to happen before the installer runs, which is given this folder as its existing data
    // directory.
    if (!FileReplace::moveToNew(QDir(unpacked.path()).filePath(PracticeFiles::dataFolder()), dataDir))
        return undo(QStringLiteral("Nie można utworzyć katalogu %1").arg(QDir::toNativeSeparators(dataDir)));

    Installer::Options options;
    options.replacePaths = request.replacePaths;
    options.existingDataDir = dataDir;
    options.databasePassword = original.databasePassword;
    options.initialAdminPassword = original.initialAdminPassword;
    options.leavePathsFile = true;
    options.appDirIdentity = original.appDirIdentity;
    const Installer installer(request.installationData, request.pathsFile);
    const Installer::Result installed = installer.install(target, options);
    if (!installed.ok)
        return undo(installed.error);

    // Must stand between install() and moveMembers(): earlier, the installer's templates aren't
    // there yet; later, it would delete the files just restored.
    emptyPracticeFolders(installed.appDir, check.manifest);
    QString problem;
    if (!moveMembers(unpacked.path(), installed.appDir, check.manifest, problem))
        return undo(problem);
    // Done after moveMembers(), since the settings file from the backup still names the server as
    // engine and could overwrite a change made sooner.
    const bool fromServer = original.databaseEngine == StoreLocation::Engine::Server;
    if (fromServer) {
        // The server's settings stay in the file, as a note of where the data came from.
        InstallationSettings restored = original;
        restored.databaseEngine = StoreLocation::Engine::Files;
        if (!restored.write(InstallationSettings::fileName(installed.appDir)))
            return undo(QStringLiteral("Nie można zapisać %1").arg(InstallationSettings::fileName(installed.appDir)));
    }

    Result result;
    result.ok = true;
    result.appDir = installed.appDir;
    result.dataDir = installed.dataDir;
    result.pathsLeft = installed.pathsLeft;
    if (fromServer)
        result.server = original.databaseServer.label();
    result.manifest = check.manifest;
    return result;
}

} // namespace BackupRestore
