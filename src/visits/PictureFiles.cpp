#include "visits/PictureFiles.h"

#include "app/TextFile.h"
#include "store/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PictureFiles {

namespace {

// Long enough for any name a person gives a picture, short enough for every
// file system and for the path to stay on one line of a dialog.
constexpr int longestCopyName = 120;
// Taken names skipped before the copy gives up: only a folder filled by
// another workstation at the same moment would need more than one.
constexpr int namesTried = 100;

bool keptInName(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return false;
    if (QStringLiteral("/\\:*?\"<>|").contains(c))
        return false;
    // The list file is code page 1250: a character it cannot hold would come
    // back as "?" and name a file that does not exist.
    return TextFile::decode(TextFile::encode(QString(c))) == QString(c);
}

QString cleaned(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        result += keptInName(c) ? c : QLatin1Char('_');
    return result;
}

// The number a copy's name carries, or 0 when the name is no copy of the visit.
int copyNumber(const QString &name, const QString &prefix)
{
    if (!name.startsWith(prefix))
        return 0;
    const qsizetype end = name.indexOf(QLatin1Char('_'), prefix.size());
    if (end < 0)
        return 0;
    bool ok = false;
    const int number = name.mid(prefix.size(), end - prefix.size()).toInt(&ok);
    return ok ? number : 0;
}

QStringList lines(const Picture &picture)
{
    // A line break in the description would shift every later pair.
    QString description = picture.description;
    description.replace(QLatin1String("\r\n"), QLatin1String(" "));
    description.replace(QLatin1Char('\r'), QLatin1Char(' '));
    description.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return {picture.path, description};
}

} // namespace

QString listFile(const QString &appDir, int visitId)
{
    return appDir + QStringLiteral("wizyty/Foto") + QString::number(visitId) + QStringLiteral(".txt");
}

QString pictureFolder(const QString &appDir)
{
    return appDir + QStringLiteral("wizyty/zdjecia/");
}

QString dialogFilter()
{
    return QStringLiteral("Obrazy (*.bmp *.jpg *.jpeg *.png)|*.bmp;*.jpg;*.jpeg;*.png|Bitmapy(*.bmp)|*.bmp");
}

std::optional<QList<Picture>> read(const QString &listFile)
{
    if (!QFileInfo::exists(listFile))
        return QList<Picture>();
    const std::optional<QStringList> lines = TextFile::readLines(listFile);
    if (!lines)
        return std::nullopt;
    QList<Picture> pictures;
    for (qsizetype i = 0; i < lines->size(); i += 2) {
        Picture picture{lines->at(i), lines->value(i + 1)};
        if (!picture.path.trimmed().isEmpty())
            pictures << picture;
    }
    return pictures;
}

bool append(const QString &listFile, const Picture &picture)
{
    // A path the code page cannot hold would name another file when read back.
    if (TextFile::decode(TextFile::encode(picture.path)) != picture.path)
        return false;
    return TextFile::appendLines(listFile, lines(picture));
}

QString pathToOpen(const QString &appDir, const QString &listedPath)
{
    if (QFileInfo::exists(listedPath))
        return listedPath;
    const QString path = QString(listedPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const QString folder = path.left(nameStart);
    const QString name = path.mid(nameStart);
    // The name alone, never a way out of the folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char(':'))
        || name.contains(QChar(0)) || !folder.endsWith(QLatin1String("/wizyty/zdjecia/"), Qt::CaseInsensitive))
        return listedPath;
    const QString here = pictureFolder(appDir) + name;
    return QFileInfo::exists(here) ? here : listedPath;
}

QString copyName(int visitId, int number, const QString &originalName)
{
    const QString prefix = QStringLiteral("%1_%2_").arg(visitId).arg(number);
    const QFileInfo original(cleaned(originalName));
    QString suffix = original.suffix().isEmpty() ? QString() : QLatin1Char('.') + original.suffix();
    if (suffix.size() > 10)
        suffix.clear();
    QString base = suffix.isEmpty() ? original.fileName() : original.fileName().chopped(suffix.size());
    base.truncate(std::max<qsizetype>(0, longestCopyName - prefix.size() - suffix.size()));
    // Windows drops blanks and dots at the end of a name.
    while (!base.isEmpty() && (base.endsWith(QLatin1Char(' ')) || base.endsWith(QLatin1Char('.'))))
        base.chop(1);
    return prefix + base + suffix;
}

int nextNumber(const QString &folder, int visitId)
{
    const QString prefix = QString::number(visitId) + QLatin1Char('_');
    int highest = 0;
    const QStringList names = QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files);
    for (const QString &name : names)
        highest = std::max(highest, copyNumber(name, prefix));
    return highest + 1;
}

std::optional<QString> copyIntoFolder(const QString &appDir, int visitId, const QString &source)
{
    const QString folder = pictureFolder(appDir);
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QString originalName = QFileInfo(source).fileName();
    int number = nextNumber(folder, visitId);
    const QString temporary =
        FileReplace::temporarySibling(folder + copyName(visitId, number, originalName), QStringLiteral("kopia"));
    if (!QFile::copy(source, temporary))
        return std::nullopt;
    if (!FileReplace::syncFile(temporary)) {
        QFile::remove(temporary);
        return std::nullopt;
    }
    for (int tried = 0; tried < namesTried; ++tried, ++number) {
        const QString target = folder + copyName(visitId, number, originalName);
        if (FileReplace::moveToNew(temporary, target))
            return QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
        if (!QFileInfo::exists(target))
            break;
    }
    QFile::remove(temporary);
    return std::nullopt;
}

} // namespace PictureFiles
