/*
 * Makes the SQLite database the benchmarks run on and supplies their plain-SQL access to it.
 * makeMainDatabase() has the store create the file, then fill() inserts rows computed from their
 * running number alone, so equal counts give equal data in each run. The day functions count from
 * the same first day as fill(), which keeps them in step with the appointments. PlainHistory
 * appends lines whose hashes each build on the one before, so reading the last line and inserting
 * the next must happen in one write transaction.
 */
#include "BenchData.h"

#include "store/Database.h"
#include "store/HistoryEvents.h"
#include "store/HistoryLine.h"
#include "store/Schema.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QDateTime>
#include <QSysInfo>

#include <algorithm>

namespace BenchData {

namespace {

// Picked by i % 20, so a surname comes back every 20 patients. "Kowal" is part of two of them,
// Kowalski and Kowalczyk, which makes one patient in ten; adding or removing names changes how
// often the benchmarks' searches match.
const QStringList surnames = {
    QStringLiteral("Nowak"), QStringLiteral("Kowalski"), QStringLiteral("Wiśniewski"), QStringLiteral("Wójcik"),
    QStringLiteral("Kowalczyk"), QStringLiteral("Kamiński"), QStringLiteral("Lewandowski"), QStringLiteral("Zieliński"),
    QStringLiteral("Szymański"), QStringLiteral("Woźniak"), QStringLiteral("Dąbrowski"), QStringLiteral("Kozłowski"),
    QStringLiteral("Jankowski"), QStringLiteral("Mazur"), QStringLiteral("Kwiatkowski"), QStringLiteral("Krawczyk"),
    QStringLiteral("Piotrowski"), QStringLiteral("Grabowski"), QStringLiteral("Nowakowski"), QStringLiteral("Pawłowski"),
};
const QStringList firstNames = {
    QStringLiteral("Anna"), QStringLiteral("Maria"), QStringLiteral("Katarzyna"), QStringLiteral("Małgorzata"),
    QStringLiteral("Piotr"), QStringLiteral("Krzysztof"), QStringLiteral("Andrzej"), QStringLiteral("Tomasz"),
    QStringLiteral("Łukasz"), QStringLiteral("Józef"),
};
// Zakopane must stay out of this list, as the combined search with no match looks for it; the same
// goes for Wrona among the surnames.
const QStringList towns = {
    QStringLiteral("Warszawa"), QStringLiteral("Kraków"), QStringLiteral("Łódź"), QStringLiteral("Wrocław"),
    QStringLiteral("Poznań"), QStringLiteral("Gdańsk"), QStringLiteral("Szczecin"), QStringLiteral("Zielona Góra"),
    QStringLiteral("Toruń"),
};

const QDate firstDay(1930, 1, 1);

bool fill(QSqlDatabase &db, int patients, int appointments)
{
    QSqlQuery query(db);
    // Speed over safety while the file is being made; nothing reads it meanwhile.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = OFF")) || !query.exec(QStringLiteral("PRAGMA synchronous = OFF"))
        || !query.exec(QStringLiteral("BEGIN")))
        return false;

    // User is a constant in the statement, so the bind positions run from 0 to 12 and position 2
    // is Nazwisko, not User.
    QSqlQuery patient(db);
    if (!patient.prepare(QStringLiteral(
            "INSERT INTO Pacjenci (NrKart, DataUtw, User, Nazwisko, Imie, Adres, Miasto, KodM, Telefon, Rur, Wiek, K, M, "
            "Uwagi) VALUES (?, ?, 'Admin', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
        return false;
    for (int i = 1; i <= patients; ++i) {
        // True for i = 1000, 3000, 5000 and so on. Taking the middle of each 2000 gives even a
        // practice of 1000 patients one such surname.
        const bool rare = i % RareSurnameEvery == RareSurnameEvery / 2;
        const bool woman = i % 2 == 0;
        QString surname = rare ? QStringLiteral("Żółkiewski") : surnames[i % surnames.size()];
        // Even numbers get the feminine form: patient 2 turns from Wiśniewski into Wiśniewska,
        // while Nowak has no final "i" and stays. The rare numbers are all even, so that surname
        // is stored as Żółkiewska.
        if (woman && surname.endsWith(QLatin1Char('i'))) {
            surname.chop(1);
            surname += QLatin1Char('a');
        }
        // Runs from 1930 to 2004, and Wiek below is 2009 minus it, from 79 down to 5. Patient 80
        // gets 1935 and 74.
        const int year = 1930 + i % 75;
        patient.bindValue(0, QString::number(i));
        patient.bindValue(1, QStringLiteral("12.03.09"));
        patient.bindValue(2, surname);
        // Dividing by 7 changes the first name only every seventh patient, so it does not move in
        // step with the surname.
        patient.bindValue(3, firstNames[(i / 7) % firstNames.size()]);
        patient.bindValue(4, QStringLiteral("ul. Długa %1").arg(i % 200 + 1));
        patient.bindValue(5, towns[(i / 3) % towns.size()]);
        // The offsets keep the parts at two and three digits, 10 to 99 and 100 to 999; patient 1
        // gets 11-101.
        patient.bindValue(6, QStringLiteral("%1-%2").arg(10 + i % 90).arg(100 + i % 900));
        patient.bindValue(7, QString::number(500000000 + i));
        patient.bindValue(8, QString::number(year));
        patient.bindValue(9, QString::number(2009 - year));
        patient.bindValue(10, woman ? 1 : 0);
        patient.bindValue(11, woman ? 0 : 1);
        patient.bindValue(12, QStringLiteral("Kontrola co pół roku."));
        if (!patient.exec())
            return false;
    }

    QSqlQuery appointment(db);
    if (!appointment.prepare(
            QStringLiteral("INSERT INTO Termin (Dzien, Godzina, Nazwisko, Imie, Opis, DayKey) VALUES (?, ?, ?, ?, ?, ?)")))
        return false;
    for (int i = 0; i < appointments; ++i) {
        // Appointment 65 is slot 5 of day 2: 3 January 1930 at 09:15. Slots are a quarter of an
        // hour apart, from 08:00 for slot 0 to 15:15 for slot 29.
        const int slot = i % AppointmentsPerDay;
        const QDate day = firstDay.addDays(i / AppointmentsPerDay);
        appointment.bindValue(0, day.toString(QStringLiteral("dd.MM.yy")));
        appointment.bindValue(1, QStringLiteral("%1:%2").arg(8 + slot / 4, 2, 10, QLatin1Char('0')).arg(slot % 4 * 15, 2, 10, QLatin1Char('0')));
        appointment.bindValue(2, surnames[i % surnames.size()]);
        appointment.bindValue(3, firstNames[i % firstNames.size()]);
        appointment.bindValue(4, slot % 3 == 0 ? QStringLiteral("kontrola") : QString());
        // The same day as Dzien, but with the full year first, so the keys sort by date as text.
        // benchmarkDayKey() must use this same format.
        appointment.bindValue(5, day.toString(QStringLiteral("yyyy-MM-dd")));
        if (!appointment.exec())
            return false;
    }
    return query.exec(QStringLiteral("COMMIT"));
}

} // namespace

QString password() { return QStringLiteral("bench-password"); }

// Day 20 is 21 January 1930, held by appointments 600 to 629, so a journal needs at least 630 for
// this day to be full.
QDate benchmarkDate()
{
    // A day inside both the small and the large journal.
    return firstDay.addDays(20);
}

QString benchmarkDayKey()
{
    return benchmarkDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QDate journalDay(int n)
{
    return firstDay.addDays(n);
}

// Leaves out the first letter and the ending, so it matches both Żółkiewski and Żółkiewska, and
// only from inside the word.
QString rareSurnamePart() { return QStringLiteral("ółkiew"); }

bool makeMainDatabase(const QString &path, int patients, int appointments)
{
    if (!Database::create(path, password(), *Schema::database(Schema::mainDatabase())))
        return false;
    bool ok = false;
    {
        // The inner block ends the handle's life before removeDatabase(), which needs the
        // connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-fill"));
        db.setDatabaseName(path);
        ok = db.open() && fill(db, patients, appointments);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-fill"));
    return ok;
}

QSqlDatabase plainConnection(const QString &name, const QString &path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.open();
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    pragma.exec(QStringLiteral("PRAGMA mmap_size = 268435456"));
    return db;
}

QSqlQuery prepared(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    // Set before the statement runs, so the driver need not keep rows already passed; in return,
    // such a query cannot step back.
    query.setForwardOnly(true);
    query.prepare(sql);
    return query;
}

// Both statements are prepared once and used for each append. The first always yields one row,
// with NULLs when the history is empty. The object holds queries on the connection, so it must be
// destroyed before the connection is removed.
PlainHistory::PlainHistory(const QSqlDatabase &db)
    : m_db(db),
      m_last(prepared(db, QStringLiteral("SELECT (SELECT Id FROM Historia ORDER BY Id DESC LIMIT 1), "
                                         "(SELECT Hash FROM Historia ORDER BY Id DESC LIMIT 1), "
                                         "(SELECT seq FROM sqlite_sequence WHERE name = 'Historia')"))),
      m_insert(prepared(db, QStringLiteral("INSERT INTO Historia (Id, CzasUTC, CzasLok, Uzytkownik, Stanowisko, "
                                           "Zdarzenie, Tabela, Klucz, Pacjent, Pole, Przed, Po, Hash) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))),
      m_workstation(QSysInfo::machineHostName())
{
}

// Fills in only what the caller knows; the id, times, user, workstation and hash are added by
// append().
HistoryLine PlainHistory::line(const QString &event, const QString &table, qint64 key, qint64 patient,
                               const QString &field, const QString &before, const QString &after)
{
    HistoryLine line;
    line.event = event;
    line.table = table;
    line.key = QString::number(key);
    line.patient = patient;
    line.field = field;
    line.before = before;
    line.after = after;
    return line;
}

bool PlainHistory::append(QList<HistoryLine> lines)
{
    if (!m_last.exec() || !m_last.next())
        return false;
    // The counter can be ahead of the highest Id left in the table: with a last Id of 7 and a
    // counter of 9, the next line gets 10. NULL from an empty history counts as 0.
    qint64 id = std::max(m_last.value(0).toLongLong(), m_last.value(2).toLongLong());
    QString previousHash = m_last.value(1).toString();
    // Ends the read before the inserts into the same table and leaves the statement ready for the
    // next call.
    m_last.finish();
    const QDateTime now = QDateTime::currentDateTime();
    const QString timeUtc = now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    const QString timeLocal = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (HistoryLine &line : lines) {
        line.id = ++id;
        line.timeUtc = timeUtc;
        line.timeLocal = timeLocal;
        line.user = QStringLiteral("Admin");
        line.workstation = m_workstation;
        // Comes after the other fields are set, since the hash has to cover their final values.
        // The result then feeds the next line's hash, so the order of the list is the order of the
        // chain.
        line.hash = line.chainedHash(previousHash);
        previousHash = line.hash;
        const QStringList values = line.hashedValues();
        // hashedValues() must give its values in the order of the INSERT's columns. Positions 0
        // and 8, Id and Pacjent, are bound as integers instead of their text; the hash takes the
        // place after the last value.
        for (int i = 0; i < values.size(); ++i)
            m_insert.bindValue(i, i == 0 ? QVariant(line.id) : i == 8 ? QVariant(line.patient) : QVariant(values[i]));
        m_insert.bindValue(int(values.size()), line.hash);
        // Lines inserted before a failure stay in the transaction, so the caller has to roll back
        // when this returns false.
        if (!m_insert.exec())
            return false;
    }
    return true;
}

bool PlainHistory::appendOpening(const QString &table, qint64 key, qint64 patient)
{
    QSqlQuery begin(m_db);
    // IMMEDIATE takes the write lock before append() reads the last line. Otherwise another
    // connection could add a line in between, and two lines would follow the same hash.
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const bool written = append({line(HistoryEvent::Opened, table, key, patient)});
    QSqlQuery end(m_db);
    // The statement runs before `written` is tested, so the transaction is ended on either path.
    // True means that the line was both written and committed.
    return end.exec(written ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && written;
}

} // namespace BenchData
