#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class Program;

// The record a dictionary window hands to the field it was opened from.
struct DictionaryEntry {
    QString haslo; // the entry's text
    QString cena;  // its price (price list) or statistical number (diseases); empty elsewhere
};

// Where "Wstaw" of a dictionary window puts the chosen entry. Each calling
// window registers one entry per target name (the values of DictionaryTarget,
// such as "Foto.Text13"); the dictionary windows only name the target.
class DictionaryTargets : public QObject
{
    Q_OBJECT

public:
    using Insert = std::function<void(const DictionaryEntry &)>;

    // What a target changes, for the read-only level.
    enum class Writes {
        Record, // a field of a patient or visit record: skipped at level "1"
        Text,   // an examination text in its control, saved (or not) by its window
    };

    // What follows once the entry went in (or was withheld at level "1"):
    // the next DictionaryTarget, if any; the window stays open over another
    // table of the same file, or closes when there is none; and anything the
    // caller does at every level (the visit window coming to the front).
    struct FollowUp {
        QString table;
        std::optional<QString> target;
        std::function<void()> afterwards;
        bool closesWindow() const { return table.isEmpty(); }
    };

    // Names shared by the dictionary windows and their callers.
    static QString pastDiseases() { return QStringLiteral("Foto.Text5"); }
    static QString education() { return QStringLiteral("Foto.Text22"); }
    static QString allergies() { return QStringLiteral("Foto.Text13"); }
    static QString vaccinations() { return QStringLiteral("Foto.Text14"); }
    static QString drug() { return QStringLiteral("Wizyta.Text3a"); }
    static QString dose() { return QStringLiteral("Wizyta.Text3b"); }
    static QString interview() { return QStringLiteral("Wywiad"); }
    static QString physicalExamination() { return QStringLiteral("BadanieF"); }
    static QString additionalExaminations() { return QStringLiteral("BadanieD"); }
    // The price list's line of the visit bill; the line is DictionaryBillLine.
    // Never a value of DictionaryTarget: ULICA1 names it whatever that holds.
    static QString billLine() { return QStringLiteral("Wizyta.Rachunek"); }

    explicit DictionaryTargets(Program &program);

    // Registers (or replaces) the target `name`. With a `context`, the target
    // is forgotten when that object is destroyed.
    void registerTarget(const QString &name, Insert insert, Writes writes = Writes::Record,
                        FollowUp followUp = {}, QObject *context = nullptr);
    bool isRegistered(const QString &name) const;

    // Puts `entry` in through the target `name` (letter case counts), then
    // sets the next DictionaryTarget and runs the target's `afterwards`;
    // `followUp` tells the window whether to close. False, with nothing done
    // and the follow-up "close", for an unknown target. At level "1" a record
    // target's insert is not called; the rest is the same.
    bool insert(const QString &name, const DictionaryEntry &entry, FollowUp *followUp = nullptr);

private:
    struct Target {
        Insert insert;
        Writes writes = Writes::Record;
        FollowUp followUp;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    const Target *find(const QString &name) const;

    Program &m_program;
    QHash<QString, Target> m_targets;
};
