/*
 * Keeps a printout as a list of steps and plays it back on the printer the presenter passes in.
 * openDocument starts the list, the drawing calls append to wherever m_recording points, and
 * finishDocument hands the presenter a callback to paint, which can run more than once because it
 * only reads the steps. Widths and heights are measured on m_measure, which follows the current
 * paper. A rich text is laid out once while recording, so that what the printout draws at its page
 * turns is kept and replayed there.
 */
#include "printing/PreviewPrinterSurface.h"

#include "printing/PreviewWindow.h"
#include "printing/QtPrinterSurface.h"
#include "richtext/RichTextPrinting.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTextDocument>

// One kept drawing call; only the fields that belong to its kind carry meaning. The rich text is
// held by a shared pointer, so copying a list of steps does not copy the document.
struct PreviewPrinterSurface::Step
{
    enum Kind { Line, RichText, NewPage, Paper } kind;
    explicit Step(Kind of) : kind(of) {}
    int x = 0;
    int y = 0;
    PrintFont font;
    QString text;
    std::shared_ptr<QTextDocument> document;
    RichBand band;
    std::vector<Steps> pageTurns; // what a printout drew at each page a rich text started
    PaperSize paper = PaperSize::A4;
    PageOrientation orientation = PageOrientation::Portrait;
};

namespace {

QPageSize qtPageSize(PaperSize paper)
{
    switch (paper) {
    case PaperSize::Letter: return QPageSize(QPageSize::Letter);
    case PaperSize::EnvelopeC6: return QPageSize(QPageSize::EnvelopeC6);
    default: return QPageSize(QPageSize::A4);
    }
}

void setPaper(QPrinter &printer, PaperSize paper, PageOrientation orientation)
{
    printer.setPageSize(qtPageSize(paper));
    printer.setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
}

bool showPreview(QPrinter &printer, const std::function<void(QPrinter &)> &paint)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Podgląd wydruku"));
    PreviewWindow::openLarge(dialog);
    // Holding paint by reference works because exec() below returns only once the dialog is
    // closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *target) { paint(*target); });
    // The printout's busy pointer has no place over a window the user works in.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    dialog.exec();
    QApplication::restoreOverrideCursor();
    return true;
}

} // namespace

PreviewPrinterSurface::PreviewPrinterSurface(Presenter presenter)
    : m_presenter(presenter ? std::move(presenter) : Presenter(showPreview))
{
    // Full page puts the origin at the paper's edge, and PDF output lets it measure without a real
    // printer.
    m_measure.setFullPage(true);
    m_measure.setOutputFormat(QPrinter::PdfFormat);
    // m_recording is still null here, so this sets the measuring printer and keeps no step.
    applyPaper(paperSize(), orientation());
}

// Defined here because deleting the steps needs the complete Step, which the header only declares.
PreviewPrinterSurface::~PreviewPrinterSurface() = default;

void PreviewPrinterSurface::applyPaper(PaperSize paper, PageOrientation orientation)
{
    setPaper(m_measure, paper, orientation);
    if (m_recording) {
        Step step{Step::Paper};
        step.paper = paper;
        step.orientation = orientation;
        m_recording->push_back(std::move(step));
    }
}

double PreviewPrinterSurface::measureWidth(const PrintFont &font, const QString &text) const
{
    // Device units become twips, 1440 to the inch: 600 units at 1200 dpi are 720 twips. The cast
    // is needed because QFontMetricsF takes a non-const device.
    return QFontMetricsF(QtPrinterSurface::qtFont(font), const_cast<QPrinter *>(&m_measure)).horizontalAdvance(text)
           * 1440.0 / m_measure.resolution();
}

double PreviewPrinterSurface::measureLineHeight(const PrintFont &font) const
{
    return QFontMetricsF(QtPrinterSurface::qtFont(font), const_cast<QPrinter *>(&m_measure)).height() * 1440.0
           / m_measure.resolution();
}

bool PreviewPrinterSurface::openDocument()
{
    m_steps = std::make_unique<Steps>();
    m_recording = m_steps.get();
    // The paper has to be the first step, since paint skips one step before it replays the rest.
    Step paper{Step::Paper};
    paper.paper = paperSize();
    paper.orientation = orientation();
    m_recording->push_back(std::move(paper));
    return true;
}

bool PreviewPrinterSurface::drawLine(int x, int y, const PrintFont &font, const QString &text)
{
    Step step{Step::Line};
    step.x = x;
    step.y = y;
    step.font = font;
    step.text = text;
    m_recording->push_back(std::move(step));
    return true;
}

bool PreviewPrinterSurface::drawRichBand(const QTextDocument &document, const RichBand &band,
                                         const std::function<bool()> &turnPage, int *endTwips)
{
    Step step{Step::RichText};
    // A copy, because the preview draws after this call, when the caller's document may have
    // changed or gone.
    step.document.reset(document.clone());
    step.band = band;
    // Laid out now on the measuring printer, to learn where the pages turn and
    // to record what the printout draws there.
    QImage page(1, 1, QImage::Format_Mono);
    // One pixel is enough: this pass is run for its page turns and end position, not for its
    // picture.
    QPainter painter(&page);
    Steps *outer = m_recording;
    std::vector<Steps> turns;
    // While turnPage runs, its footer lines and new page go to a list of their own instead of the
    // document's. m_recording must return to the outer list before the next turn, as growing turns
    // can move the lists it points into.
    const auto turn = [&] {
        turns.emplace_back();
        m_recording = &turns.back();
        const bool turned = turnPage();
        m_recording = outer;
        return turned;
    };
    const int result = printRichText(*step.document, painter, m_measure.resolution() / 1440.0, band.top, band.left,
                                     band.right, band.bottom, turn, endTwips, band.nextPageTop);
    m_recording = outer;
    step.pageTurns = std::move(turns);
    m_recording->push_back(std::move(step));
    return result == RichTextPrint::Printed;
}

bool PreviewPrinterSurface::startPage()
{
    m_recording->push_back(Step{Step::NewPage});
    return true;
}

bool PreviewPrinterSurface::finishDocument()
{
    const std::unique_ptr<Steps> steps = std::move(m_steps);
    m_recording = nullptr;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(QStringLiteral("Kurandis"));
    for (const Step &step : *steps)
        if (step.kind == Step::Paper) {
            setPaper(printer, step.paper, step.orientation);
            break;
        }
    // paint reads m_steps, so the list must be there while the presenter runs; afterwards it is
    // dropped and paint draws nothing.
    m_steps = std::make_unique<Steps>(*steps);
    const bool shown = m_presenter(printer, [this](QPrinter &target) { paint(target); });
    m_steps.reset();
    return shown;
}

void PreviewPrinterSurface::paint(QPrinter &printer) const
{
    if (!m_steps)
        return;
    for (const Step &step : *m_steps)
        if (step.kind == Step::Paper) {
            setPaper(printer, step.paper, step.orientation);
            break;
        }
    QPainter painter(&printer);
    // The paper is set; the first step, which says so, stays out.
    replay(Steps(m_steps->begin() + 1, m_steps->end()), printer, painter);
}

void PreviewPrinterSurface::replay(const Steps &steps, QPrinter &printer, QPainter &painter) const
{
    for (const Step &step : steps) {
        switch (step.kind) {
        case Step::Line:
            QtPrinterSurface::drawLineOn(painter, printer, step.x, step.y, step.font, step.text);
            break;
        case Step::NewPage:
            printer.newPage();
            break;
        case Step::Paper:
            setPaper(printer, step.paper, step.orientation);
            break;
        case Step::RichText: {
            // Counts the page turns of this pass: the first replays pageTurns[0], the second
            // pageTurns[1]. A kept turn brings its own new page step, so newPage is called
            // directly only when the turns outnumber the kept ones.
            size_t turn = 0;
            printRichText(*step.document, painter, printer.resolution() / 1440.0, step.band.top, step.band.left,
                          step.band.right, step.band.bottom,
                          [&] {
                              if (turn < step.pageTurns.size())
                                  replay(step.pageTurns[turn++], printer, painter);
                              else
                                  printer.newPage();
                              return true;
                          },
                          nullptr, step.band.nextPageTop);
            break;
        }
        }
    }
}
