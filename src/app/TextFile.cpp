#include "app/TextFile.h"

#include "store/FileReplace.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace TextFile {

namespace {
const char *const codePage = "windows-1250";

} // namespace

QString decode(const QByteArray &bytes)
{
    QStringDecoder decoder(codePage);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray encode(const QString &text)
{
    QStringEncoder encoder(codePage);
    if (!encoder.isValid())
        return text.toLatin1();
    QByteArray bytes = encoder.encode(text);
    return bytes;
}

std::optional<QString> readText(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.readAll());
}

QStringList splitLines(const QString &text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

std::optional<QStringList> readLines(const QString &path)
{
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    return splitLines(*text);
}

bool writeText(const QString &path, const QString &text)
{
    // Written beside the target and renamed into place, so a failure never
    // leaves half a file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encode(text));
    return file.commit();
}

QByteArray encodeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool writeLines(const QString &path, const QStringList &lines)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encodeLines(lines));
    return file.commit();
}

namespace {

// A file whose last line has no line end (written by hand or by another
// program) would glue the new first line to its last one.
bool endsWithoutLineEnd(QFile &file)
{
    const qint64 size = file.size();
    if (size <= 0 || !file.seek(size - 1))
        return false;
    const QByteArray last = file.read(1);
    return last != "\n" && last != "\r";
}

} // namespace

bool appendLines(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    QByteArray bytes = encodeLines(lines);
    if (endsWithoutLineEnd(file))
        bytes.prepend("\r\n");
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    file.close();
    return FileReplace::syncFile(path);
}

} // namespace TextFile
