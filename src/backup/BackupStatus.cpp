/*
 * Ties the backup rules to the program's session: one function turns the last verified time into a
 * status bar notice, the other decides whether a daily backup is due and runs it.
 */
#include "backup/BackupStatus.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "backup/BackupProgressDialog.h"
#include "backup/BackupRules.h"
#include "backup/BackupRun.h"
#include "backup/BackupSettings.h"

#include <QApplication>

namespace BackupStatus {

void showWarning(Program &program)
{
    const BackupSettings settings = BackupSettings::read(program.AppDir);
    program.setStatusNotice(BackupRules::staleWarning(program.clock().now(), BackupRun::lastVerified(settings)));
}

void atEnd(Program &program)
{
    BackupSettings settings = BackupSettings::read(program.AppDir);
    if (!settings.dailyIsOn() || !settings.hasKey())
        return;
    const QDateTime now = program.clock().now();
    // Due is judged by what is in the folder, not by settings.lastVerified. The dialog is made
    // only after this check, so nothing appears when no backup is needed.
    if (!BackupRules::dailyIsDue(now, BackupRules::newestIn(settings.folder)))
        return;
    BackupProgressDialog dialog(QApplication::activeWindow(), QStringLiteral("Codzienna kopia zapasowa..."));
    const BackupRun::Outcome outcome = BackupRun::take(
        {program.AppDir, program.DataDir, program.installation.databasePassword, program.storeLocation()}, settings,
        now, dialog.progress());
    // A cancelled run also has ok false; it is the user's own choice and gets no message.
    if (!outcome.ok && !outcome.cancelled)
        program.dialogs().message(QStringLiteral("Codzienna kopia zapasowa nie powiodła się: ") + outcome.message);
}

} // namespace BackupStatus
