/*
 * Appends one line to the history in an installation's main database. append() reads the
 * installation's settings for the engine and the password, opens the database under a context that
 * names user and command, and writes the line. Each failing step stores its reason in `error`,
 * which must not be null, and returns false.
 */
#include "backup/BackupHistory.h"

#include "app/InstallationSettings.h"
#include "store/Database.h"
#include "store/HistoryContext.h"
#include "store/HistoryLine.h"
#include "store/Schema.h"
#include "store/StoreLocation.h"

#include <QDir>
#include <QFileInfo>

namespace BackupHistory {

namespace {

// USERNAME is read only when USER is not set; a USER that is set but empty gives "?".
QString systemUser()
{
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    return user.isEmpty() ? QStringLiteral("?") : user;
}

} // namespace

bool append(const QString &appDir, const QString &dataDir, const QString &command, const QString &event,
            const QString &file, QString *error)
{
    InstallationSettings installation;
    if (!installation.read(InstallationSettings::fileName(appDir))) {
        *error = QStringLiteral("nie można odczytać pliku ") + InstallationSettings::fileName(appDir);
        return false;
    }
    const StoreLocation location = installation.databaseEngine == StoreLocation::Engine::Server
                                       ? StoreLocation::onServer(installation.databaseServer)
                                       : StoreLocation::files(dataDir);
    auto context = std::make_shared<HistoryContext>();
    // Gives, say, "anna (kurandis-backup)". Both values go in with one arg() call, so a "%2"
    // inside the user name is not replaced.
    context->user = QStringLiteral("%1 (%2)").arg(systemUser(), command);
    Database::Options options;
    options.history = context;
    const std::unique_ptr<Database> database =
        Database::open(location, Schema::mainDatabase(), installation.databasePassword, nullptr, options);
    if (!database) {
        *error = QStringLiteral("nie można otworzyć bazy ") + location.placeOf(Schema::mainDatabase());
        return false;
    }
    HistoryLine line;
    line.event = event;
    // Made absolute, since a relative path means nothing once the command's working directory is
    // forgotten.
    line.after = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (!database->appendHistory(line)) {
        *error = database->lastError();
        return false;
    }
    return true;
}

} // namespace BackupHistory
