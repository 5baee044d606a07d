#include "support/TestInstallation.h"

#include "app/Settings.h"
#include "installer/Installer.h"

TestInstallation::TestInstallation(Printers printerKind)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    m_pathsFile = m_dir.filePath(QStringLiteral("config/lekovia.ini"));
    const Installer installer(Installer::defaultDataFolder(), m_pathsFile);
    const Installer::Result result = installer.install(m_dir.filePath(QStringLiteral("gabinet")));
    if (!result.ok) {
        m_error = result.error;
        return;
    }
    m_appDir = result.appDir;
    m_dataDir = result.dataDir;

    PrinterFactory &factory = printerKind == Printers::Recording ? static_cast<PrinterFactory &>(printers)
                                                                 : m_systemPrinters;
    m_program = std::make_unique<Program>(dialogs, clock, factory);
    Program &program = *m_program;
    program.PathsFileName = m_pathsFile;
    program.AppDir = m_appDir;
    program.DataDir = m_dataDir;
    program.HelpFile = m_appDir + QStringLiteral("lekovia.hlp");
    m_valid = program.installation.read(InstallationSettings::fileName(m_appDir))
        && SettingsFile::read(SettingsFile::fileName(m_appDir), program.settings) == SettingsFile::ReadResult::Ok;
    if (!m_valid)
        m_error = QStringLiteral("installation settings unreadable");
}

std::unique_ptr<Database> TestInstallation::openDatabase(const QString &fileName) const
{
    return Database::open(m_dataDir + fileName, m_program->installation.databasePassword);
}
