#include "app/ProgramInfo.h"
#include "backup/BackupCommands.h"

#include <QGuiApplication>
#include <QTextStream>

// kurandis-restore FILE DIR: a fresh installation from a verified backup.
int main(int argc, char *argv[])
{
    if (const std::optional<int> answered =
            ProgramInfo::answerInformationRequest(argc, argv, BackupCommands::restoreUsage()))
        return *answered;
    // The installer draws the pictures with fonts: a GUI application, on the
    // offscreen platform when no display is there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return BackupCommands::restore(application.arguments().mid(1), out, err);
}
