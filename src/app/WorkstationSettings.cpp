/*
 * Reads one workstation's printer settings into optional values and lays those that are set over
 * the installation's. read() comes first; what it leaves unset, applyTo() leaves as it is in the
 * installation.
 */
#include "app/WorkstationSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString WorkstationSettings::location()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kurandis-stanowisko.ini");
}

bool WorkstationSettings::read(const QString &path)
{
    printerOutput.reset();
    pdfFolder.reset();
    if (!QFileInfo::exists(path))
        return true;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return false;
    const QString output = file.value(QStringLiteral("printer/output")).toString().trimmed();
    if (!output.isEmpty())
        printerOutput = InstallationSettings::printerOutputFrom(output);
    // Presence decides here, not content: an empty folder in the file still replaces the
    // installation's, while an empty output above counts as not set.
    if (file.contains(QStringLiteral("printer/pdfFolder")))
        pdfFolder = file.value(QStringLiteral("printer/pdfFolder")).toString();
    return true;
}

void WorkstationSettings::applyTo(InstallationSettings &installation) const
{
    if (printerOutput)
        installation.printerOutput = *printerOutput;
    if (pdfFolder)
        installation.pdfFolder = *pdfFolder;
}
