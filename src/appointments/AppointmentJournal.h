#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class Database;

// What one slot of the book holds.
struct Appointment
{
    QString surname;
    QString firstName;
    QString description;

    bool isEmpty() const { return surname.isEmpty() && firstName.isEmpty() && description.isEmpty(); }
    friend bool operator==(const Appointment &, const Appointment &) = default;
};

// A slot as the journal shows it: the appointment of the record appended last
// for that day and slot, and that record's Id (0 when the slot has none).
struct StoredSlot
{
    Appointment appointment;
    qint64 recordId = 0;
};

// The table `Termin` as the appointment book keeps it: a journal that is only
// appended to, one record per saved slot, read by one rule:
//
// 1. For a day and slot the record appended last wins, its empty values
//    included; so saving a slot with its names emptied cancels it.
// 2. A record belongs to the calendar day of its `Dzien` ("08.12.98" and
//    "8.12.98" are one day; a two-digit year is placed by the program's
//    sliding century) and to the slot whose start is its `Godzina` ("8:15" is
//    the slot 08:15); a time that starts no slot is never shown.
// 3. Records are found by `DayKey`, the day's "yyyy-mm-dd" written with every
//    record, so reading a day does not grow with the journal. A file made
//    before the key existed gets the field and its keys when it is opened, and
//    records appended without a key (by an older program) get theirs when a
//    day is read, a batch at a time, each batch committed whole.
class AppointmentJournal
{
public:
    // Told after each batch of keys filled: how many of how many.
    using Progress = std::function<void(int done, int total)>;

    // `database` is the main database, kept open by the caller for the
    // journal's whole life. `today` places two-digit years.
    AppointmentJournal(Database &database, QDate today);

    // Adds and fills `DayKey` when the file lacks it, or records lack it.
    // False when the table cannot be read or brought up to date; the keys
    // filled so far stay, the rest are filled next time.
    bool prepare(const Progress &progress = {});

    // The 49 slots of `day` (index 0 is slot 1); nullopt when the table
    // cannot be read.
    std::optional<QList<StoredSlot>> readDay(QDate day);

    enum class SaveResult {
        Saved,
        Unchanged,        // the slot already holds exactly this: nothing appended
        ChangedElsewhere, // the slot no longer shows `seen`: nothing appended
        Failed,
    };
    // Appends one record for `slot` of `day`, unless the slot shows something
    // else than `seen`, what the caller read there. What the slot shows is
    // compared, not which record holds it: compact() may have replaced an
    // emptied slot's records by none. Checking and appending happen while the
    // store holds the right to write, so another workstation's save cannot
    // slip between them. `current` receives the slot as it is stored afterwards
    // (the other workstation's entry after ChangedElsewhere).
    SaveResult save(QDate day, int slot, const Appointment &appointment, const Appointment &seen,
                    StoredSlot *current = nullptr);

    // Removes every record that a later record of the same day and slot
    // replaces, and an empty record that ends such a chain; what every day
    // shows stays as it was. findReplaced() and removeReplaced() without
    // progress. The number removed, or nullopt when nothing could be removed.
    std::optional<int> compact();

    // The clean-up in steps, for a journal of any size, that other
    // workstations go on saving through:
    //
    // 1. findReplaced(): the journal is read ReadStep records at a time, each
    //    a short read of its own, and the records to remove are noted in key
    //    order. Nothing changes: `cancelled` is asked after every step, and
    //    after a cancel (nullopt, lastError() empty) the journal is as it was.
    // 2. removeReplaced(): the noted records go in key order, RemoveStep of
    //    them per transaction of its own, so a save elsewhere waits for one
    //    step at most. In key order what is left of a chain is always its end,
    //    so every slot shows what it showed before at every step; a record
    //    saved meanwhile is later than all of them and stays.
    // 3. Database::compact() gives the room back to the disk (the caller's).
    //
    // Progress is told as records read of the journal's records, then as
    // records removed of those noted.
    using Cancelled = std::function<bool()>;
    static constexpr int ReadStep = 20000;
    static constexpr int RemoveStep = 5000;
    std::optional<QList<qint64>> findReplaced(const Progress &progress = {}, const Cancelled &cancelled = {});
    // nullopt when a step fails; the steps before it stay done, and
    // `removedBeforeFailure` receives how many records they removed.
    std::optional<int> removeReplaced(const QList<qint64> &records, const Progress &progress = {},
                                      int *removedBeforeFailure = nullptr);

    QString lastError() const { return m_error; }

private:
    bool fillMissingKeys(const Progress &progress = {});
    std::optional<StoredSlot> readSlot(QDate day, int slot);
    bool fail(const QString &error);

    Database &m_database;
    QDate m_today;
    QString m_error;
};
