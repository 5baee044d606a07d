#pragma once

#include <QFont>

class PrintLayout;
class Program;
class QTextDocument;

// The certificate as the editor shows it: the title's font, the body and the
// closing, and the body's height on the screen (twips).
struct CertificatePrintout {
    qint64 patientId = 0; // for the history of the printout
    QFont titleFont;
    const QTextDocument *body = nullptr;
    const QTextDocument *closing = nullptr;
    int bodyHeight = 0;
};

namespace CertificatePrintouts {

// The practice header; "Zwolnienie" underlined in the title's font; the body
// in the middle eight tenths of the page; the closing below it from 0.6 of
// the page's width to the right margin (0.9), so that it stays on the page;
// the closing footer. Body and closing are printed in their sizes scaled to
// the page; the editor keeps its own. The date box is not printed: the
// header's place and date stand at the top.
void draw(PrintLayout &layout, const CertificatePrintout &certificate, const QFont &windowFont);
void print(Program &program, const CertificatePrintout &certificate, const QFont &windowFont);

} // namespace CertificatePrintouts
