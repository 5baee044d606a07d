#pragma once

#include "printing/PrinterSurface.h"

#include <QDateTime>
#include <QString>
#include <memory>

class PrintClock;

// Where an installation's printouts go: the system's default printer, PDF
// files in a folder, one file per printout, or a print preview on screen.
struct PrinterChoice {
    enum Kind { SystemPrinter, PdfFolder, Preview };
    Kind kind = SystemPrinter;
    QString pdfFolder;
};

// "wydruk-2026-12-20-101502.pdf" in `folder`; when that name is taken,
// "wydruk-2026-12-20-101502-2.pdf", "-3" and so on.
QString pdfPrintoutFileName(const QString &folder, const QDateTime &when);

// The surface for one printout. Never null: a printer that cannot be opened
// (no system printer, a PDF folder that cannot be made) gives a surface whose
// first line fails, so the printout reports it as any other printer failure.
std::unique_ptr<PrinterSurface> openPrinter(const PrinterChoice &choice, const PrintClock &clock);
