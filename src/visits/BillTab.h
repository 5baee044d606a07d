#pragma once

#include "visits/VisitPrintouts.h"
#include "visits/VisitTab.h"

#include <QList>
#include <QString>

class BoundForm;
class Program;
class QCheckBox;
class QLineEdit;
class QToolButton;

// The buyer of a bill: the patient's data, copied in at every activation of
// the visit window. None of it is stored with the visit.
struct BillBuyer {
    QString firstName;
    QString surname;
    QString address;
    QString city;
    QString healthFund;      // "Kasa chorych:"
    QString insuranceNumber; // "Nr ub.:"
};

// The tab "Rachunek" of the visit window: eight priced lines with quantity and
// VAT rate, the computed line values and totals, the bill dates, the buyer and
// the print button. Its boxes are bound into the visit window's form under
// their field names (Poz1..Poz8, il1..il8, Cena1..Cena8, vatpr1..vatpr8,
// Wart1..Wart8, Netto, Vat, Brutto, DataWizyty, DataWyst), so they are saved
// by the window's saving rule; the sums follow BillRules.
//
// A change of a quantity, price or rate recomputes that line's value and the
// totals, and then saves them together with the change; showing a record
// recomputes them on the stored values without saving. F2 in a service box,
// or the picture beside line 1, opens the price list for that line.
class BillTab : public VisitTab
{
    Q_OBJECT

public:
    BillTab(Program &program, BoundForm &form, QWidget *parent = nullptr);

    // Each loading of the window starts with "Rachunek uproszczony" ticked.
    void windowLoaded() override;
    // The price list (its picture and F2) is offered only where its entry can be taken.
    void visitShown(const ShownVisit &visit) override;
    // Defaults the bill dates to the visit's "Data:" (see defaultDates()).
    void tabShown(Showing showing) override;

    // A visit date or an issue date that is not a valid date becomes
    // `visitDate` (the visit's "Data:") or today, and the record is saved.
    // Nothing changes at the read-only level.
    void defaultDates(const QString &visitDate);
    // The visit's "Data:" as the tab "Ogólne" shows it now.
    void setVisitDate(const QString &date) { m_generalDate = date; }

    // Fills the buyer boxes; the printout names the patient by these first
    // name and surname, whatever is typed into their boxes afterwards.
    void setBuyer(const BillBuyer &buyer);
    BillBuyer buyer() const;

    bool isVatInvoice() const;
    // The bill as the tab shows it, for the printout.
    BillPrintout printout() const;
    // The print button.
    void print();

private:
    struct LineBoxes {
        QLineEdit *service = nullptr;
        QLineEdit *quantity = nullptr;
        QLineEdit *price = nullptr;
        QLineEdit *rate = nullptr;
        QLineEdit *value = nullptr;
    };

    void build();
    void bindBoxes();
    void connectLines();
    void setKeyboardOrder();
    void registerPriceList();
    void amountsChanged(int line);
    void recompute(int line);
    void recomputeTotals();
    void showLoadedAmounts();
    void recomputeAll();
    void priceLeft(int line);
    void rateLeft(int line);
    void insertFromPriceList(int line, const QString &service, const QString &price);
    void openPriceList(int line);
    bool eventFilter(QObject *watched, QEvent *event) override;

    Program &m_program;
    BoundForm &m_form;
    QList<LineBoxes> m_lines;
    QLineEdit *m_net = nullptr;
    QLineEdit *m_vat = nullptr;
    QLineEdit *m_gross = nullptr;
    QLineEdit *m_visitDate = nullptr;
    QLineEdit *m_issueDate = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_surname = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_city = nullptr;
    QLineEdit *m_healthFund = nullptr;
    QLineEdit *m_insuranceNumber = nullptr;
    QCheckBox *m_vatInvoice = nullptr;
    QCheckBox *m_simpleBill = nullptr;
    QToolButton *m_priceListButton = nullptr;
    QToolButton *m_printButton = nullptr;
    VisitPatient m_patient;
    QString m_generalDate;
};
