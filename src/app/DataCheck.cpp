/*
 * Checks a store by opening its database files one after another, and words the outcome in Polish.
 * firstProblem() stops at the first file that fails and turns the open error into a Problem, whose
 * text() and advice() are built from the kind and the fields filled in there. isReadOnly() works
 * apart from this: it looks at permissions and opens no database.
 */
#include "app/DataCheck.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace DataCheck {

namespace {

QStringList databaseFiles()
{
    // The user database goes in front and is skipped when the schema lists it again, so it is not
    // opened twice.
    QStringList files{Schema::userDatabase()};
    for (const DatabaseDef &database : Schema::databases())
        if (!files.contains(database.fileName))
            files << database.fileName;
    return files;
}

bool writable(const QFileInfo &info)
{
    // Both tests count: an account with full rights may write a file that has no write bit, and
    // such a file still has to read as read-only.
    constexpr QFile::Permissions anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace

QString Problem::text() const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Missing:
        return QStringLiteral("Brak pliku %1").arg(path);
    case Kind::Damaged:
        return QStringLiteral("Plik %1 jest uszkodzony").arg(path);
    case Kind::WrongPassword:
        return QStringLiteral("Hasło bazy danych nie pasuje do pliku %1 (plik z innej instalacji?)").arg(path);
    case Kind::Unreachable: {
        const QString said = detail.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
        return QStringLiteral("Nie można połączyć się z serwerem bazy danych %1").arg(path)
            + (said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said));
    }
    }
    return {};
}

QString Problem::advice(const QString &logFile) const
{
    if (kind != Kind::Damaged)
        return {};
    return QStringLiteral("Przywróć kopię zapasową") + QLatin1Char('\r') + QStringLiteral("Dziennik: ")
        + QDir::toNativeSeparators(logFile);
}

Problem firstProblem(const StoreLocation &location, const QString &databasePassword, bool readOnly)
{
    QString detail;
    Database::Options options;
    options.readOnly = readOnly;
    options.detail = &detail;
    for (const QString &file : databaseFiles()) {
        const QString path = location.placeOf(file);
        Database::OpenError error = Database::OpenError::None;
        if (Database::open(location, file, databasePassword, &error, options))
            continue;
        switch (error) {
        case Database::OpenError::Unreachable:
            return {Problem::Kind::Unreachable, location.server.label(), detail};
        case Database::OpenError::Missing:
            return {Problem::Kind::Missing, path, {}};
        case Database::OpenError::WrongPassword:
            return {Problem::Kind::WrongPassword, path, {}};
        // A failed open that names no error counts as damaged too, so the failure is not passed
        // over.
        case Database::OpenError::NotAStoreFile:
        case Database::OpenError::None:
            return {Problem::Kind::Damaged, path, {}};
        }
    }
    return {};
}

bool isReadOnly(const QString &dataDir)
{
    const QFileInfo directory(dataDir);
    if (!directory.isDir())
        return false;
    if (!writable(directory))
        return true;
    for (const QString &file : databaseFiles()) {
        // No separator is added between the two, so dataDir has to end with one. A file that does
        // not exist is skipped here.
        const QFileInfo info(dataDir + file);
        if (info.exists() && !writable(info))
            return true;
    }
    return false;
}

} // namespace DataCheck
