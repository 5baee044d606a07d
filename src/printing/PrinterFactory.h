#pragma once

#include "printing/PrinterChoice.h"

#include <memory>

class PrintClock;
class PrinterSurface;

// Makes the printer surface of one printout. The program is given one, as it
// is given its dialogs and its clock: the system's below, or a test's that
// records every line.
class PrinterFactory
{
public:
    virtual ~PrinterFactory() = default;
    // Never null (see openPrinter()).
    virtual std::unique_ptr<PrinterSurface> open(const PrinterChoice &choice) = 0;
};

// The system printer or PDF files in a folder, as the choice says.
class SystemPrinterFactory final : public PrinterFactory
{
public:
    explicit SystemPrinterFactory(const PrintClock &clock) : m_clock(clock) {}
    std::unique_ptr<PrinterSurface> open(const PrinterChoice &choice) override { return openPrinter(choice, m_clock); }

private:
    const PrintClock &m_clock;
};
