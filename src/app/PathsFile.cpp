#include "app/PathsFile.h"

#include "app/CommaInput.h"
#include "app/FileSystem.h"
#include "app/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace PathsFile {

QString location()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\lekovia.ini");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/lekovia.ini");
#endif
}

std::optional<Paths> read(const QString &path)
{
    const std::optional<QStringList> lines = TextFile::readLines(path);
    if (!lines || lines->size() < 2)
        return std::nullopt;
    // A path written by hand often lacks the closing separator that every
    // file name built on it needs.
    return Paths{withTrailingSeparator(CommaInput::firstField(lines->at(0))),
                 withTrailingSeparator(CommaInput::firstField(lines->at(1)))};
}

bool write(const QString &path, const Paths &paths)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return TextFile::writeLines(path, {paths.appDir, paths.dataDir});
}

} // namespace PathsFile
