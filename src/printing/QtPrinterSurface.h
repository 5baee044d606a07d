#pragma once

#include "printing/PrinterSurface.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <functional>
#include <memory>

// The printer surface on a real QPrinter: a system printer or PDF files.
class QtPrinterSurface : public PrinterSurface
{
public:
    // The system printer of that name; with an empty name the document cannot be opened.
    static std::unique_ptr<QtPrinterSurface> systemPrinter(const QString &printerName);
    // PDF files; `nextFileName` names the file of each document when it opens,
    // and returns empty text when no file can be made (the opening then fails).
    static std::unique_ptr<QtPrinterSurface> pdfFiles(std::function<QString()> nextFileName);

    // A document that was never ended is thrown away, not sent.
    ~QtPrinterSurface() override;

    // The PDF file of the document opened last; empty on a system printer.
    QString outputFileName() const { return m_outputFile; }

    // How every Qt printer surface draws a line and measures text, on any printer.
    static QFont qtFont(const PrintFont &font);
    static void drawLineOn(QPainter &painter, QPrinter &printer, int x, int y, const PrintFont &font,
                           const QString &text);

protected:
    void applyPaper(PaperSize paper, PageOrientation orientation) override;
    double measureWidth(const PrintFont &font, const QString &text) const override;
    double measureLineHeight(const PrintFont &font) const override;
    bool openDocument() override;
    bool drawLine(int x, int y, const PrintFont &font, const QString &text) override;
    bool drawRichBand(const QTextDocument &document, const RichBand &band, const std::function<bool()> &turnPage,
                      int *endTwips) override;
    QSize pageSizeTwips() const override;
    bool startPage() override;
    bool finishDocument() override;

private:
    QtPrinterSurface();

    double twipsToDevice() const { return m_printer.resolution() / 1440.0; }

    QPrinter m_printer{QPrinter::HighResolution};
    QPainter m_painter;
    QString m_printerName;
    std::function<QString()> m_nextPdfFile; // set for PDF output only
    QString m_outputFile;
    QPageSize m_devicePaper; // what a system printer was set to
};
