#include "patients/DatabaseCopy.h"

#include "app/Dialogs.h"
#include "app/FileSystem.h"
#include "app/Program.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDir>

bool copyDatabase(Program &program)
{
    const QString target = program.dialogs().saveFileName(QStringLiteral("Zachowaj bazę danych jako..."),
                                                          QStringLiteral("Bazy danych(*.mdb)|*.mdb"), QDir::rootPath());
    if (target.isEmpty())
        return false;

    const std::unique_ptr<Database> database = program.openDatabase(Schema::mainDatabase());
    if (!database)
        return false;
    SetBusyPointer();
    const bool copied = database->copyTo(target);
    SetNormalPointer();
    return copied;
}
