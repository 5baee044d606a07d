/*
 * Stores appointments by appending records and shows, for a day and slot, the one that comes last
 * in key order. Reading by day depends on the day key, so readDay() and findReplaced() first fill
 * the keys that are missing, while save() writes the key with the new record. save() takes the
 * right to write before it compares the slot with what the caller saw. The clean-up is split in
 * two: findReplaced() collects record keys without changing an appointment, and removeReplaced()
 * deletes them in the order given. Failures go through fail() into m_error.
 */
#include "appointments/AppointmentJournal.h"

#include "app/ShortDate.h"
#include "appointments/DaySlots.h"
#include "store/Database.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

const QString table = QStringLiteral("Termin");
const QString idField = QStringLiteral("Id");
const QString dayField = QStringLiteral("Dzien");
const QString timeField = QStringLiteral("Godzina");
const QString surnameField = QStringLiteral("Nazwisko");
const QString firstNameField = QStringLiteral("Imie");
const QString descriptionField = QStringLiteral("Opis");
const QString keyField = QStringLiteral("DayKey");

Appointment appointmentOf(const RecordSet &set)
{
    return {set.text(surnameField), set.text(firstNameField), set.text(descriptionField)};
}

} // namespace

AppointmentJournal::AppointmentJournal(Database &database, QDate today)
    : m_database(database), m_today(today)
{
}

bool AppointmentJournal::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool AppointmentJournal::prepare(const Progress &progress)
{
    std::unique_ptr<RecordSet> probe = m_database.openRecordSet(table, RecordSet::Snapshot, Criterion::exactly(idField, 0));
    if (!probe)
        return fail(m_database.lastError());
    if (probe->hasField(keyField))
        return fillMissingKeys(progress);
    // The probe is closed first, so that this method holds no open set on the table while its
    // fields change.
    probe.reset();
    if (!m_database.addField(table, FieldDef{keyField, FieldKind::Text, 10}, true))
        return fail(m_database.lastError());
    return fillMissingKeys(progress);
}

bool AppointmentJournal::fillMissingKeys(const Progress &progress)
{
    std::unique_ptr<RecordSet> missing = m_database.openRecordSet(table, RecordSet::Updatable,
                                                                  Criterion::exactly(keyField, QVariant()));
    if (!missing)
        return fail(m_database.lastError());
    if (missing->isEmpty())
        return true;
    // A batch is committed whole: a failure or a kill leaves correct keys and
    // the records still without one, filled next time.
    constexpr int BatchSize = 5000;
    const int total = missing->recordCount();
    int done = 0;
    // more and done live outside the batches, so each transaction goes on from the record the last
    // one reached: 12 000 records without a key are committed as 5000, 5000 and 2000.
    bool more = missing->moveFirst();
    while (more) {
        const bool filled = m_database.transaction([&] {
            for (int inBatch = 0; more && inBatch < BatchSize; ++inBatch, ++done, more = missing->moveNext()) {
                // A day that is no date gets an empty key: never shown, never filled again.
                const QString key = DaySlots::dayKeyOf(missing->text(dayField), m_today);
                if (!missing->edit() || !missing->setValue(keyField, key) || !missing->update())
                    return fail(missing->lastError());
            }
            return true;
        });
        if (!filled)
            return fail(m_error.isEmpty() ? m_database.lastError() : m_error);
        if (progress)
            progress(done, total);
    }
    return true;
}

std::optional<QList<StoredSlot>> AppointmentJournal::readDay(QDate day)
{
    // A record without a key would not match the criterion below, and its slot would look free or
    // show an older appointment.
    if (!fillMissingKeys())
        return std::nullopt;
    std::unique_ptr<RecordSet> records = m_database.openRecordSet(table, RecordSet::Snapshot,
                                                                  Criterion::exactly(keyField, DaySlots::dayKey(day)));
    if (!records) {
        fail(m_database.lastError());
        return std::nullopt;
    }
    // Slots without a record keep the default entry, record id 0, so the list has an entry for
    // each slot of the day.
    QList<StoredSlot> daySlots(DaySlots::SlotCount);
    // Key order is the order of appending: the last record of a slot wins.
    for (bool more = records->moveFirst(); more; more = records->moveNext()) {
        const int slot = DaySlots::slotOf(records->text(timeField));
        if (slot > 0)
            daySlots[slot - 1] = StoredSlot{appointmentOf(*records), records->value(idField).toLongLong()};
    }
    return daySlots;
}

// Goes through the day's records to the end instead of stopping at the first match, because a
// later record replaces an earlier one. A slot with no record gives an empty StoredSlot; nullopt
// means that the read failed.
std::optional<StoredSlot> AppointmentJournal::readSlot(QDate day, int slot)
{
    std::unique_ptr<RecordSet> records = m_database.openRecordSet(table, RecordSet::Snapshot,
                                                                  Criterion::exactly(keyField, DaySlots::dayKey(day)));
    if (!records) {
        fail(m_database.lastError());
        return std::nullopt;
    }
    StoredSlot found;
    for (bool more = records->moveFirst(); more; more = records->moveNext()) {
        if (DaySlots::slotOf(records->text(timeField)) == slot)
            found = StoredSlot{appointmentOf(*records), records->value(idField).toLongLong()};
    }
    return found;
}

AppointmentJournal::SaveResult AppointmentJournal::save(QDate day, int slot, const Appointment &appointment,
                                                        const Appointment &seen, StoredSlot *current)
{
    if (!day.isValid() || DaySlots::label(slot).isEmpty()) {
        fail(QStringLiteral("no such slot"));
        return SaveResult::Failed;
    }
    std::unique_ptr<RecordSet> appender = m_database.openRecordSet(table, RecordSet::Updatable,
                                                                   Criterion::exactly(idField, 0));
    if (!appender) {
        fail(m_database.lastError());
        return SaveResult::Failed;
    }
    // The new record holds the right to write from here to update(): the slot
    // read now is what other workstations have saved, and stays so.
    if (!appender->addNew()) {
        fail(appender->lastError());
        return SaveResult::Failed;
    }
    const std::optional<StoredSlot> stored = readSlot(day, slot);
    // From here on each return without a stored record calls cancelUpdate(), which gives up the
    // record begun by addNew().
    if (!stored) {
        appender->cancelUpdate();
        return SaveResult::Failed;
    }
    if (current)
        *current = *stored;
    // Already as wanted, whoever saved it: nothing to ask about.
    if (stored->appointment == appointment) {
        appender->cancelUpdate();
        return SaveResult::Unchanged;
    }
    // With A seen and B wanted, a stored B has returned above, a stored A goes on to be replaced,
    // and a stored C ends here with C in current for the caller to ask about.
    if (stored->appointment != seen) {
        appender->cancelUpdate();
        return SaveResult::ChangedElsewhere;
    }
    const qint64 id = appender->counterValue().toLongLong();
    const bool saved = appender->setValue(dayField, ShortDate::format(day))
        && appender->setValue(timeField, DaySlots::label(slot)) && appender->setValue(surnameField, appointment.surname)
        && appender->setValue(firstNameField, appointment.firstName)
        && appender->setValue(descriptionField, appointment.description)
        && appender->setValue(keyField, DaySlots::dayKey(day)) && appender->update();
    if (!saved) {
        fail(appender->lastError());
        appender->cancelUpdate();
        return SaveResult::Failed;
    }
    if (current)
        *current = StoredSlot{appointment, id};
    return SaveResult::Saved;
}

std::optional<int> AppointmentJournal::compact()
{
    const std::optional<QList<qint64>> replaced = findReplaced();
    return replaced ? removeReplaced(*replaced) : std::nullopt;
}

// Walks the journal once in key order and remembers for each day and slot the last record met;
// when a later one turns up, the remembered key is noted as replaced. Keys 3, 7 and 9 of one slot
// give 3 and 7, and 9 as well when it is empty.
std::optional<QList<qint64>> AppointmentJournal::findReplaced(const Progress &progress, const Cancelled &cancelled)
{
    // An empty error with nullopt is how a caller tells a cancel from a failure, so an old error
    // must not remain.
    m_error.clear();
    if (!fillMissingKeys())
        return std::nullopt;
    const std::optional<qint64> total = m_database.countRecords(table);
    if (!total) {
        fail(m_database.lastError());
        return std::nullopt;
    }
    struct Chain {
        qint64 last = 0;
        bool lastIsEmpty = false;
        bool replacesOthers = false;
    };
    QHash<QString, Chain> chains;
    QList<qint64> replaced;
    const QStringList fields{keyField, timeField, surnameField, firstNameField, descriptionField};
    qint64 afterKey = 0;
    int read = 0;
    for (;;) {
        if (cancelled && cancelled())
            return std::nullopt;
        const std::optional<QList<QVariantList>> step = m_database.readRecords(table, fields, afterKey, ReadStep);
        if (!step) {
            fail(m_database.lastError());
            return std::nullopt;
        }
        for (const QVariantList &record : *step) {
            const qint64 key = record[0].toLongLong();
            afterKey = key;
            const QString day = record[1].toString();
            const int slot = DaySlots::slotOf(record[2].toString());
            if (day.isEmpty() || slot == 0)
                continue; // shown nowhere, replaced by nothing: kept as it is
            Chain &chain = chains[day + QLatin1Char(' ') + QString::number(slot)];
            if (chain.last != 0) {
                replaced << chain.last;
                chain.replacesOthers = true;
            }
            chain.last = key;
            chain.lastIsEmpty = Appointment{record[3].toString(), record[4].toString(), record[5].toString()}.isEmpty();
        }
        read += int(step->size());
        // Records saved elsewhere during the reading can take read past the total counted at the
        // start; the larger of the two keeps the progress within its total.
        if (progress)
            progress(read, int(std::max<qint64>(*total, read)));
        // A step that is not full is the last; a journal of exactly 20 000 records takes a second,
        // empty step to find that out.
        if (step->size() < ReadStep)
            break;
    }
    if (cancelled && cancelled())
        return std::nullopt;
    for (const Chain &chain : std::as_const(chains)) {
        // An empty end shows the same as no record once its predecessors go. A lone empty record
        // replaces nothing and stays.
        if (chain.replacesOthers && chain.lastIsEmpty)
            replaced << chain.last;
    }
    // The keys were noted as their successors turned up, and the empty ends last, in hash order.
    // Removal needs rising order: with 9 the empty end of 3, 7 and 9, removing 9 before 7 would
    // show the cancelled appointment again.
    std::sort(replaced.begin(), replaced.end());
    return replaced;
}

std::optional<int> AppointmentJournal::removeReplaced(const QList<qint64> &records, const Progress &progress,
                                                      int *removedBeforeFailure)
{
    m_error.clear();
    int removed = 0;
    if (removedBeforeFailure)
        *removedBeforeFailure = 0;
    // 12 000 noted records go in steps of 5000, 5000 and 2000; an empty list runs no transaction
    // and gives 0.
    for (qsizetype start = 0; start < records.size(); start += RemoveStep) {
        const QList<qint64> step = records.mid(start, RemoveStep);
        std::optional<int> gone;
        if (!m_database.transaction([&] { return (gone = m_database.removeRecords(table, step)).has_value(); })) {
            fail(m_database.lastError());
            // The steps done stay done: each left every slot as it was.
            if (removedBeforeFailure)
                *removedBeforeFailure = removed;
            return std::nullopt;
        }
        removed += *gone;
        if (progress)
            progress(int(start + step.size()), int(records.size()));
    }
    return removed;
}
