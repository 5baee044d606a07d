#pragma once

#include "store/Database.h"
#include "store/StoreLocation.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The engine a pass of the store's tests runs on: main runs the test classes
// that hold on every engine once per engine.
enum class TestedEngine { Files, Server };
TestedEngine &testedEngine();

// Databases made from the program's schema: files in a temporary folder, or,
// in a pass on the server, schemas of a new database of the test server.
class StoreFiles
{
public:
    StoreFiles();
    static QString password() { return QStringLiteral("Źródło-hasła 7"); }
    bool onServer() const { return m_location.isServer(); }
    const StoreLocation &location() const { return m_location; }

    QString path(const QString &fileName) const { return m_dir.filePath(fileName); }
    QString folder() const { return m_dir.path(); }
    // Creates `fileName` from its schema (a main database for unknown names) and opens it.
    std::unique_ptr<Database> create(const QString &fileName = QStringLiteral("lekovia.mdb"),
                                     const Database::Options &options = {});
    std::unique_ptr<Database> reopen(const QString &fileName = QStringLiteral("lekovia.mdb")) const;
    // The files in the folder, hidden ones included.
    QStringList entries() const;
    // The first arguments of the peer process (StorePeer.cpp) for the main
    // database: where it is and its password; `journal` for a file.
    QStringList peerArguments(const QString &journal = QStringLiteral("wal")) const;
    // Runs statements on a database through a connection of its own, as another program would.
    bool runPlain(const QString &fileName, const QStringList &statements) const;

private:
    QTemporaryDir m_dir;
    StoreLocation m_location;
};

// Appends one record per surname to Pacjenci, with Miasto from `towns` where given.
bool addPatients(Database &db, const QStringList &surnames, const QStringList &towns = {});

// Runs statements on the file through a connection of its own, as another program would.
bool runPlain(const QString &path, const QStringList &statements);

// Every value of `field` found by findFirst/findNext over the whole set.
QStringList allFound(RecordSet &set, const Criterion &criterion, const QString &field);
