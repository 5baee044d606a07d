/*
 * Reads and writes an installation's INI file: database engine, server and password, first
 * administrator password, printer output and installation identity. read() fills the fields and
 * write() stores them; forgetInitialAdminPassword() and recordAppDirIdentity() change a single key
 * and the matching field. Each writing method calls sync() before it asks for the status, because
 * QSettings otherwise writes later and a failure would go unseen.
 */
#include "app/InstallationSettings.h"

#include "app/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
const QString engineKey = QStringLiteral("database/engine");
const QString passwordKey = QStringLiteral("database/password");
const QString adminKey = QStringLiteral("users/initialAdminPassword");
const QString printerKey = QStringLiteral("printer/output");
const QString pdfFolderKey = QStringLiteral("printer/pdfFolder");
const QString identityKey = QStringLiteral("installation/identity");
const QString pdfValue = QStringLiteral("pdf");
const QString systemValue = QStringLiteral("system");
const QString previewValue = QStringLiteral("preview");
} // namespace

// An absent, empty or unknown value means the system printer. The comparison is case-sensitive, so
// "PDF" does too.
InstallationSettings::PrinterOutput InstallationSettings::printerOutputFrom(const QString &value)
{
    if (value == pdfValue)
        return PrinterOutput::PdfFolder;
    if (value == previewValue)
        return PrinterOutput::Preview;
    return PrinterOutput::SystemPrinter;
}

QString InstallationSettings::fileName(const QString &appDir)
{
    return appDir + QStringLiteral("instalacja.ini");
}

bool InstallationSettings::read(const QString &path)
{
    // QSettings reports no error for a missing file, so this is asked first.
    if (!FileExists(path))
        return false;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError || !file.contains(passwordKey))
        return false;
    // A file without the engine key means Files; a name that gives no engine fails the read.
    const std::optional<StoreLocation::Engine> engine = StoreLocation::engineFromName(
        file.value(engineKey, StoreLocation::engineName(StoreLocation::Engine::Files)).toString());
    if (!engine)
        return false;
    // Fields are assigned only from here on: a read that failed above leaves the settings as they
    // were.
    databaseEngine = *engine;
    databaseServer = {};
    if (databaseEngine == StoreLocation::Engine::Server)
        databaseServer.read(file);
    databasePassword = file.value(passwordKey).toString();
    initialAdminPassword = file.value(adminKey).toString();
    printerOutput = printerOutputFrom(file.value(printerKey).toString());
    pdfFolder = file.value(pdfFolderKey).toString();
    appDirIdentity = file.value(identityKey).toString();
    return true;
}

bool InstallationSettings::write(const QString &path) const
{
    // Made for the owner only before the password goes in; a rewrite keeps
    // the permissions the file has (a practice may have widened them to a group).
    if (!QFileInfo::exists(path)) {
        QFile made(path);
        if (!made.open(QIODevice::WriteOnly) || !made.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
            return false;
    }
    QSettings file(path, QSettings::IniFormat);
    file.setValue(engineKey, StoreLocation::engineName(databaseEngine));
    if (databaseEngine == StoreLocation::Engine::Server)
        databaseServer.write(file);
    file.setValue(passwordKey, databasePassword);
    // Removed rather than skipped, or a rewrite would keep an earlier password in the file.
    if (initialAdminPassword.isEmpty())
        file.remove(adminKey);
    else
        file.setValue(adminKey, initialAdminPassword);
    file.setValue(printerKey, printerOutput == PrinterOutput::PdfFolder ? pdfValue
                              : printerOutput == PrinterOutput::Preview ? previewValue
                                                                        : systemValue);
    file.setValue(pdfFolderKey, pdfFolder);
    if (!appDirIdentity.isEmpty())
        file.setValue(identityKey, appDirIdentity);
    file.sync();
    return file.status() == QSettings::NoError;
}

bool InstallationSettings::forgetInitialAdminPassword(const QString &path)
{
    // Cleared in memory first, so the field is empty even when the file cannot be written.
    initialAdminPassword.clear();
    QSettings file(path, QSettings::IniFormat);
    file.remove(adminKey);
    file.sync();
    return file.status() == QSettings::NoError;
}

bool InstallationSettings::recordAppDirIdentity(const QString &path, const QString &identity)
{
    QSettings file(path, QSettings::IniFormat);
    file.setValue(identityKey, identity);
    file.sync();
    if (file.status() != QSettings::NoError)
        return false;
    // Set only after the file took it, so the field does not run ahead of the file.
    appDirIdentity = identity;
    return true;
}

// `appDir` must end in a separator, since names are joined to it directly: "/opt/kurandis/" gives
// "/opt/kurandis/wydruki" for an empty setting and "/opt/kurandis/pdf" for a relative "pdf".
QString InstallationSettings::pdfFolderPath(const QString &appDir) const
{
    if (pdfFolder.isEmpty())
        return appDir + QStringLiteral("wydruki");
    if (QDir::isAbsolutePath(pdfFolder))
        return pdfFolder;
    return appDir + pdfFolder;
}
