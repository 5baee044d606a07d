#pragma once

#include <QString>

class PrintClock;
class PrintMessages;
class PrintSettings;
class PrinterSurface;
class QFont;
class QTextDocument;

// One printout: the layout operations every printout is made of, drawn on a
// printer surface. Horizontal positions are fractions of the page width,
// vertical ones of its height; font sizes are nominal and scaled to the page.
//
// A step the printer cannot do is skipped and the operation goes on. A printer
// that fails, or a failure the caller reports with fail(), ends the printout:
// "Błąd drukarki!!!" (title "Wydruk") is shown once, the normal pointer comes
// back, and every later operation does nothing.
class PrintLayout
{
public:
    PrintLayout(PrinterSurface &surface, const PrintSettings &settings, PrintMessages &messages, const PrintClock &clock);
    ~PrintLayout();

    PrintLayout(const PrintLayout &) = delete;
    PrintLayout &operator=(const PrintLayout &) = delete;

    void SetPrintPosition(float x, float y);
    void PrintLine(const QString &text, const QString &face, int size, bool bold = false, bool italic = false,
                   bool underline = false);
    void PrintTitle(const QString &text, const QString &face, int size, bool bold = false, bool italic = false,
                    bool underline = false);
    // Lines separated by CR LF (a lone CR or LF also ends a line), each at x.
    void PrintTextBlock(const QString &text, const QString &face, int size, bool bold, bool italic, bool underline,
                        float x);
    void BreakPage();
    void PrintFooter();
    void SectionGap();
    // Place, date and time end at rightEdge of the page, measured with the font
    // of the window the printout is started from.
    void PrintPracticeHeader(float rightEdge, const QFont &windowFont);
    void PrintLabelledValue(const QString &label, const QString &value, int valueSize, bool valueBold);
    void PrintLabelledBlock(const QString &label, const QString &text);
    void BeginPrintout();
    void EndPrintout();

    // The pieces some printouts use on their own.
    // An empty line opens the document, without the busy pointer.
    void openDocument();
    // Sends the document open on the printer, if any, without a closing footer;
    // also what printouts call to end a document left open before them.
    void endDocument();
    // A rich text in the band from left to right (twips) from top down to the
    // break line; each further page gets the footer, as BreakPage gives it,
    // and the text goes on an inch below its top. The printout goes on below
    // the text's end.
    void printRichText(const QTextDocument &document, int topTwips, int leftTwips, int rightTwips);
    // The same down to bottomTwips, further pages from nextPageTopTwips; with
    // footers false those pages have none (printouts that never print one).
    void printRichText(const QTextDocument &document, int topTwips, int leftTwips, int rightTwips, int bottomTwips,
                       int nextPageTopTwips, bool footers);

    // Width of a text in the font of a window on the screen, in twips: what
    // the practice header aligns its place and date with.
    static double windowTextWidth(const QFont &windowFont, const QString &text);

    // The page scale and a nominal size scaled to the page, for the page set now.
    float pageScale() const;
    int scaledFontSize(int nominalSize) const;

    // Ends the printout as failed (a value the caller could not read, for example).
    void fail();
    bool failed() const { return m_failed; }

    PrinterSurface &surface() { return m_surface; }
    // The face of the print font (DrukFon), that almost every line uses.
    QString printFace() const;

    // The current position is above the break line (0.7 of the page height),
    // where PrintLine prints without breaking the page first.
    bool belowBreakLine() const;

private:
    bool running();
    void applyFont(const QString &face, int size, bool bold, bool italic, bool underline);
    void reselectFont();
    void printText(const QString &text);
    // At the middle of the page, wrapped to the page's right margin.
    void printFooterLine(const QString &text);
    void printSecondFooterLine();
    void setX(double twips);
    void setY(double twips);
    double width() const;
    double height() const;
    void setBusy(bool busy);

    PrinterSurface &m_surface;
    const PrintSettings &m_settings;
    PrintMessages &m_messages;
    const PrintClock &m_clock;
    bool m_failed = false;
    bool m_busy = false;
};
