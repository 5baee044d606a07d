/*
 * Ties an application directory to a main database by a random identity kept on both sides, which
 * check() compares. A database that holds none takes over the directory's, made first if that is
 * empty too.
 */
#include "app/AppDirIdentity.h"

#include "app/InstallationSettings.h"
#include "store/Database.h"

#include <QDir>
#include <QUuid>

namespace AppDirIdentity {

namespace {
const QString propertyKey = QStringLiteral("appDirIdentity");
} // namespace

QString make()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString recorded(const Database &mainDatabase)
{
    return mainDatabase.property(propertyKey).value_or(QString());
}

bool record(Database &mainDatabase, const QString &identity)
{
    return mainDatabase.setProperty(propertyKey, identity);
}

Outcome check(const QString &installationFile, InstallationSettings &installation, Database &mainDatabase,
              bool readOnly)
{
    const QString held = recorded(mainDatabase);
    // Once the database holds an identity, nothing is written any more: an installation whose own
    // is empty differs from it and is Foreign.
    if (!held.isEmpty())
        return held == installation.appDirIdentity ? Outcome::Belongs : Outcome::Foreign;
    if (readOnly)
        return Outcome::Belongs;
    // Made before identities were kept: this directory claims the data now.
    if (installation.appDirIdentity.isEmpty() && !installation.recordAppDirIdentity(installationFile, make()))
        return Outcome::Belongs;
    // Comes after the installation file on purpose: a database naming an identity the file failed
    // to keep would make this directory Foreign at the next start.
    record(mainDatabase, installation.appDirIdentity);
    return Outcome::Belongs;
}

QString foreignText(const QString &appDir, const QString &dataDir)
{
    return QStringLiteral("Ten katalog aplikacji nie należy do tej bazy danych: %1 (baza danych: %2). "
                          "Każde stanowisko gabinetu używa wspólnego katalogu aplikacji "
                          "(kurandis-install --join KATALOG_APLIKACJI).")
        .arg(QDir::toNativeSeparators(appDir), QDir::toNativeSeparators(dataDir));
}

} // namespace AppDirIdentity
