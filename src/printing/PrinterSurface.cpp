/*
 * Keeps the state of one printout (paper, font, position, page number, open or failed) and leaves
 * the device work to the virtual steps of a derived surface. Drawing calls go through
 * ensureOpen(), which opens the document on first use. A device step that fails ends in
 * breakDown(), which sets m_failed; the setters and drawing calls test that flag first and then
 * refuse.
 */
#include "printing/PrinterSurface.h"

#include "printing/PageScale.h"

#include <QTextDocument>

QSize paperSizeTwips(PaperSize paper, PageOrientation orientation)
{
    QSize size;
    switch (paper) {
    case PaperSize::A4:
    case PaperSize::Device:
        size = QSize(11906, 16838);
        break;
    case PaperSize::Letter:
        size = QSize(12240, 15840);
        break;
    case PaperSize::EnvelopeC6:
        size = QSize(6463, 9184);
        break;
    }
    // The table holds portrait sizes; landscape swaps the sides, so A4 becomes 16838 x 11906.
    return orientation == PageOrientation::Landscape ? size.transposed() : size;
}

bool PrinterSurface::setPaperSize(PaperSize paper)
{
    if (m_failed)
        return false;
    m_paper = paper;
    // The device takes size and orientation together, so the orientation in force is handed over
    // again.
    applyPaper(m_paper, m_orientation);
    return true;
}

bool PrinterSurface::setOrientation(PageOrientation orientation)
{
    if (m_failed)
        return false;
    m_orientation = orientation;
    applyPaper(m_paper, m_orientation);
    return true;
}

bool PrinterSurface::setCurrentX(int twips)
{
    if (m_failed || !isValidPosition(twips))
        return false;
    m_x = twips;
    return true;
}

bool PrinterSurface::setCurrentY(int twips)
{
    if (m_failed || !isValidPosition(twips))
        return false;
    m_y = twips;
    return true;
}

bool PrinterSurface::setFont(const PrintFont &font)
{
    // A face of blanks alone counts as empty. The font is taken whole or not at all.
    if (m_failed || font.face.trimmed().isEmpty() || font.size < 1)
        return false;
    m_font = font;
    return true;
}

bool PrinterSurface::setFontFace(const QString &face)
{
    if (m_failed || face.trimmed().isEmpty())
        return false;
    m_font.face = face;
    return true;
}

bool PrinterSurface::setFontSize(int points)
{
    // Below one point nothing can be printed; the size in force stays.
    if (m_failed || points < 1)
        return false;
    m_font.size = points;
    return true;
}

bool PrinterSurface::setFontBold(bool on)
{
    if (m_failed)
        return false;
    m_font.bold = on;
    return true;
}

bool PrinterSurface::setFontItalic(bool on)
{
    if (m_failed)
        return false;
    m_font.italic = on;
    return true;
}

bool PrinterSurface::setFontUnderline(bool on)
{
    if (m_failed)
        return false;
    m_font.underline = on;
    return true;
}

int PrinterSurface::textWidth(const QString &text) const
{
    return PageScale::roundHalfEven(measureWidth(m_font, text));
}

int PrinterSurface::textHeight(const QString &) const
{
    // The height depends on the font alone, so an empty line moves Y down as far as a full one.
    return PageScale::roundHalfEven(measureLineHeight(m_font));
}

bool PrinterSurface::printLine(const QString &text)
{
    if (!ensureOpen())
        return false;
    if (!drawLine(m_x, m_y, m_font, text))
        return breakDown();
    const int below = m_y + textHeight(text);
    m_x = 0;
    if (isValidPosition(below))
        m_y = below;
    return true;
}

bool PrinterSurface::drawRichText(const QTextDocument &document, int topTwips, int leftTwips, int rightTwips)
{
    RichBand band;
    band.top = topTwips;
    band.left = leftTwips;
    band.right = rightTwips;
    // The fraction is cut off: 0.7 of an A4 height of 16838 is 11786.6, giving 11786.
    band.bottom = int(0.7 * pageHeight());
    return drawRichText(document, band, {});
}

bool PrinterSurface::drawRichText(const QTextDocument &document, const RichBand &band,
                                  const std::function<bool()> &turnPage, int *endTwips)
{
    if (!ensureOpen())
        return false;
    const std::function<bool()> next = turnPage ? turnPage : std::function<bool()>([this] { return this->turnPage(); });
    // A page turn inside the band may already have broken the surface; otherwise the failure is
    // recorded here.
    if (!drawRichBand(document, band, next, endTwips))
        return m_failed ? false : breakDown();
    return !m_failed;
}

bool PrinterSurface::newPage()
{
    // On a surface with no open document this opens page 1 and then turns it, so the page number
    // becomes 2.
    if (!ensureOpen())
        return false;
    return turnPage();
}

bool PrinterSurface::turnPage()
{
    if (m_failed)
        return false;
    if (!startPage())
        return breakDown();
    // Counted after the device has turned the page, so a failed turn reports the page before it.
    ++m_page;
    m_x = 0;
    m_y = 0;
    return true;
}

bool PrinterSurface::endDocument()
{
    if (m_failed)
        return false;
    if (!m_open)
        return true;
    if (!finishDocument())
        return breakDown();
    m_open = false;
    m_page = 1;
    m_x = 0;
    m_y = 0;
    return true;
}

bool PrinterSurface::ensureOpen()
{
    if (m_failed)
        return false;
    if (m_open)
        return true;
    if (!openDocument())
        return breakDown();
    // X and Y are left alone here, so a position set before the first line still holds for it.
    m_open = true;
    m_page = 1;
    return true;
}

bool PrinterSurface::breakDown()
{
    // The listener runs before the flag is set, and the flag keeps later failures from calling it
    // again. The result is false so that callers can return it directly.
    if (!m_failed && m_breakDownListener)
        m_breakDownListener(m_page);
    m_failed = true;
    return false;
}
