#include "app/ProgramInfo.h"
#include "backup/BackupCommands.h"

#include <QCoreApplication>
#include <QTextStream>

// kurandis-backup: one verified backup of the installation, or the check of a backup file.
int main(int argc, char *argv[])
{
    if (const std::optional<int> answered =
            ProgramInfo::answerInformationRequest(argc, argv, BackupCommands::backupUsage()))
        return *answered;
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return BackupCommands::backup(application.arguments().mid(1), out, err);
}
