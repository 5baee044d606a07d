#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QTextDocument;

// The font of the printer: face, whole points, bold, italic, underline.
struct PrintFont {
    QString face = QStringLiteral("Arial");
    int size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const PrintFont &, const PrintFont &) = default;
};

// Device: whatever paper the printer itself is set to.
enum class PaperSize { A4, Letter, EnvelopeC6, Device };
enum class PageOrientation { Portrait, Landscape };

// Whole paper in twips (1/1440 inch), as the layout measures it: A4 portrait is
// 11906 x 16838, Letter 12240 x 15840, the C6 envelope 6463 x 9184; a device's
// own paper counts as A4 here (the device knows better).
QSize paperSizeTwips(PaperSize paper, PageOrientation orientation);

// The page a printout is drawn on. Positions are twips from the top-left corner
// of the paper. Printing a line puts it at (X, Y) in the current font and leaves
// X = 0 and Y below the line; printouts are laid out on that rule.
//
// Two kinds of trouble: a step that cannot be done (a position outside the
// signed 16-bit range, an empty face, a size below one point) returns false
// and changes nothing; a device that fails (cannot be opened, a page or the
// document cannot be finished) breaks the surface: hasFailed() turns true and
// every later call does nothing and returns false. A broken surface stays
// broken; the next printout opens a new one.
//
// The document opens with the first line, page or rich text drawn on it and
// closes with endDocument(); the next drawing opens another document, whose
// page number starts again at 1.
// The band a rich text is drawn in (twips): from top down between left and
// right, to bottom; further pages go on from nextPageTop.
struct RichBand {
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;
    int nextPageTop = 1440;
};

class PrinterSurface
{
public:
    virtual ~PrinterSurface() = default;

    PrinterSurface(const PrinterSurface &) = delete;
    PrinterSurface &operator=(const PrinterSurface &) = delete;

    // Page of the paper size and orientation set now.
    int pageWidth() const { return pageSizeTwips().width(); }
    int pageHeight() const { return pageSizeTwips().height(); }
    PaperSize paperSize() const { return m_paper; }
    PageOrientation orientation() const { return m_orientation; }
    bool setPaperSize(PaperSize paper);
    bool setOrientation(PageOrientation orientation);

    int currentX() const { return m_x; }
    int currentY() const { return m_y; }
    bool setCurrentX(int twips);
    bool setCurrentY(int twips);
    static bool isValidPosition(int twips) { return twips >= -32768 && twips <= 32767; }

    const PrintFont &font() const { return m_font; }
    bool setFont(const PrintFont &font);
    bool setFontFace(const QString &face);
    bool setFontSize(int points);
    bool setFontBold(bool on);
    bool setFontItalic(bool on);
    bool setFontUnderline(bool on);

    // Width of the text and height of one line of it, in twips, in the current font.
    int textWidth(const QString &text) const;
    int textHeight(const QString &text) const;

    bool printLine(const QString &text);
    // Draws a rich text in the band from left to right (twips), starting at top
    // on the current page and going on over new pages when it is longer, to
    // 0.7 of the page's height. X and Y stay where they were.
    bool drawRichText(const QTextDocument &document, int topTwips, int leftTwips, int rightTwips);
    // The same in `band`; `turnPage` starts each further page (a printout
    // prints its footer there), newPage() when it is empty. *endTwips gets
    // where the text ended on the last page.
    bool drawRichText(const QTextDocument &document, const RichBand &band, const std::function<bool()> &turnPage,
                      int *endTwips = nullptr);
    // Starts the next page with X = Y = 0.
    bool newPage();
    // Ends the open document and sends it out; true when none was open.
    bool endDocument();

    bool isDocumentOpen() const { return m_open; }
    int pageNumber() const { return m_page; }
    bool hasFailed() const { return m_failed; }
    // Called once, when the device fails (the program logs it).
    void setBreakDownListener(std::function<void(int page)> listener) { m_breakDownListener = std::move(listener); }

protected:
    PrinterSurface() = default;

    virtual QSize pageSizeTwips() const { return paperSizeTwips(m_paper, m_orientation); }
    virtual void applyPaper(PaperSize paper, PageOrientation orientation) = 0;

    virtual double measureWidth(const PrintFont &font, const QString &text) const = 0;
    virtual double measureLineHeight(const PrintFont &font) const = 0;

    // Device steps; false when the device failed.
    virtual bool openDocument() = 0;
    virtual bool drawLine(int x, int y, const PrintFont &font, const QString &text) = 0;
    // Continues on a new page through `turnPage`, which returns false when the device failed.
    virtual bool drawRichBand(const QTextDocument &document, const RichBand &band,
                              const std::function<bool()> &turnPage, int *endTwips) = 0;
    virtual bool startPage() = 0;
    virtual bool finishDocument() = 0;

    // For a device that turns a page while drawing a rich text.
    bool turnPage();
    // The paper a device starts with, without applying it.
    void adoptPaper(PaperSize paper, PageOrientation orientation)
    {
        m_paper = paper;
        m_orientation = orientation;
    }

private:
    bool ensureOpen();
    bool breakDown();

    PaperSize m_paper = PaperSize::A4;
    PageOrientation m_orientation = PageOrientation::Portrait;
    int m_x = 0;
    int m_y = 0;
    PrintFont m_font;
    int m_page = 1;
    bool m_open = false;
    bool m_failed = false;
    std::function<void(int page)> m_breakDownListener;
};
