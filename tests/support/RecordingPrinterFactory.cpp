/*
 * The record is shared between the factory and the printer, so it outlives the printer; a planned
 * failure applies to one printout only.
 */
#include "support/RecordingPrinterFactory.h"

std::unique_ptr<PrinterSurface> RecordingPrinterFactory::open(const PrinterChoice &choice)
{
    auto record = std::make_shared<RecordingPrinter::Record>();
    m_printouts.append({choice, record});
    auto printer = std::make_unique<RecordingPrinter>(record);
    if (m_nextFailure) {
        printer->failAt(m_nextFailure->first, m_nextFailure->second);
        m_nextFailure.reset();
    }
    return printer;
}
