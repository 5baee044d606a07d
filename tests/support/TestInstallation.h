#pragma once

#include "app/Program.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"

#include "store/Database.h"

#include <QTemporaryDir>
#include <memory>

// A fresh installation in a temporary folder, made by the real installer, and
// a Program set up on it as start-up would leave it (paths, settings read).
class TestInstallation
{
public:
    TestInstallation();

    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    QString root() const { return m_dir.path(); }
    QString appDir() const { return m_appDir; }
    QString dataDir() const { return m_dataDir; }
    QString pathsFile() const { return m_pathsFile; }

    // A database of the installation through a connection of the test's own.
    std::unique_ptr<Database> openDatabase(const QString &fileName) const;

    ScriptedDialogs dialogs;
    FixedClock clock;
    // Paths and settings read, nobody logged in yet.
    Program &program() { return *m_program; }

private:
    QTemporaryDir m_dir;
    QString m_appDir;
    QString m_dataDir;
    QString m_pathsFile;
    QString m_error;
    bool m_valid = false;
    std::unique_ptr<Program> m_program;
};
