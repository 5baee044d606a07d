#pragma once

#include <QDateTime>
#include <QString>

// What the print engine takes from the program above it, each behind an
// interface the engine owns and the program implements, so that the engine
// includes nothing of the program.

// The practice's values a printout shows: the header lines ("Nazwa1",
// "Miasto"...), the footer lines ("Stopka1", "Stopka2") and the print font
// ("DrukFon"), by their settings keys; empty for a key not set.
class PrintSettings
{
public:
    virtual ~PrintSettings() = default;
    virtual QString printSetting(const QString &key) const = 0;
};

// Tells the person that the printer failed, and shows the busy pointer while
// a printout runs.
class PrintMessages
{
public:
    virtual ~PrintMessages() = default;
    virtual void message(const QString &text, const QString &title) = 0;
    virtual void showBusy(bool busy) = 0;
};

// The time printed in the practice header and in the names of PDF printouts.
class PrintClock
{
public:
    virtual ~PrintClock() = default;
    virtual QDateTime now() const = 0;
};
