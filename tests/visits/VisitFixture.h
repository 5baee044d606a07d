#pragma once

#include "store/Database.h"
#include "support/StoredTable.h"
#include "support/TestInstallation.h"
#include "support/WindowDriver.h"

#include <QTest>
#include <QVariantMap>

class Foto;
class Wizyta;

// A test installation with patients on the card, a user logged in at a
// level, and the card and the visit window made as start-up makes them.
class VisitFixture
{
public:
    // `storeBusyTimeoutMs`: how long the windows wait for a database busy elsewhere.
    explicit VisitFixture(const QString &level = QStringLiteral("2"),
                          int storeBusyTimeoutMs = Database::Options().busyTimeoutMs);
    // The same with these patient records on the card instead (the first is shown).
    VisitFixture(const QString &level, const QList<QVariantMap> &patientRecords,
                 int storeBusyTimeoutMs = Database::Options().busyTimeoutMs);

    Program &program() { return installation.program(); }
    ScriptedDialogs &dialogs() { return installation.dialogs; }
    Foto &card();
    Wizyta &window();

    // A visit record stored before the window shows it; its id.
    int storeVisit(const QVariantMap &fields = {});
    // Lists a stored visit in patient 1's visit list file.
    void listVisit(int visitId, const QString &date, const QString &kind = QStringLiteral("Badanie"));
    // Stores and lists `count` visits (dates 01.01.09 on); their ids.
    QList<int> storeListedVisits(int count);
    // Stores and lists one visit and opens it from the card's list.
    Wizyta &openListedVisit();

    QVariant storedVisit(int id, const QString &field);
    int storedVisitCount();
    QByteArray listFile(int patientId = 1) const;
    QString appFile(const QString &relative) const { return installation.appDir() + relative; }

    // The card's "Nowa wizyta" and a click on line `position` of its visit list.
    void clickNewVisit();
    void clickListed(int position);
    void showTab(int index);

    // The visit window's child of that name; a missing one fails the test with its name.
    template <class W> W *child(const QString &name);
    QWidget &windowWidget();

    TestInstallation installation{TestInstallation::Printers::System};
    StoredTable patients{installation, QStringLiteral("lekovia.mdb"), QStringLiteral("Pacjenci")};
    StoredTable visits{installation, QStringLiteral("lekovia.mdb"), QStringLiteral("wizyta")};
};

template <class W> W *VisitFixture::child(const QString &name)
{
    return WindowDriver(windowWidget()).box<W>(name);
}
