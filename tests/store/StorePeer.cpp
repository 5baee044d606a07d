// A second workstation for the tests of two processes on one store. Its
// first arguments say where the databases are ("file PATH JOURNAL" or
// "server HOST PORT DATABASE ROLE PASSWORD_FILE"), then the password, then
// what to do:
//   save FIRST             saves in a loop until killed: a field of patient 1
//                          and a new appointment, printing each value saved
//   type                   types into patient 1 until killed as the card saves
//                          it, one keystroke a save, now into Imie, now into
//                          Uwagi (leaving the one field for the other), and
//                          now and then adds a visit; prints each save
//   append COUNT TAG       appends COUNT appointments, printing each key
//   edit FIELD VALUE       shows patient 1, prints "ready", waits for a line,
//                          then saves the field keeping what others wrote:
//                          "saved" and the fields it left as stored
//   book SLOT SURNAME      reads slot SLOT of 15.06.2009, prints "ready",
//                          waits for a line, then books it: "saved" or "changed"

#include "appointments/AppointmentJournal.h"
#include "store/Database.h"
#include "store/RecordSet.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

void say(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

void waitForGo()
{
    std::string line;
    std::getline(std::cin, line);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    std::unique_ptr<Database> db;
    const QString kind = args.takeFirst();
    if (kind == QLatin1String("file") && args.size() >= 3) {
        Database::Options options;
        const QString path = args.takeFirst();
        options.journalMode = args.takeFirst() == QLatin1String("wal") ? JournalMode::Wal : JournalMode::Delete;
        db = Database::open(path, args.takeFirst(), nullptr, options);
    } else if (kind == QLatin1String("server") && args.size() >= 6) {
        DatabaseServer server;
        server.host = args.takeFirst();
        server.port = args.takeFirst().toInt();
        server.database = args.takeFirst();
        server.role = args.takeFirst();
        server.passwordFile = args.takeFirst();
        db = Database::open(StoreLocation::onServer(server), QStringLiteral("lekovia.mdb"), args.takeFirst());
    }
    if (!db)
        return 3;
    if (args.isEmpty())
        return 2;
    const QString task = args.takeFirst();

    if (task == QLatin1String("save") && args.size() == 1) {
        std::unique_ptr<RecordSet> patients = db->openRecordSet(QStringLiteral("Pacjenci"));
        std::unique_ptr<RecordSet> appointments = db->openRecordSet(QStringLiteral("Termin"));
        if (!patients || !appointments || !patients->moveFirst())
            return 4;
        say(QStringLiteral("ready"));
        for (qint64 value = args[0].toLongLong();; ++value) {
            const QString text = QString::number(value);
            if (!patients->edit() || !patients->setValue(QStringLiteral("Uwagi"), text) || !patients->update())
                return 5;
            if (!appointments->addNew() || !appointments->setValue(QStringLiteral("Opis"), text)
                || !appointments->setValue(QStringLiteral("Dzien"), QStringLiteral("15.06.09"))
                || !appointments->update())
                return 6;
            say(text);
        }
    }
    if (task == QLatin1String("type") && args.isEmpty()) {
        std::unique_ptr<RecordSet> patients = db->openRecordSet(QStringLiteral("Pacjenci"));
        std::unique_ptr<RecordSet> visits = db->openRecordSet(QStringLiteral("wizyta"));
        if (!patients || !visits || !patients->moveFirst())
            return 4;
        say(QStringLiteral("ready"));
        const QString typed = QStringLiteral("Zażółć gęślą jaźń ");
        for (int save = 0;; ++save) {
            const QString field = (save / 7) % 2 == 0 ? QStringLiteral("Imie") : QStringLiteral("Uwagi");
            if (save % 7 == 0 && !patients->closeOpenEdits())
                return 7;
            QString text = patients->text(field);
            text = text.size() > 40 ? QString() : text + typed.at(save % typed.size());
            QStringList conflicts;
            if (!patients->edit() || !patients->setValue(field, text)
                || !patients->updateKeepingOthers(&conflicts, true, RecordSet::Change::Typing))
                return 5;
            if (save % 11 == 0
                && (!visits->addNew() || !visits->setValue(QStringLiteral("Rozpoznanie"), text) || !visits->update()))
                return 6;
            say(QString::number(save));
        }
    }
    if (task == QLatin1String("append") && args.size() == 2) {
        std::unique_ptr<RecordSet> appointments = db->openRecordSet(QStringLiteral("Termin"));
        if (!appointments)
            return 4;
        const int count = args[0].toInt();
        for (int i = 0; i < count; ++i) {
            if (!appointments->addNew())
                return 5;
            const qint64 key = appointments->counterValue().toLongLong();
            if (!appointments->setValue(QStringLiteral("Opis"), QStringLiteral("%1-%2").arg(args[1]).arg(i))
                || !appointments->update())
                return 6;
            say(QString::number(key));
        }
        return 0;
    }
    if (task == QLatin1String("edit") && args.size() == 2) {
        std::unique_ptr<RecordSet> patients = db->openRecordSet(QStringLiteral("Pacjenci"));
        if (!patients || !patients->moveFirst() || patients->text(args[0]).isNull())
            return 4;
        say(QStringLiteral("ready"));
        waitForGo();
        QStringList conflicts;
        if (!patients->edit() || !patients->setValue(args[0], args[1]) || !patients->updateKeepingOthers(&conflicts))
            return 5;
        say(QStringLiteral("saved ") + conflicts.join(QLatin1Char(',')));
        return 0;
    }
    if (task == QLatin1String("book") && args.size() == 2) {
        const QDate day(2009, 6, 15);
        AppointmentJournal journal(*db, day);
        const auto stored = journal.prepare() ? journal.readDay(day) : std::nullopt;
        const int slot = args[0].toInt();
        if (!stored || slot < 1 || slot > stored->size())
            return 4;
        const Appointment seen = stored->at(slot - 1).appointment;
        say(QStringLiteral("ready"));
        waitForGo();
        switch (journal.save(day, slot, Appointment{args[1], QStringLiteral("Anna"), {}}, seen)) {
        case AppointmentJournal::SaveResult::Saved:
            say(QStringLiteral("saved"));
            return 0;
        case AppointmentJournal::SaveResult::ChangedElsewhere:
            say(QStringLiteral("changed"));
            return 0;
        default:
            return 5;
        }
    }
    return 2;
}
