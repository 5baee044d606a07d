/*
 * Builds a complete practice in a temporary folder: a real installation, a Program pointed at it,
 * a generated main database in place of the installed one, and visit lists for four patients. The
 * order in make() matters, since the paths come from the installer's result, the settings are read
 * from those paths, and the database path is asked of the Program. Any failing step returns false
 * and leaves the practice partly built, so it is usable only after make() returns true.
 */
#include "Practice.h"

#include "BenchData.h"

#include "app/AccessLevel.h"
#include "app/InstallationSettings.h"
#include "app/Settings.h"
#include "app/TextFile.h"
#include "installer/Installer.h"
#include "wiring/ProgramWindows.h"
#include "app/VisitList.h"
#include "store/Schema.h"
#include "wiring/ProgramWindows.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

bool writeVisitList(const QString &appDir, int patientId, int visits)
{
    QStringList lines;
    // The last column joins patient and visit into one number: patient 7's third visit, dated
    // 04.01.98, gets 700003. Numbers of different patients stay apart while a list has fewer than
    // 100 000 visits.
    for (int i = 1; i <= visits; ++i)
        lines << QStringLiteral("\"%1\",\"Wizyta %2\",%3")
                     .arg(QDate(1998, 1, 1).addDays(i).toString(QStringLiteral("dd.MM.yy")))
                     .arg(i)
                     .arg(patientId * 100000 + i);
    const QString path = VisitList::fileName(appDir, patientId);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && TextFile::writeLines(path, lines);
}

} // namespace

bool Practice::make(int patients, int appointments)
{
    if (!m_dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return false;
    }
    const Installer installer(Installer::defaultDataFolder(), m_dir.filePath(QStringLiteral("config/lekovia.ini")));
    const Installer::Result installed = installer.install(m_dir.filePath(QStringLiteral("gabinet")));
    if (!installed.ok) {
        std::fprintf(stderr, "no installation: %s\n", qPrintable(installed.error));
        return false;
    }
    m_program = std::make_unique<Program>(m_dialogs, m_clock, m_printers);
    Program &program = *m_program;
    // The doors between the windows, as the program has them.
    program.setStartupWindows(programWindows());
    program.AppDir = installed.appDir;
    program.DataDir = installed.dataDir;
    program.PathsFileName = m_dir.filePath(QStringLiteral("config/lekovia.ini"));
    if (!program.installation.read(InstallationSettings::fileName(program.AppDir))
        || SettingsFile::read(SettingsFile::fileName(program.AppDir), program.settings) != SettingsFile::ReadResult::Ok) {
        std::fprintf(stderr, "the installation's settings cannot be read\n");
        return false;
    }
    // Only the main database is the benchmark's own, made with its own password.
    program.installation.databasePassword = BenchData::password();
    program.CurrentUser = QStringLiteral("Admin");
    program.CurrentLevel = AccessLevel::administrator();

    // The installer must have put a main database here: QFile::remove fails on a missing file, and
    // make() then stops.
    if (!QFile::remove(mainDatabasePath()) || !BenchData::makeMainDatabase(mainDatabasePath(), patients, appointments)) {
        std::fprintf(stderr, "the benchmark's main database cannot be made\n");
        return false;
    }
    for (int id : {FirstLongListPatient, FirstLongListPatient + 1}) {
        if (!writeVisitList(program.AppDir, id, LongVisitList))
            return false;
    }
    for (int id : {FirstShortListPatient, FirstShortListPatient + 1}) {
        if (!writeVisitList(program.AppDir, id, ShortVisitList))
            return false;
    }
    return true;
}

QString Practice::mainDatabasePath() const
{
    // Needs the Program that make() creates; calling this earlier would dereference a null
    // pointer.
    return m_program->dataFile(Schema::mainDatabase());
}
