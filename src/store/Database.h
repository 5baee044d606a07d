#pragma once

#include "store/Criterion.h"
#include "store/HistoryChain.h"
#include "store/HistoryContext.h"
#include "store/HistoryLine.h"
#include "store/JournalMode.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/StoreCopy.h"
#include "store/StoreLocation.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

class StoreConnection;

// One database file of the data directory, opened with the installation's
// database password. Record sets opened from it fail cleanly once it is closed.
//
// Every update is committed before it returns. The journal is chosen by where
// the file lies (JournalModes::forFile): WAL on a local disk, the rollback
// journal on a network share. A file once opened in the rollback journal is
// marked so in its own properties and keeps it for every program after, the
// one on the machine holding the file included, so a file on a share is never
// put into WAL. A busy connection is waited for up to 5 s, so two
// workstations on one data directory take turns.
class Database
{
public:
    enum class OpenError {
        None,
        Missing,       // no such file
        NotAStoreFile, // not a database, damaged, or not made by this program
        WrongPassword, // the password does not fit
        Unreachable,   // the database server cannot be reached (or refuses the role)
    };
    struct Options
    {
        std::optional<JournalMode> journalMode; // nullopt: chosen by where the file lies
        bool readOnly = false; // for a data directory that cannot be written: every update fails
        QString *detail = nullptr; // receives what the server said when it could not be reached
        // How long a file busy on another connection is waited for (tests shorten it).
        int busyTimeoutMs = 5000;
        // Who writes the history lines (shared by the program's databases);
        // a context of this host and no user when null.
        std::shared_ptr<HistoryContext> history = {};
        // Changes go to the history unless this is false: only for measuring
        // what the history costs, never for a practice.
        bool keepHistory = true;
    };

    // The database at `path`; nullptr (and why, in `error`) when it is missing,
    // is not one of the program's database files, or the password does not fit.
    static std::unique_ptr<Database> open(const QString &path, const QString &password, OpenError *error,
                                          const Options &options);
    static std::unique_ptr<Database> open(const QString &path, const QString &password, OpenError *error = nullptr);
    // Makes a database file with every table of `definition`, kept by
    // `password`. Refuses a path that exists; leaves nothing behind on failure.
    static bool create(const QString &path, const QString &password, const DatabaseDef &definition,
                       QString *error = nullptr);
    // The same for the database `fileName` of an installation: its file in the
    // data directory, or its schema on the server (refused when the schema exists).
    static std::unique_ptr<Database> open(const StoreLocation &location, const QString &fileName,
                                          const QString &password, OpenError *error, const Options &options);
    static std::unique_ptr<Database> open(const StoreLocation &location, const QString &fileName,
                                          const QString &password, OpenError *error = nullptr);
    static bool create(const StoreLocation &location, const QString &fileName, const QString &password,
                       const DatabaseDef &definition, QString *error = nullptr);

    // Loads the engine's driver and library once per run, so that the first
    // open does not wait for them: start-up calls it while the splash shows.
    static void prepareEngine();

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The file, or on a server where the database is (StoreLocation::placeOf).
    QString filePath() const;
    bool isOpen() const;
    // The journal the engine runs the file in, as it answered: a file another
    // connection holds in WAL stays in WAL whatever was asked for.
    JournalMode journalMode() const;
    void close();

    // A record set over `table` (letter case ignored), positioned on its first
    // record; `filter` keeps only the matching records, `orderBy` names a field
    // to sort by in Polish order instead of key order. nullptr for an unknown
    // table or field, with the reason in lastError().
    std::unique_ptr<RecordSet> openRecordSet(const QString &table, RecordSet::Mode mode = RecordSet::Updatable,
                                             const Criterion &filter = {}, const QString &orderBy = {});

    // A page of a long table read from its newest record back: up to `limit`
    // records of `table` matching `filter` whose key is below `belowKey`
    // (0: from the last record), highest key first, each as its values in
    // table order (FieldValues::fromStorage types). One statement through the
    // key and the filter's indexes, so a page costs the same however long the
    // table; the next page starts below the last key read. nullopt, with the
    // reason in lastError(), for an unknown table or field or a failed read.
    std::optional<QList<QVariantList>> readPageDescending(const QString &table, const Criterion &filter,
                                                          qint64 belowKey, int limit);

    // The program's tables, in the order they were made.
    QStringList tableNames() const;
    bool hasTable(const QString &name) const;
    // Every table in the file, system tables included: the program's tables,
    // the store's own two ("kurandis_store", "kurandis_fields") and, once a
    // table has a counter, SQLite's "sqlite_sequence". A fresh phrase database
    // counts 2, and each table made with createTextTable() adds 1. -1 on failure.
    int tableCount() const;
    // Makes a table of text fields (each taking empty text) named `name`, any
    // text ("6" included). Refuses an existing name, letter case ignored.
    bool createTextTable(const QString &name, const QList<FieldDef> &fields);

    // Adds `field` at the end of `table` (letter case ignored), empty in every
    // record, with an index of its own when `indexed`: how a file made before
    // the field existed is brought up to date. Refuses a field the table has.
    bool addField(const QString &table, const FieldDef &field, bool indexed);

    // Runs `work` as one transaction that holds the right to write: commits
    // when it returns true, rolls everything back when it returns false or a
    // commit fails. Inside it record sets may edit, update and remove (each
    // change waits for the commit) but not addNew(). False when it did not commit.
    bool transaction(const std::function<bool()> &work);

    // Work over a whole table, a batch at a time (the appointment journal's
    // clean-up), for tables too large for a record set's record-by-record reading.
    //
    // Up to `limit` records of `table` whose key is above `afterKey`, in key
    // order, each as its key followed by the values of `fields` (as
    // RecordSet::value reads them). Each call is one short read, so writers on
    // other connections go on between calls. nullopt, with the reason in
    // lastError(), for an unknown table or field, or a failed read.
    std::optional<QList<QVariantList>> readRecords(const QString &table, const QStringList &fields, qint64 afterKey,
                                                   int limit);
    // How many records `table` holds; nullopt for an unknown table or a failed read.
    std::optional<qint64> countRecords(const QString &table);
    // Removes the records of `table` with these keys (inside the caller's
    // transaction when one is running); keys of no record are passed over.
    // Refused for a table whose keys are positions (TableDef::keysArePositions),
    // which no one deletes from. The number removed, or nullopt.
    std::optional<int> removeRecords(const QString &table, const QList<qint64> &keys);
    // Gives the room of removed records back to the disk: SQLite rewrites the
    // file (VACUUM), waiting for other connections' writes and holding them
    // back while it runs; a server reclaims room by itself, so nothing is done
    // there. Not inside a transaction.
    bool compact();

    // Writes a consistent copy of the database to `targetPath`, replacing a
    // file there: a database file that this program opens, whichever engine
    // holds the data, with the mode of the database file (owner only for a
    // server's database). The copy goes to a temporary file beside the target
    // first, so a failure leaves the target as it was.
    bool copyTo(const QString &targetPath);

    // Consistent copies of the databases `fileNames` of an installation, one
    // file each under its own name in `folder`, for a backup that reads them
    // at once (so they are not flushed to the disk). On a server all of them
    // are of one moment: every schema is read in one snapshot, shared by the
    // connections of all of them. Files are copied one at a time, page for
    // page by the engine's online backup, each of its own moment. `copied`
    // hears of each copy as it is made; false stops the rest.
    struct CopiesResult {
        bool ok = false;
        bool stopped = false;
        QString fileName; // the database that failed
        OpenError openError = OpenError::None; // it could not be opened
        QString detail; // what the engine said
    };
    static CopiesResult copyEach(const StoreLocation &location, const QStringList &fileNames,
                                 const QString &password, const QString &folder,
                                 const std::function<bool(const QString &fileName, const QString &copy)> &copied);

    // Copies this database into the connection `target` (another engine's,
    // inside its write transaction, holding the store's two tables only).
    // Internal to the store.
    bool copyInto(StoreConnection &target, QString *error);

    // The row count and a checksum of every table of the program, read in key
    // order: equal sums are equal contents, whichever engine holds them.
    std::optional<QList<StoreCopy::TableSum>> tableSums();

    // A value the program keeps about the file itself (not a table's record),
    // by its key; nullopt when there is none or it cannot be read.
    std::optional<QString> property(const QString &key) const;
    // Records `value` under `key`, replacing any value there.
    bool setProperty(const QString &key, const QString &value);

    // --- the history (store/HistoryLine.h)
    // The file has its history table: one of the record files, which gets
    // the table when it is opened for writing without it.
    bool hasHistory() const;
    // Appends lines for events that are not a record change (a login, a
    // printout): inside transaction() as part of it, else in a transaction
    // of its own. The store fills key, times, user, workstation and hash.
    bool appendHistory(const QList<HistoryLine> &lines);
    bool appendHistory(const HistoryLine &line) { return appendHistory(QList<HistoryLine>{line}); }
    // Walks the history's chain (HistoryChain::check).
    HistoryChain::Check checkHistory();
    // Closes every open edit of this run of the program (the history
    // context's session) in the file, each into its line (store/OpenEdits.h):
    // the program ends or its user changes. True when there was none.
    bool closeOpenEdits();
    // Closes, each into its line, the open edits that no running program
    // will close: those of this workstation left by an earlier run (ended by
    // a kill or a power cut), and those of any workstation whose first
    // keystroke is more than a day old (one that never came back). Another
    // workstation's younger edits are its own, however long ago it was seen.
    // The program calls it at its first opening of the file.
    bool closeStaleOpenEdits();
    void setHistoryContext(std::shared_ptr<HistoryContext> context);

    QString lastError() const { return m_error; }

private:
    explicit Database(std::shared_ptr<StoreConnection> connection);
    bool fail(const QString &error) const;
    // The table's description on an open database; nullptr (and the reason as
    // the last error) when the database is closed or has no such table.
    std::shared_ptr<const TableInfo> openTable(const QString &table);
    // The mode of a copy: the file's own, or owner only for a server's database.
    QFileDevice::Permissions copyPermissions() const;
    static bool createEmptyFile(const QString &path, QFileDevice::Permissions permissions, QString *error);
    // copyTo() for an engine that cannot write a file itself.
    bool copyToFile(const QString &temporary, QString *error, bool inOwnTransaction = true);
    bool copyToPath(const QString &targetPath, bool flush);

    std::shared_ptr<StoreConnection> m_connection;
    mutable QString m_error;
};
