#pragma once

#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class Foto;
class Program;
class QAction;
class ScriptedDialogs;

// A patient of the user "Admin" (or `owner`) made on 1 February 2009.
QVariantMap cardPatient(const QString &surname, const QString &owner = QStringLiteral("Admin"));

// A test installation with patients stored before the card loads, and the
// card made by the program as start-up makes it.
class CardFixture
{
public:
    explicit CardFixture(const QList<QVariantMap> &records = {},
                         TestInstallation::Storage storage = TestInstallation::Storage::DataDirectory);

    // Loads the main windows, the card among them.
    Foto *load();
    // The same, then logs "Admin" in at `level`.
    Foto *loadAs(const QString &level = QStringLiteral("2"));

    Program &program() { return installation.program(); }
    ScriptedDialogs &dialogs() { return installation.dialogs; }

    template <class W = QLineEdit>
    W *box(const QString &name) const
    {
        return driver->box<W>(name);
    }
    QAction *action(const QString &name) const;
    bool show() { return driver->show(); }
    void login(const QString &user, const QString &level) { installation.logIn(level, user); }

    // A field as stored, read through a connection of its own made for the
    // reading: the data folder may have been moved under the card since.
    QVariant stored(int id, const QString &field) { return table().value(id, field); }
    int storedCount() { return table().count(); }
    QString databasePath() const;
    // Writes the patient's visit list file.
    void writeVisitList(int id, const QStringList &lines);

    TestInstallation installation;
    Foto *foto = nullptr;
    std::optional<WindowDriver> driver;

private:
    StoredTable table();
};
