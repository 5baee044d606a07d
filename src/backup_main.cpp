#include "backup/BackupCommands.h"

#include <QCoreApplication>
#include <QTextStream>

// kurandis-backup: one verified backup of the installation, or the check of a backup file.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return BackupCommands::backup(application.arguments().mid(1), out, err);
}
