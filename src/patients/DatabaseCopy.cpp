/*
 * Writes a copy of the main database under a name the user picks. The access level, the dialog's
 * answer and the target are checked in that order, so the database is opened only when nothing
 * stands against the copy. Success goes into the history, failure into the log and a message.
 */
#include "patients/DatabaseCopy.h"

#include "app/BusyPointer.h"
#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/Program.h"
#include "app/ProgramFiles.h"
#include "app/AccessLevel.h"
#include "store/Database.h"
#include "store/HistoryEvents.h"
#include "store/Schema.h"

#include <QDir>
#include <QFileInfo>

bool copyDatabase(Program &program)
{
    // A copy carries every patient's data out of the practice: not for a reader.
    if (program.isReader()) {
        program.dialogs().message(QStringLiteral("Kopiowanie bazy danych wymaga uprawnień Odczyt-Zapis"));
        return false;
    }
    const QString chosen = program.dialogs().saveFileName(QStringLiteral("Zachowaj bazę danych jako..."),
                                                          QStringLiteral("Bazy danych(*.mdb)|*.mdb"), program.AppDir);
    if (chosen.isEmpty())
        return false;
    const QString target = ProgramFiles::withDefaultSuffix(chosen, QStringLiteral(".mdb"));
    if (ProgramFiles::isProtected(program, target)) {
        program.dialogs().message(ProgramFiles::refusal());
        return false;
    }

    const std::unique_ptr<Database> database = program.openDatabase(Schema::mainDatabase());
    bool copied = false;
    {
        // The inner block ends the busy pointer before the failure message can open.
        const BusyPointer busy;
        // A database that cannot be opened counts as a failed copy and takes the same path below.
        copied = database && database->copyTo(target);
    }
    if (!copied) {
        program.logFailure(QStringLiteral("Kopia bazy %1 do pliku %2 nie powiodła się")
                               .arg(program.dataFile(Schema::mainDatabase()), target));
        program.dialogs().message(QStringLiteral("Nie udało się zapisać pliku ") + QDir::toNativeSeparators(target));
        return false;
    }
    // Made absolute, so the entry does not depend on the working directory of the moment.
    program.appendHistory({.event = HistoryEvent::DatabaseCopied,
                           .after = QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())});
    return true;
}
