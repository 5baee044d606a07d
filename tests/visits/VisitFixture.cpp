/*
 * Builds a working installation for the visit window tests: it stores the patients, loads the main
 * windows and logs Admin in, in that order. A visit gets onto the card in three steps: a record in
 * the table, three lines in the patient's list file, and a reread of that file by the card. The
 * helpers offer the steps singly or together, and all act on the one installation the fixture
 * owns.
 */
#include "VisitFixture.h"

#include "app/TextFile.h"
#include "patients/Foto.h"
#include "app/VisitList.h"
#include "store/Schema.h"
#include "support/WindowDriver.h"
#include "visits/Wizyta.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QToolButton>

VisitFixture::VisitFixture(const QString &level, int storeBusyTimeoutMs)
    : VisitFixture(level,
                   {{{"Nazwisko", "Kowalski"}, {"Imie", "Jan"}, {"Adres", "Polna 3"}, {"User", "Admin"}},
                    {{"Nazwisko", "Żółkiewska"}, {"Imie", "Łucja"}, {"Adres", "Polna 3"}, {"User", "Admin"}}},
                   storeBusyTimeoutMs)
{
}

VisitFixture::VisitFixture(const QString &level, const QList<QVariantMap> &patientRecords, int storeBusyTimeoutMs)
{
    if (!installation.isValid())
        return;
    // Set before the windows load, so the chosen wait is already in place when they do.
    program().StoreBusyTimeoutMs = storeBusyTimeoutMs;
    for (const QVariantMap &record : patientRecords)
        patients.add(record);
    program().loadMainWindows();
    program().completeLogin(QStringLiteral("Admin"), level);
}

Foto &VisitFixture::card()
{
    return program().window<Foto>();
}

Wizyta &VisitFixture::window()
{
    return program().window<Wizyta>();
}

// The header only forward-declares Wizyta, so the conversion to QWidget that child() relies on has
// to happen here, where the full type is known.
QWidget &VisitFixture::windowWidget()
{
    return window();
}

int VisitFixture::storeVisit(const QVariantMap &fields)
{
    return visits.add(fields);
}

void VisitFixture::listVisit(int visitId, const QString &date, const QString &kind)
{
    QDir().mkpath(appFile(QStringLiteral("wizyty")));
    QVERIFY(TextFile::appendLines(VisitList::fileName(installation.appDir(), 1), {date, kind, QString::number(visitId)}));
}

// Dates run on by a day, so index 0 is 01.01.09 and index 31 is 01.02.09. The ids come back in the
// order listed, and the card rereads the file once, after the last line.
QList<int> VisitFixture::storeListedVisits(int count)
{
    QList<int> ids;
    const QDate first(2009, 1, 1);
    for (int i = 0; i < count; ++i) {
        const QString date = first.addDays(i).toString(QStringLiteral("dd.MM.yy"));
        const int id = storeVisit({{"data", date}, {"B", true}, {"Rozpoznanie", QStringLiteral("wizyta %1").arg(i)}});
        listVisit(id, date);
        ids << id;
    }
    card().readVisitList();
    return ids;
}

Wizyta &VisitFixture::openListedVisit()
{
    Wizyta &shown = window();
    storeListedVisits(1);
    clickListed(0);
    return shown;
}

QVariant VisitFixture::storedVisit(int id, const QString &field)
{
    return visits.value(id, field);
}

int VisitFixture::storedVisitCount()
{
    return visits.count();
}

// A file that cannot be opened and an empty one both give an empty array.
QByteArray VisitFixture::listFile(int patientId) const
{
    QFile file(VisitList::fileName(installation.appDir(), patientId));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void VisitFixture::clickNewVisit()
{
    QTest::mouseClick(card().findChild<QToolButton *>(QStringLiteral("newVisitButton")), Qt::LeftButton);
}

// Calls the card's handler directly, without a mouse event; positions count from 0.
void VisitFixture::clickListed(int position)
{
    card().visitClicked(position);
}

void VisitFixture::showTab(int index)
{
    WindowDriver(window()).box<QTabWidget>(QStringLiteral("tabs"))->setCurrentIndex(index);
}
