#pragma once

#include <QFont>
#include <QString>

class PrintLayout;
class Program;
class QTextDocument;

// A referral as the tab "Badania zlecone" shows it: the title in the
// chooser's font, the three texts, and the heights their controls have on
// the screen (in twips), which the printout follows.
struct ReferralPrintout {
    QString title;
    qint64 patientId = 0; // for the history of the printout
    QFont titleFont;
    const QTextDocument *heading = nullptr;
    const QTextDocument *examinations = nullptr;
    const QTextDocument *diagnosis = nullptr;
    int headingHeight = 0;
    int examinationsHeight = 0;
    // The height of "Rozpoznanie" in the visit window's font, twips.
    int labelHeight = 0;
};

namespace ReferralPrintouts {

// The practice header; the title underlined; the heading, the requested
// examinations, "Rozpoznanie" and the diagnosis in the middle eight tenths of
// the page, each block below the one before it (by its height on the screen
// times 1.2, or below its printed end when that is lower); the closing footer.
// The heading is printed in its size scaled to the page; the control keeps
// its own.
void draw(PrintLayout &layout, const ReferralPrintout &referral, const QFont &windowFont);
void print(Program &program, const ReferralPrintout &referral, const QFont &windowFont);

} // namespace ReferralPrintouts
