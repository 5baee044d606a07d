#pragma once

#include "store/DatabaseServer.h"

#include <QString>
#include <optional>

// Where an installation keeps its databases: one file per database in the data
// directory (the default, nothing to set up), or one schema per database in one
// database on a server, for a practice with several workstations. The rest of
// the program names a database by its file name ("lekovia.mdb") either way.
struct StoreLocation
{
    enum class Engine { Files, Server };

    Engine engine = Engine::Files;
    QString dataDir;       // with Files: the folder of the files, ending in a separator
    DatabaseServer server; // with Server

    static StoreLocation files(const QString &dataDir);
    static StoreLocation onServer(const DatabaseServer &server);
    bool isServer() const { return engine == Engine::Server; }

    // The engine as the installation settings spell it ("sqlite", "postgresql"), and back.
    static QString engineName(Engine engine);
    static std::optional<Engine> engineFromName(const QString &name);

    // The file of a database, or its schema on the server.
    QString filePath(const QString &fileName) const;
    static QString schemaOf(const QString &fileName);
    // Where the database is, as a message names it: the file, or the schema
    // and the server.
    QString placeOf(const QString &fileName) const;
};
