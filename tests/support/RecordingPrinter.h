#pragma once

#include "printing/PrinterSurface.h"

#include <QList>
#include <QMap>
#include <memory>

// A printer that keeps what it was asked to print, so that a printout can be
// checked line by line without paper.
//
// Its text metrics are fixed and independent of the fonts installed:
//   line height = size in points x 23 twips (a point is 20 twips, plus 15 % leading),
//   text width  = number of characters x size x 10 twips (every character half an em),
//   a rich text = a line of 12 points for each paragraph, one entry of richTexts() for
//                 each page it is drawn on.
class RecordingPrinter : public PrinterSurface
{
public:
    struct Line {
        int document; // 1 for the first document printed on this surface
        int page;
        int x;
        int y;
        PrintFont font;
        QString text;
    };
    struct RichText {
        int document;
        int page;
        int top;
        int left;
        int right;
        QString text; // the document's paragraphs on that page
    };
    // What one surface printed; it outlives the surface when a factory keeps it.
    struct Record {
        QList<Line> lines;
        QList<RichText> richTexts;
        QList<int> endedPages; // pages of the documents ended so far, in order
        int endedDocuments = 0;

        QList<Line> linesOnPage(int page, int document = 1) const;
        QStringList texts() const;
    };
    // Device steps a test can make fail.
    enum class Step { Open, PrintLine, NewPage, RichText, EndDocument };

    // Records into a record of its own, or into `record`.
    explicit RecordingPrinter(std::shared_ptr<Record> record = std::make_shared<Record>()) : m_record(std::move(record)) {}

    const Record &record() const { return *m_record; }
    const QList<Line> &lines() const { return m_record->lines; }
    QList<Line> linesOnPage(int page, int document = 1) const { return m_record->linesOnPage(page, document); }
    QStringList texts() const { return m_record->texts(); }
    const QList<RichText> &richTexts() const { return m_record->richTexts; }
    int endedDocuments() const { return m_record->endedDocuments; }
    const QList<int> &pagesOfEndedDocuments() const { return m_record->endedPages; }

    // The `occurrence`-th time the step is asked for (counted over this surface's
    // life), the device fails and the surface breaks.
    void failAt(Step step, int occurrence = 1) { m_failAt[step] = occurrence; }

    // A page of any size, for layouts on paper the printer has no name for;
    // setting a paper size or orientation afterwards returns to named paper.
    void setCustomPage(int widthTwips, int heightTwips) { m_customPage = QSize(widthTwips, heightTwips); }

    static int lineHeightFor(int points) { return points * 23; }
    static int widthFor(const QString &text, int points) { return int(text.size()) * points * 10; }

protected:
    QSize pageSizeTwips() const override;
    void applyPaper(PaperSize, PageOrientation) override { m_customPage = QSize(); }
    double measureWidth(const PrintFont &font, const QString &text) const override;
    double measureLineHeight(const PrintFont &font) const override;
    bool openDocument() override;
    bool drawLine(int x, int y, const PrintFont &font, const QString &text) override;
    bool drawRichBand(const QTextDocument &document, const RichBand &band, const std::function<bool()> &turnPage,
                      int *endTwips) override;
    bool startPage() override;
    bool finishDocument() override;

private:
    bool stepSucceeds(Step step);

    std::shared_ptr<Record> m_record;
    QMap<Step, int> m_failAt;
    QMap<Step, int> m_asked;
    QSize m_customPage;
};
