/*
 * Carries the date and time of a stored appointment into the visit that asked for it, then empties
 * the pending hand-off. An open visit window gets the first chance to take them; the visit's
 * record is written only when it does not.
 */
#include "appointments/HandOffCompletion.h"

#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/AccessLevel.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace {

bool writeIntoVisitRecord(Program &program, int visitId, const QString &date, const QString &time)
{
    std::unique_ptr<Database> database = program.openDatabase(Schema::mainDatabase());
    if (!database)
        return false;
    std::unique_ptr<RecordSet> visit = database->openRecordSet(QStringLiteral("wizyta"), RecordSet::Updatable,
                                                               Criterion::exactly(QStringLiteral("id"), visitId));
    // The chain stops at the first step that fails, so update() is reached only with both values
    // set. A visit that is not found counts as a failure too.
    return visit && visit->hasCurrent() && visit->edit() && visit->setValue(QStringLiteral("NastBad"), date)
        && visit->setValue(QStringLiteral("NastBadG"), time) && visit->update();
}

} // namespace

bool completeHandOff(Program &program, const QString &date, const QString &time)
{
    HandOff &handOff = program.PendingHandOff;
    handOff.date = date;
    handOff.time = time;
    const bool mayWrite = !program.isReader();
    // Without a visit id, or for a reader, nothing is written and the hand-off simply ends as a
    // success.
    if (mayWrite && handOff.visitId > 0) {
        NextAppointmentTarget *target = program.nextAppointmentTarget;
        const bool taken = target && target->takeNextAppointment(handOff.visitId, date, time);
        if (!taken && !writeIntoVisitRecord(program, handOff.visitId, date, time)) {
            program.dialogs().message(
                QStringLiteral("Nie można zapisać następnego terminu (%1 %2) w wizycie.").arg(date, time));
            return false;
        }
    }
    // `handOff` is a reference, so this empties the program's own pending hand-off.
    handOff = HandOff();
    return true;
}
