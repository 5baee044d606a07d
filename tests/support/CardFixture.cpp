/*
 * Stores patient records in a test installation, then has the program build its main windows and
 * hands the patient card to the test. Records go in at construction, so they are already in the
 * table when load() creates the card. The driver stays empty until load() or loadAs(), and box(),
 * action() and show() use it directly, so one of those two must run first.
 */
#include "support/CardFixture.h"

#include "app/Program.h"
#include "app/TextFile.h"
#include "app/VisitList.h"
#include "patients/Foto.h"
#include "store/Schema.h"

#include <QAction>
#include <QDir>
#include <QTest>

QVariantMap cardPatient(const QString &surname, const QString &owner)
{
    return {{QStringLiteral("Nazwisko"), surname},
            {QStringLiteral("User"), owner},
            {QStringLiteral("DataUtw"), QStringLiteral("01.02.09")}};
}

CardFixture::CardFixture(const QList<QVariantMap> &records, TestInstallation::Storage storage) : installation(storage)
{
    // Without a valid installation there is no working program to open the table through.
    if (!installation.isValid())
        return;
    StoredTable patients = table();
    for (const QVariantMap &record : records)
        patients.add(record);
}

Foto *CardFixture::load()
{
    program().loadMainWindows();
    foto = &program().window<Foto>();
    driver.emplace(*foto, dialogs());
    return foto;
}

Foto *CardFixture::loadAs(const QString &level)
{
    load();
    installation.logIn(level);
    return foto;
}

QAction *CardFixture::action(const QString &name) const
{
    return driver->box<QAction>(name);
}

QString CardFixture::databasePath() const
{
    return installation.dataDir() + Schema::mainDatabase();
}

void CardFixture::writeVisitList(int id, const QStringList &lines)
{
    QDir().mkpath(installation.appDir() + QStringLiteral("wizyty"));
    QVERIFY(TextFile::writeLines(VisitList::fileName(installation.appDir(), id), lines));
}

StoredTable CardFixture::table()
{
    return StoredTable(installation, Schema::mainDatabase(), QStringLiteral("Pacjenci"));
}
