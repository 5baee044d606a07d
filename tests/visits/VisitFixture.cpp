#include "VisitFixture.h"

#include "app/TextFile.h"
#include "patients/Foto.h"
#include "patients/VisitList.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "visits/Wizyta.h"

#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QToolButton>

VisitFixture::VisitFixture(const QString &level)
{
    if (!installation.isValid())
        return;
    auto database = program().openDatabase(Schema::mainDatabase());
    auto patients = database->openRecordSet(QStringLiteral("Pacjenci"));
    const QList<std::pair<QString, QString>> names = {{"Kowalski", "Jan"}, {"Żółkiewska", "Łucja"}};
    for (const auto &[surname, firstName] : names) {
        patients->addNew();
        patients->setValue(QStringLiteral("Nazwisko"), surname);
        patients->setValue(QStringLiteral("Imie"), firstName);
        patients->setValue(QStringLiteral("Adres"), QStringLiteral("Polna 3"));
        patients->setValue(QStringLiteral("User"), QStringLiteral("Admin"));
        patients->update();
    }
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

QObject *VisitFixture::windowObject()
{
    return &window();
}

int VisitFixture::storeVisit(const QVariantMap &fields)
{
    auto database = program().openDatabase(Schema::mainDatabase());
    auto visits = database->openRecordSet(QStringLiteral("wizyta"));
    if (!visits->addNew())
        return 0;
    const int id = visits->counterValue().toInt();
    for (auto it = fields.begin(); it != fields.end(); ++it)
        visits->setValue(it.key(), it.value());
    return visits->update() ? id : 0;
}

void VisitFixture::listVisit(int visitId, const QString &date, const QString &kind)
{
    QDir().mkpath(appFile(QStringLiteral("wizyty")));
    TextFile::appendLines(VisitList::fileName(installation.appDir(), 1), {date, kind, QString::number(visitId)});
}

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

QVariant VisitFixture::storedVisit(int id, const QString &field)
{
    auto database = Database::open(installation.dataDir() + Schema::mainDatabase(),
                                   program().installation.databasePassword);
    if (!database)
        return QStringLiteral("<no database>");
    auto set = database->openRecordSet(QStringLiteral("wizyta"), RecordSet::Snapshot);
    if (!set->findFirst(Criterion::exactly(QStringLiteral("id"), id)))
        return QStringLiteral("<no visit %1>").arg(id);
    return set->value(field);
}

int VisitFixture::storedVisitCount()
{
    auto database = Database::open(installation.dataDir() + Schema::mainDatabase(),
                                   program().installation.databasePassword);
    return database ? database->openRecordSet(QStringLiteral("wizyta"), RecordSet::Snapshot)->recordCount() : -1;
}

QByteArray VisitFixture::listFile(int patientId) const
{
    QFile file(VisitList::fileName(installation.appDir(), patientId));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void VisitFixture::clickNewVisit()
{
    QTest::mouseClick(card().findChild<QToolButton *>(QStringLiteral("newVisitButton")), Qt::LeftButton);
}

void VisitFixture::clickListed(int position)
{
    card().visitClicked(position);
}

void VisitFixture::showTab(int index)
{
    window().tabs()->setCurrentIndex(index);
}
