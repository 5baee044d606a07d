#pragma once

#include "store/Database.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Database files made from the program's schema in a temporary folder.
class StoreFiles
{
public:
    static QString password() { return QStringLiteral("Źródło-hasła 7"); }

    QString path(const QString &fileName) const { return m_dir.filePath(fileName); }
    QString folder() const { return m_dir.path(); }
    // Creates `fileName` from its schema (a main database for unknown names) and opens it.
    std::unique_ptr<Database> create(const QString &fileName = QStringLiteral("lekovia.mdb"),
                                     const Database::Options &options = {});
    std::unique_ptr<Database> reopen(const QString &fileName = QStringLiteral("lekovia.mdb")) const;
    // The files in the folder, hidden ones included.
    QStringList entries() const;

private:
    QTemporaryDir m_dir;
};

// Appends one record per surname to Pacjenci, with Miasto from `towns` where given.
bool addPatients(Database &db, const QStringList &surnames, const QStringList &towns = {});

// Runs statements on the file through a connection of its own, as another program would.
bool runPlain(const QString &path, const QStringList &statements);

// Every value of `field` found by findFirst/findNext over the whole set.
QStringList allFound(RecordSet &set, const Criterion &criterion, const QString &field);
