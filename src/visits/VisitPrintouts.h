#pragma once

#include <QList>
#include <QString>

class PrintLayout;
class Program;
class QFont;
class QTextDocument;

// The patient a visit printout names, as the patient record holds them.
struct VisitPatient {
    QString surname;
    QString firstName;
    qint64 id = 0; // the patient's key, for the history of the printout
};

// A visit bill as the tab "Rachunek" shows it: every text exactly as its box has it.
struct BillPrintout {
    struct Line {
        QString service;
        QString quantity;
        QString price;
        QString rate;
        QString value;
    };

    bool vatInvoice = false; // "Faktura VAT" rather than "Rachunek uproszczony"
    VisitPatient patient;    // from the patient record, not from the buyer boxes
    QString address;         // the buyer boxes
    QString city;
    QString healthFund;
    QString insuranceNumber;
    QString visitDate;       // DataWizyty; the date of issue is not printed
    QList<Line> lines;       // the eight lines; those without a service are left out
    QString net;
    QString vat;
    QString gross;
};

// The six printouts of a visit. Each goes to the installation's printer
// (Program::openPrinter); a printer that fails shows "Błąd drukarki!!!"
// (title "Wydruk") once and the printout stops. `windowFont` is the font of
// the window the printout is started from: the practice header's place and
// date are aligned to the right edge with it.
//
// The draw* functions lay the same printouts out on a layout the caller has
// made, for a printer of the caller's choosing.
namespace VisitPrintouts {

// Title "ROZPOZNANIE"; the name lines; "ROZPOZNANIE: " and the diagnosis, when there is one.
void printDiagnosis(Program &program, const VisitPatient &patient, const QString &diagnosis,
                    const QFont &windowFont);
// Title "LEKI"; the name lines; "LEKI: " and the drugs in the drugs box's font
// (face, size in whole points, bold), when there are any.
void printDrugs(Program &program, const VisitPatient &patient, const QString &drugs, const QFont &drugsFont,
                const QFont &windowFont);
// Title "WYWIAD", "BADANIE FIZYKALNE", or the examination's name ("Morfologia
// krwi"); the name lines; then the rich text below them in the middle eight
// tenths of the page. No closing footer.
void printInterview(Program &program, const VisitPatient &patient, const QTextDocument &text,
                    const QFont &windowFont);
void printPhysicalExamination(Program &program, const VisitPatient &patient, const QTextDocument &text,
                              const QFont &windowFont);
void printAdditionalExamination(Program &program, const VisitPatient &patient, const QString &examination,
                                const QTextDocument &text, const QFont &windowFont);
// Title "Faktura VAT" or "Rachunek uproszczony"; the buyer lines; the table of
// services; the totals.
void printBill(Program &program, const BillPrintout &bill, const QFont &windowFont);

void drawDiagnosis(PrintLayout &layout, const VisitPatient &patient, const QString &diagnosis,
                   const QFont &windowFont);
void drawDrugs(PrintLayout &layout, const VisitPatient &patient, const QString &drugs, const QFont &drugsFont,
               const QFont &windowFont);
// The text may use the page down to 16266 twips (it has no footer); further
// pages start at the top margin of 1440 twips.
void drawExamination(PrintLayout &layout, const QString &title, const VisitPatient &patient,
                     const QTextDocument &text, const QFont &windowFont);
void drawBill(PrintLayout &layout, const BillPrintout &bill, const QFont &windowFont);

} // namespace VisitPrintouts
