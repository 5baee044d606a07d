/*
 * Describes where a store is kept, in a folder of files or in a server's database, and turns a
 * file name into a path, a schema name or a readable place to suit.
 */
#include "store/StoreLocation.h"

#include <QFileInfo>

StoreLocation StoreLocation::files(const QString &dataDir)
{
    StoreLocation location;
    location.dataDir = dataDir;
    return location;
}

StoreLocation StoreLocation::onServer(const DatabaseServer &server)
{
    StoreLocation location;
    location.engine = Engine::Server;
    location.server = server;
    return location;
}

QString StoreLocation::engineName(Engine engine)
{
    return engine == Engine::Server ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

std::optional<StoreLocation::Engine> StoreLocation::engineFromName(const QString &name)
{
    // Compares without regard to letter case, so "SQLite" is found; an unknown or empty name gives
    // nullopt.
    for (Engine engine : {Engine::Files, Engine::Server}) {
        if (name.compare(engineName(engine), Qt::CaseInsensitive) == 0)
            return engine;
    }
    return std::nullopt;
}

QString StoreLocation::filePath(const QString &fileName) const
{
    // Joined without a separator, so `dataDir` must end with one.
    return dataDir + fileName;
}

QString StoreLocation::schemaOf(const QString &fileName)
{
    // Drops the folder and the last suffix only: "a.b.db" gives "a.b".
    return QFileInfo(fileName).completeBaseName();
}

QString StoreLocation::placeOf(const QString &fileName) const
{
    if (!isServer())
        return filePath(fileName);
    return QStringLiteral("%1 (%2/%3)").arg(schemaOf(fileName), server.label(), server.database);
}
