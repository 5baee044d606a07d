/*
 * Carries out the device steps of PrinterSurface with a QPrinter and a QPainter; an active painter
 * stands for an open document. A set m_nextPdfFile selects PDF output, where openDocument() asks
 * for a new file name for each document; otherwise the named system printer is used. Positions
 * arrive in twips and are multiplied by resolution / 1440 for drawing, while measurements are
 * divided by it on the way back.
 */
#include "printing/QtPrinterSurface.h"

#include "richtext/RichTextPrinting.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <cmath>

namespace {

QPageSize qtPageSize(PaperSize paper)
{
    switch (paper) {
    case PaperSize::Letter:
        return QPageSize(QPageSize::Letter);
    case PaperSize::EnvelopeC6:
        return QPageSize(QPageSize::EnvelopeC6);
    case PaperSize::A4:
    case PaperSize::Device:
        break;
    }
    // Device ends up here when no valid paper of the printer's own is remembered.
    return QPageSize(QPageSize::A4);
}

} // namespace

QtPrinterSurface::QtPrinterSurface()
{
    // Positions are measured from the corner of the paper, not of the printable area.
    m_printer.setFullPage(true);
    m_printer.setDocName(QStringLiteral("Kurandis"));
    // The base class cannot apply its starting paper while it is being constructed, as
    // applyPaper() is pure virtual there, so it is done here.
    applyPaper(paperSize(), orientation());
}

std::unique_ptr<QtPrinterSurface> QtPrinterSurface::systemPrinter(const QString &printerName)
{
    std::unique_ptr<QtPrinterSurface> surface(new QtPrinterSurface);
    surface->m_printerName = printerName;
    if (!printerName.isEmpty()) {
        // The printer keeps the paper it is set to; a printout that needs
        // its own (the envelope card) sets it and puts this one back.
        surface->m_printer.setPrinterName(printerName);
        const QPageLayout layout = surface->m_printer.pageLayout();
        surface->m_devicePaper = layout.pageSize();
        surface->adoptPaper(PaperSize::Device, layout.orientation() == QPageLayout::Landscape
                                                   ? PageOrientation::Landscape
                                                   : PageOrientation::Portrait);
    }
    return surface;
}

std::unique_ptr<QtPrinterSurface> QtPrinterSurface::pdfFiles(std::function<QString()> nextFileName)
{
    std::unique_ptr<QtPrinterSurface> surface(new QtPrinterSurface);
    surface->m_nextPdfFile = std::move(nextFileName);
    surface->m_printer.setOutputFormat(QPrinter::PdfFormat);
    // Sets the paper again now that the output format has changed.
    surface->applyPaper(surface->paperSize(), surface->orientation());
    return surface;
}

// An active painter means finishDocument() has not ended the document. The job is aborted before
// the painter ends, because ending it first would complete the printout; the partial PDF is
// removed after that, once the painter has finished with it.
QtPrinterSurface::~QtPrinterSurface()
{
    if (!m_painter.isActive())
        return;
    m_printer.abort();
    m_painter.end();
    if (m_nextPdfFile && !m_outputFile.isEmpty())
        QFile::remove(m_outputFile);
}

QFont QtPrinterSurface::qtFont(const PrintFont &font)
{
    QFont qt(font.face);
    // QFont accepts sizes above zero only; the font setters of the surface let nothing below 1
    // through.
    qt.setPointSize(font.size);
    qt.setBold(font.bold);
    qt.setItalic(font.italic);
    qt.setUnderline(font.underline);
    return qt;
}

QSize QtPrinterSurface::pageSizeTwips() const
{
    if (paperSize() != PaperSize::Device)
        return PrinterSurface::pageSizeTwips();
    // A point is 20 twips. The rectangle comes in whole points, so A4 as 595 x 842 gives 11900 x
    // 16840, a few twips off the fixed table.
    const QSizeF points = m_printer.pageLayout().fullRectPoints().size();
    return QSize(int(std::lround(points.width() * 20)), int(std::lround(points.height() * 20)));
}

void QtPrinterSurface::applyPaper(PaperSize paper, PageOrientation orientation)
{
    // The remembered paper is used for Device alone, so a printout can switch to an envelope and
    // then back to what the printer had.
    m_printer.setPageSize(paper == PaperSize::Device && m_devicePaper.isValid() ? m_devicePaper : qtPageSize(paper));
    m_printer.setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
}

double QtPrinterSurface::measureWidth(const PrintFont &font, const QString &text) const
{
    // Measured with the printer's own metrics, in its dots, then turned into twips: at 1200 dpi
    // the factor is 0.8333, so 1200 dots become 1440 twips.
    const QFontMetricsF metrics(qtFont(font), &m_printer);
    return metrics.horizontalAdvance(text) / twipsToDevice();
}

double QtPrinterSurface::measureLineHeight(const PrintFont &font) const
{
    const QFontMetricsF metrics(qtFont(font), &m_printer);
    return metrics.height() / twipsToDevice();
}

bool QtPrinterSurface::openDocument()
{
    if (m_nextPdfFile) {
        m_outputFile = m_nextPdfFile();
        // An empty name stops here, before the painter touches any file; the base class then marks
        // the surface as failed.
        if (m_outputFile.isEmpty())
            return false;
        // The name must be set before begin(), which starts the output.
        m_printer.setOutputFileName(m_outputFile);
    } else if (m_printerName.isEmpty()) {
        return false;
    }
    return m_painter.begin(&m_printer);
}

void QtPrinterSurface::drawLineOn(QPainter &painter, QPrinter &printer, int x, int y, const PrintFont &font,
                                  const QString &text)
{
    const QFont qt = qtFont(font);
    painter.setFont(qt);
    // At 600 dpi a Y of 1440 twips becomes 600 dots, and the ascent is added to reach the
    // baseline.
    const double k = printer.resolution() / 1440.0;
    const QFontMetricsF metrics(qt, &printer);
    // Y is the top of the line; the text stands on its baseline below it.
    painter.drawText(QPointF(x * k, y * k + metrics.ascent()), text);
}

bool QtPrinterSurface::drawLine(int x, int y, const PrintFont &font, const QString &text)
{
    drawLineOn(m_painter, m_printer, x, y, font, text);
    // drawText() reports nothing, so the painter still being active is the sign that the line
    // could be drawn.
    return m_painter.isActive();
}

bool QtPrinterSurface::drawRichBand(const QTextDocument &document, const RichBand &band,
                                    const std::function<bool()> &turnPage, int *endTwips)
{
    // Any result other than Printed counts as a failure for the base class.
    return printRichText(document, m_painter, twipsToDevice(), band.top, band.left, band.right, band.bottom, turnPage,
                         endTwips, band.nextPageTop)
        == RichTextPrint::Printed;
}

bool QtPrinterSurface::startPage()
{
    return m_printer.newPage();
}

bool QtPrinterSurface::finishDocument()
{
    if (!m_painter.end())
        return false;
    // The file is looked at after the painter has ended and must hold something; a missing file
    // has size 0 and fails as well.
    if (m_nextPdfFile)
        return QFileInfo(m_outputFile).size() > 0;
    return true;
}
