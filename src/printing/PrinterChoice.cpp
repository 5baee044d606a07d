/*
 * Picks the surface a printout is drawn on: the system's default printer, the preview, or PDF
 * files for any other kind, named after the time of opening.
 */
#include "printing/PrinterChoice.h"

#include "printing/PrintServices.h"
#include "printing/PreviewPrinterSurface.h"
#include "printing/QtPrinterSurface.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>

QString pdfPrintoutFileName(const QString &folder, const QDateTime &when)
{
    const QDir dir(folder);
    const QString stem = QStringLiteral("wydruk-") + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString name = dir.filePath(stem + QStringLiteral(".pdf"));
    // A name already taken gets a number, first -2, then -3, until one is free.
    for (int counter = 2; QFileInfo::exists(name); ++counter)
        name = dir.filePath(stem + QStringLiteral("-%1.pdf").arg(counter));
    return name;
}

std::unique_ptr<PrinterSurface> openPrinter(const PrinterChoice &choice, const PrintClock &clock)
{
    if (choice.kind == PrinterChoice::SystemPrinter)
        return QtPrinterSurface::systemPrinter(QPrinterInfo::defaultPrinterName());
    if (choice.kind == PrinterChoice::Preview)
        return std::make_unique<PreviewPrinterSurface>();

    const QString folder = choice.pdfFolder;
    const QDateTime openedAt = clock.now();
    // Folder and time are captured by value, because the surface can ask for a name after this
    // function has returned.
    return QtPrinterSurface::pdfFiles([folder, openedAt]() -> QString {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            return {};
        return pdfPrintoutFileName(folder, openedAt);
    });
}
