#pragma once

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "printing/PrinterFactory.h"

#include <QTemporaryDir>
#include <memory>

// Boxes answered as a user at speed would: OK to every question, nothing typed.
class BenchDialogs : public Dialogs
{
public:
    void message(const QString &, const QString &) override {}
    bool confirm(const QString &, const QString &) override { return true; }
    QString input(const QString &, const QString &, const QString &preset) override { return preset; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QFont> chooseFont(const QFont &) override { return std::nullopt; }
    void beep() override {}
};

// A fresh installation made by the installer, its main database replaced by
// the benchmark's patients, and a Program on it with the administrator
// logged in, as the card runs after login.
class Practice
{
public:
    // False (and why, on stderr) when the installation or its data cannot be made.
    bool make(int patients, int appointments);

    QString mainDatabasePath() const;
    Program &program() { return *m_program; }

    // Patients whose visit list file lists that many visits.
    static constexpr int LongVisitList = 10000;
    static constexpr int ShortVisitList = 10;
    static constexpr int FirstLongListPatient = 1; // and the one after
    static constexpr int FirstShortListPatient = 3; // and the one after

private:
    QTemporaryDir m_dir;
    BenchDialogs m_dialogs;
    SystemClock m_clock;
    SystemPrinterFactory m_printers{m_clock};
    std::unique_ptr<Program> m_program;
};
