#include "StoreFiles.h"

#include "store/Schema.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

std::unique_ptr<Database> StoreFiles::create(const QString &fileName, const Database::Options &options)
{
    const DatabaseDef *definition = Schema::database(fileName);
    if (!definition)
        definition = Schema::database(Schema::mainDatabase());
    if (!Database::create(path(fileName), password(), *definition))
        return nullptr;
    return Database::open(path(fileName), password(), nullptr, options);
}

std::unique_ptr<Database> StoreFiles::reopen(const QString &fileName) const
{
    return Database::open(path(fileName), password());
}

QStringList StoreFiles::entries() const
{
    return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

bool addPatients(Database &db, const QStringList &surnames, const QStringList &towns)
{
    std::unique_ptr<RecordSet> patients = db.openRecordSet(QStringLiteral("Pacjenci"));
    if (!patients)
        return false;
    for (int i = 0; i < surnames.size(); ++i) {
        if (!patients->addNew() || !patients->setValue(QStringLiteral("Nazwisko"), surnames[i])
            || (i < towns.size() && !patients->setValue(QStringLiteral("Miasto"), towns[i])) || !patients->update())
            return false;
    }
    return true;
}

QStringList allFound(RecordSet &set, const Criterion &criterion, const QString &field)
{
    QStringList found;
    for (bool more = set.findFirst(criterion); more; more = set.findNext(criterion))
        found << set.text(field);
    return found;
}

bool runPlain(const QString &path, const QStringList &statements)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain-write"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery query(db);
        for (const QString &sql : statements)
            ok = ok && query.exec(sql);
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain-write"));
    return ok;
}
