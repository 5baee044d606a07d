/*
 * Directs printouts into a folder and reads files back for comparison; failures come back as empty
 * results or false, not as failed tests.
 */
#include "support/WrittenFiles.h"

#include <QFile>

#include "app/Program.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

namespace WrittenFiles {

void printToPdfFolder(Program &program, const QString &folder)
{
    program.installation.printerOutput = InstallationSettings::PrinterOutput::PdfFolder;
    program.installation.pdfFolder = folder;
}

QString pdfText(const QString &pdf)
{
    QProcess run;
    // The final "-" sends the text to standard output, where it is collected below; if the program
    // cannot start, the result is empty.
    run.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    run.waitForFinished(30000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

QString firstPdfText(const QString &folder)
{
    QDirIterator it(folder, {QStringLiteral("*.pdf")}, QDir::Files);
    // With several PDFs in the folder, the iterator decides which one is read.
    return it.hasNext() ? pdfText(it.next()) : QString();
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files << it.filePath() + QLatin1Char(' ') + QString::number(it.fileInfo().size()) + QLatin1Char(' ')
                     + it.fileInfo().lastModified().toString(Qt::ISODateWithMs);
    }
    // Directory iteration has no fixed order, so two listings can be compared only once sorted.
    files.sort();
    return files;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace WrittenFiles
