#pragma once

#include "printing/PrinterSurface.h"

#include <QPrinter>
#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

// A printer that shows each document on screen first, in Qt's print preview
// (pages, zoom), from where the user sends it to a printer or a PDF file.
//
// What a printout draws is kept, and drawn again on whatever printer the
// preview asks for; it is measured as on a high-resolution printer, and rich
// texts are laid out the same on every device, so the pages come out as on paper.
class PreviewPrinterSurface : public PrinterSurface
{
public:
    // Shows one finished document; `paint` draws it on the printer given.
    // False when it could not be shown. The default opens the preview window.
    using Presenter = std::function<bool(QPrinter &printer, const std::function<void(QPrinter &)> &paint)>;

    explicit PreviewPrinterSurface(Presenter presenter = {});
    ~PreviewPrinterSurface() override;

    // Draws the document being kept on `printer`, page by page.
    void paint(QPrinter &printer) const;

protected:
    void applyPaper(PaperSize paper, PageOrientation orientation) override;
    double measureWidth(const PrintFont &font, const QString &text) const override;
    double measureLineHeight(const PrintFont &font) const override;
    bool openDocument() override;
    bool drawLine(int x, int y, const PrintFont &font, const QString &text) override;
    bool drawRichBand(const QTextDocument &document, const RichBand &band, const std::function<bool()> &turnPage,
                      int *endTwips) override;
    bool startPage() override;
    bool finishDocument() override;

private:
    struct Step;
    using Steps = std::vector<Step>;

    void replay(const Steps &steps, QPrinter &printer, QPainter &painter) const;

    Presenter m_presenter;
    QPrinter m_measure{QPrinter::HighResolution};
    std::unique_ptr<Steps> m_steps;
    Steps *m_recording = nullptr; // where steps go now: the document, or a page turn of a rich text
};
