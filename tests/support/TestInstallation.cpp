/*
 * Runs the real installer into a temporary folder and builds a program on the result, with
 * scripted dialogs and a fixed clock. The constructor does the steps in order and stops at the
 * first failure, leaving its reason in m_error and m_valid unset. An early stop also leaves
 * m_program null, so logIn() and openDatabase() need a valid installation.
 */
#include "support/TestInstallation.h"

#include "installer/Installer.h"

#include <QTest>
#include "wiring/ProgramWindows.h"

#include <QFile>

TestInstallation::TestInstallation(Printers printerKind, Storage storage)
    : m_storage(storage)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    m_pathsFile = m_dir.filePath(QStringLiteral("config/lekovia.ini"));
    const Installer installer(Installer::defaultDataFolder(), m_pathsFile);
    // A practice as the tests know it, its name given to the installer.
    Installer::Options options{false, {}, {}, {}};
    options.practiceDetails = {
        {QStringLiteral("Nazwa1"), QStringLiteral("Gabinet Lekarski")},
        {QStringLiteral("Nazwa2"), QStringLiteral("lek. med. Anna Nowak")},
        {QStringLiteral("Nazwa3"), QStringLiteral("specjalista chorób wewnętrznych")},
        {QStringLiteral("Kod"), QStringLiteral("00-950")},
        {QStringLiteral("Miasto"), QStringLiteral("Warszawa")},
        {QStringLiteral("Adres"), QStringLiteral("ul. Lipowa 12")},
        {QStringLiteral("NIP"), QStringLiteral("123-456-32-18")},
        {QStringLiteral("Stopka1"), QStringLiteral("Gabinet Lekarski, ul. Lipowa 12, 00-950 Warszawa")},
    };
    // A server that isn't running is an error here, with no fallback to the data directory.
    // Otherwise the installation asks for a new database, which keeps its data apart from that of
    // other tests.
    if (storage == Storage::Server) {
        if (!TestServer::shared().isRunning()) {
            m_error = QStringLiteral("no test database server: ") + TestServer::shared().error();
            return;
        }
        options.server = TestServer::shared().newDatabase();
    }
    const Installer::Result result = installer.install(m_dir.filePath(QStringLiteral("gabinet")), options);
    if (!result.ok) {
        m_error = result.error;
        return;
    }
    m_appDir = result.appDir;
    m_dataDir = result.dataDir;

    // The cast gives both branches one type, which the conditional operator needs to bind the
    // reference.
    PrinterFactory &factory = printerKind == Printers::Recording ? static_cast<PrinterFactory &>(printers)
                                                                 : m_systemPrinters;
    m_program = std::make_unique<Program>(dialogs, clock, factory);
    // The file names, log and windows are set before takeOverPaths(), which decides whether the
    // installation counts as valid.
    m_program->PathsFileName = m_pathsFile;
    m_program->WorkstationSettingsFileName = workstationSettingsFile();
    m_program->setLogFile(logFile());
    m_program->setStartupWindows(programWindows());
    m_valid = m_program->takeOverPaths({m_appDir, m_dataDir}) == Program::TakeOver::Done;
    if (!m_valid)
        m_error = QStringLiteral("installation settings unreadable");
    // With system printers the output is directed to a PDF folder, so that a test run uses no
    // paper. A folder already set by the installation is kept.
    if (m_valid && printerKind == Printers::System) {
        InstallationSettings &installation = m_program->installation;
        installation.printerOutput = InstallationSettings::PrinterOutput::PdfFolder;
        if (installation.pdfFolder.isEmpty())
            installation.pdfFolder = QStringLiteral("wydruki");
    }
}

StartupWindows TestInstallation::programWindows()
{
    // The leading :: picks the free function; without it this method would call itself.
    return ::programWindows();
}

void TestInstallation::logIn(const QString &level, const QString &user)
{
    // completeLogin() takes the user first, the reverse of this method's order.
    m_program->completeLogin(user, level);
}

std::unique_ptr<Database> TestInstallation::openDatabase(const QString &fileName) const
{
    return Database::open(m_program->storeLocation(), fileName, m_program->installation.databasePassword);
}

void TestInstallation::addStorageRows(const char *name)
{
    QTest::addColumn<Storage>("storage");
    // With "backup" the rows are named "backup in the data directory" and "backup on a database
    // server"; an empty name adds no prefix or space. The name must not be null.
    const QString prefix = *name ? QString::fromUtf8(name) + QLatin1Char(' ') : QString();
    QTest::newRow(qPrintable(prefix + QStringLiteral("in the data directory"))) << Storage::DataDirectory;
    QTest::newRow(qPrintable(prefix + QStringLiteral("on a database server"))) << Storage::Server;
}

QStringList TestInstallation::logLines(bool messagesOnly) const
{
    QFile file(logFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the one after the final line break. A log that can't be opened
    // gives an empty list.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (messagesOnly) {
        // Keeps what follows the third tab, so "a\tb\tc\ttext" becomes "text". Later tabs stay in
        // the message, and a line with fewer than three tabs becomes empty.
        for (QString &line : lines)
            line = line.section(QLatin1Char('\t'), 3);
    }
    return lines;
}
