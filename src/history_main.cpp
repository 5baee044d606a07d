/*
 * Answers an information request before a Qt application object exists; otherwise passes the
 * arguments without the program name to HistoryCommand::run, whose result is the exit code.
 */
#include "app/ProgramInfo.h"
#include "backup/HistoryCommand.h"

#include <QCoreApplication>
#include <QTextStream>

// kurandis-history: the check of the installation's history chains.
int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = ProgramInfo::answerInformationRequest(argc, argv, HistoryCommand::usage()))
        return *answered;
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return HistoryCommand::run(application.arguments().mid(1), out, err);
}
