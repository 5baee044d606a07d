#include "app/ProgramFiles.h"

#include "app/Program.h"
#include "store/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace ProgramFiles {

namespace {

// Folders of the application directory that hold templates and documents.
const QStringList documentFolders = {
    QStringLiteral("wizyty"), QStringLiteral("szablony"),    QStringLiteral("monity"),
    QStringLiteral("memo"),   QStringLiteral("skierowania"), QStringLiteral("wydruki"),
    QStringLiteral("historia"),
};

// Suffixes of the settings, help and picture files.
const QStringList programSuffixes = {QStringLiteral("ini"), QStringLiteral("hlp"), QStringLiteral("bmp")};

// The engine keeps these beside an open database; a file written there would
// be taken for the database's unfinished changes.
const QStringList sideFileEnds = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};

// The file a write to `path` would really change: links followed, and the
// folder's own links followed when the file does not exist yet.
QString resolved(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    for (int hops = 0; info.isSymLink() && hops < 16; ++hops)
        info = QFileInfo(info.symLinkTarget());
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

QString resolvedFolder(const QString &folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

// `file` relative to `folder`, or empty when it lies outside it.
QString inside(const QString &file, const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QString relative = QDir(folder).relativeFilePath(file);
    if (relative.isEmpty() || relative == QLatin1String(".") || relative.startsWith(QLatin1String("../"))
        || relative == QLatin1String("..") || QDir::isAbsolutePath(relative))
        return {};
    return relative;
}

bool isDatabaseName(const QString &fileName, bool inDataFolder)
{
    QString name = fileName.toLower();
    for (const QString &end : sideFileEnds) {
        if (name.endsWith(end)) {
            name.chop(end.size());
            break;
        }
    }
    if (!name.endsWith(QLatin1String(".mdb")))
        return false;
    // Every database in the data folder is the practice's; elsewhere only the
    // installation's own names are.
    return inDataFolder || Schema::database(name) != nullptr;
}

bool isProgramFileIn(const QString &relative, bool inDataFolder)
{
    const QString fileName = QFileInfo(relative).fileName();
    if (isDatabaseName(fileName, inDataFolder))
        return true;
    if (programSuffixes.contains(QFileInfo(fileName).suffix().toLower()))
        return true;
    if (inDataFolder)
        return false;
    const QString firstFolder = relative.section(QLatin1Char('/'), 0, 0);
    return relative.contains(QLatin1Char('/')) && documentFolders.contains(firstFolder.toLower());
}

} // namespace

bool isProtected(const Program &program, const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString target = resolved(path);
    for (const QString &own : {program.PathsFileName, program.HelpFile}) {
        if (!own.isEmpty() && resolved(own) == target)
            return true;
    }
    const QString inData = inside(target, program.DataDir.isEmpty() ? QString() : resolvedFolder(program.DataDir));
    if (!inData.isEmpty() && isProgramFileIn(inData, true))
        return true;
    const QString inApp = inside(target, program.AppDir.isEmpty() ? QString() : resolvedFolder(program.AppDir));
    return !inApp.isEmpty() && isProgramFileIn(inApp, false);
}

QString withDefaultSuffix(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.suffix().isEmpty())
        return path;
    QString named = path;
    if (named.endsWith(QLatin1Char('.')))
        named.chop(1);
    return named + suffix;
}

} // namespace ProgramFiles
