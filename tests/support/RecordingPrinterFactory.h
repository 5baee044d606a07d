#pragma once

#include "printing/PrinterFactory.h"
#include "support/RecordingPrinter.h"

#include <QList>
#include <optional>
#include <utility>

// The printers of a test's program: each printout gets a RecordingPrinter,
// and what it printed stays here after the printout is done, so a test checks
// the printout of a real window line by line (text, page, X, Y, font).
class RecordingPrinterFactory final : public PrinterFactory
{
public:
    std::unique_ptr<PrinterSurface> open(const PrinterChoice &choice) override;

    // The printouts opened so far, the first first.
    int count() const { return int(m_printouts.size()); }
    const RecordingPrinter::Record &printout(int index) const { return *m_printouts.at(index).record; }
    const RecordingPrinter::Record &last() const { return printout(count() - 1); }
    // What the installation chose for the printout `index`.
    PrinterChoice choice(int index) const { return m_printouts.at(index).choice; }

    // The printer of the next printout fails at the `occurrence`-th `step`.
    void failNextAt(RecordingPrinter::Step step, int occurrence = 1) { m_nextFailure = std::make_pair(step, occurrence); }

private:
    struct Printout {
        PrinterChoice choice;
        std::shared_ptr<RecordingPrinter::Record> record;
    };
    QList<Printout> m_printouts;
    std::optional<std::pair<RecordingPrinter::Step, int>> m_nextFailure;
};
