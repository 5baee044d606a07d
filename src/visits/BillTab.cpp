/*
 * Lays out the bill tab of a visit, keeps its line values and totals in step with the amounts
 * typed, and gathers the boxes into a printout. A change of quantity, price or rate goes through
 * amountsChanged, which recomputes the line and the totals through BillRules and only then reports
 * the change to the bound form for saving. Loading a record suppresses that path, and the amounts
 * are recomputed once when the form says it is loaded. Service names and prices can also come from
 * the price list, through a callback registered with the program's dictionary targets. Changes the
 * program makes to several boxes are grouped and saved once.
 */
#include "visits/BillTab.h"
#include "app/StandardIcons.h"

#include "app/Amount.h"
#include "app/BoundForm.h"
#include "app/Clock.h"
#include "app/DateBox.h"
#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "dictionaries/DictionaryOpeners.h"
#include "dictionaries/DictionaryTargets.h"
#include "visits/BillRules.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {

const char *const faceName = "MS Sans Serif";

QFont boxFont(double pointSize = 9.75, bool bold = false)
{
    QFont font(QString::fromLatin1(faceName));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// Typing stops at `limit` characters; a longer text put in by the program (a
// stored record, the price list) is shown and kept whole.
class TypedLengthLimit : public QValidator
{
public:
    TypedLengthLimit(int limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString &input, int &) const override
    {
        // Invalid makes the line edit refuse the typed character. QLineEdit does not validate text
        // given to setText, which is how longer texts get past the limit.
        return input.size() > m_limit ? Invalid : Acceptable;
    }

private:
    int m_limit;
};

constexpr int firstServiceLength = 50;

QLabel *caption(QWidget *parent, const QString &text, const QFont &font = boxFont())
{
    QLabel *label = FormBoxes::caption(parent, text);
    label->setFont(font);
    return label;
}

QString numbered(const char *field, int line)
{
    return QString::fromLatin1(field) + QString::number(line + 1);
}

} // namespace

BillTab::BillTab(Program &program, BoundForm &form, QWidget *parent)
    : VisitTab(parent), m_program(program), m_form(form)
{
    setObjectName(QStringLiteral("Rachunek"));
    // Every box and caption of the bill takes this font unless it sets its own.
    setFont(boxFont());
    // The order matters: build creates the boxes and names them, the binding uses those names, and
    // the steps after it need the boxes to exist.
    build();
    bindBoxes();
    connectLines();
    setKeyboardOrder();
    registerPriceList();
}

void BillTab::build()
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(8, 8, 8, 8);
    page->setSpacing(8);

    // The buyer, across the whole tab and the street on a row of its own, so
    // that a long Polish name or street shows whole.
    auto *buyerFrame = new QGroupBox(QStringLiteral("Nabywca"), this);
    auto *buyer = new QGridLayout(buyerFrame);
    buyer->setHorizontalSpacing(6);
    buyer->setVerticalSpacing(4);
    m_firstName = FormBoxes::lineBox(buyerFrame, QStringLiteral("NabywcaImie"));
    m_surname = FormBoxes::lineBox(buyerFrame, QStringLiteral("NabywcaNazwisko"));
    m_address = FormBoxes::lineBox(buyerFrame, QStringLiteral("NabywcaAdres"));
    m_city = FormBoxes::lineBox(buyerFrame, QStringLiteral("NabywcaMiasto"));
    m_healthFund = FormBoxes::lineBox(buyerFrame, QStringLiteral("NabywcaKasa"));
    m_insuranceNumber = FormBoxes::lineBox(buyerFrame, QStringLiteral("NabywcaNrUbezp"));
    // The caption stands in the given column and its box in the next one. The address at column 0
    // with a span of 3 therefore fills columns 1 to 3, the full width beside its caption.
    struct Placed {
        QString caption;
        QLineEdit *box;
        int row;
        int column;
        int span;
    };
    const QList<Placed> buyerBoxes{
        {QStringLiteral("Imię:"), m_firstName, 0, 0, 1},
        {QStringLiteral("Nazwisko:"), m_surname, 0, 2, 1},
        {QStringLiteral("Adres:"), m_address, 1, 0, 3},
        {QStringLiteral("Miejscowość:"), m_city, 2, 0, 1},
        {QStringLiteral("Kasa chorych:"), m_healthFund, 3, 0, 1},
        {QStringLiteral("Nr ub.:"), m_insuranceNumber, 3, 2, 1},
    };
    for (const Placed &placed : buyerBoxes) {
        buyer->addWidget(caption(buyerFrame, placed.caption), placed.row, placed.column);
        buyer->addWidget(placed.box, placed.row, placed.column + 1, 1, placed.span);
    }
    buyer->setColumnStretch(1, 1);
    buyer->setColumnStretch(3, 1);
    page->addWidget(buyerFrame);

    // The kind of the document, beside the print button.
    m_vatInvoice = new QCheckBox(QStringLiteral("Faktura VAT"), this);
    m_vatInvoice->setObjectName(QStringLiteral("FakturaVat"));
    m_simpleBill = new QCheckBox(QStringLiteral("Rachunek uproszczony"), this);
    m_simpleBill->setObjectName(QStringLiteral("RachunekUproszczony"));
    // Establishes the state that the links in connectLines keep up: exactly one of the two kinds
    // is checked.
    m_simpleBill->setChecked(true);

    // The eight lines.
    auto *lines = new QGridLayout;
    lines->setHorizontalSpacing(4);
    lines->setVerticalSpacing(2);
    const QStringList headings{QStringLiteral("Usługa:"), QStringLiteral("Ilość:"), QStringLiteral("Cena:"),
                               QStringLiteral("VAT:"), QStringLiteral("Wartość:")};
    for (int column = 0; column < headings.size(); ++column)
        lines->addWidget(caption(this, headings[column]), 0, column);
    for (int line = 0; line < BillRules::LineCount; ++line) {
        LineBoxes boxes;
        boxes.service = FormBoxes::lineBox(this, numbered("Poz", line));
        boxes.quantity = FormBoxes::lineBox(this, numbered("il", line), 60);
        boxes.price = FormBoxes::lineBox(this, numbered("Cena", line), 80);
        boxes.rate = FormBoxes::lineBox(this, numbered("vatpr", line), 50);
        boxes.value = FormBoxes::lineBox(this, numbered("Wart", line), 90);
        boxes.quantity->setAlignment(Qt::AlignRight);
        boxes.price->setAlignment(Qt::AlignRight);
        boxes.rate->setAlignment(Qt::AlignRight);
        boxes.value->setAlignment(Qt::AlignRight);
        const QList<QLineEdit *> row{boxes.service, boxes.quantity, boxes.price, boxes.rate, boxes.value};
        for (int column = 0; column < row.size(); ++column)
            lines->addWidget(row[column], line + 1, column);
        m_lines.append(boxes);
    }
    // Only the first service box limits typing. The validator is a child of the box and is deleted
    // with it.
    m_lines[0].service->setValidator(new TypedLengthLimit(firstServiceLength, m_lines[0].service));
    // The button serves the first line only; in the other lines the price list opens with F2 in
    // the service box.
    m_priceListButton = new QToolButton(this);
    m_priceListButton->setObjectName(QStringLiteral("dictionaryPoz1"));
    m_priceListButton->setText(QStringLiteral("…"));
    m_priceListButton->setToolTip(QStringLiteral("Cennik"));
    m_priceListButton->setFixedSize(20, 20);
    lines->addWidget(m_priceListButton, 1, 5);
    lines->setColumnStretch(0, 1);
    page->addLayout(lines);

    // Dates, totals, printing.
    auto *bottom = new QGridLayout;
    bottom->setHorizontalSpacing(6);
    bottom->setVerticalSpacing(4);
    m_visitDate = FormBoxes::dateBox(this, QStringLiteral("DataWizyty"));
    m_issueDate = FormBoxes::dateBox(this, QStringLiteral("DataWyst"));
    bottom->addWidget(caption(this, QStringLiteral("Data wizyty:")), 0, 0);
    bottom->addWidget(m_visitDate, 0, 1);
    bottom->addWidget(caption(this, QStringLiteral("Data wystawienia:")), 1, 0);
    bottom->addWidget(m_issueDate, 1, 1);

    const QFont totalFont = boxFont(9.75, true);
    const QFont grossFont = boxFont(12, true);
    m_net = FormBoxes::lineBox(this, QStringLiteral("Netto"), 110);
    m_vat = FormBoxes::lineBox(this, QStringLiteral("Vat"), 110);
    m_gross = FormBoxes::lineBox(this, QStringLiteral("Brutto"), 110);
    m_net->setFont(totalFont);
    m_vat->setFont(totalFont);
    m_gross->setFont(grossFont);
    for (QLineEdit *total : {m_net, m_vat, m_gross})
        total->setAlignment(Qt::AlignRight);
    bottom->setColumnStretch(2, 1);
    bottom->addWidget(caption(this, QStringLiteral("Netto:"), totalFont), 0, 3, Qt::AlignRight);
    bottom->addWidget(m_net, 0, 4);
    bottom->addWidget(caption(this, QStringLiteral("VAT:"), totalFont), 1, 3, Qt::AlignRight);
    bottom->addWidget(m_vat, 1, 4);
    bottom->addWidget(caption(this, QStringLiteral("Brutto:"), grossFont), 2, 3, Qt::AlignRight);
    bottom->addWidget(m_gross, 2, 4);

    m_printButton = new QToolButton(this);
    m_printButton->setObjectName(QStringLiteral("printBill"));
    m_printButton->setIcon(standardIcon(this, QStyle::SP_FileDialogDetailedView));
    m_printButton->setIconSize(QSize(24, 24));
    m_printButton->setToolTip(QStringLiteral("Drukuj rachunek"));
    auto *printing = new QHBoxLayout;
    printing->setSpacing(12);
    printing->addWidget(m_printButton);
    printing->addWidget(m_vatInvoice);
    printing->addWidget(m_simpleBill);
    printing->addStretch();
    bottom->addLayout(printing, 2, 0, 1, 3);
    page->addLayout(bottom);
    page->addStretch();
}

void BillTab::bindBoxes()
{
    using Saving = BoundForm::ChangeSaving;
    // The object names given in build are also what the form binds the boxes under, so renaming a
    // box changes its binding. The buyer's boxes and the two kinds of document are not bound here.
    for (const LineBoxes &boxes : std::as_const(m_lines)) {
        m_form.bind(boxes.service, boxes.service->objectName());
        // A changed amount saves once its line value and the totals follow it.
        m_form.bind(boxes.quantity, boxes.quantity->objectName(), Saving::ByOwner);
        m_form.bind(boxes.price, boxes.price->objectName(), Saving::ByOwner);
        m_form.bind(boxes.rate, boxes.rate->objectName(), Saving::ByOwner);
        // Line values and totals are results of the other boxes and are bound as computed, not as
        // boxes the user fills.
        m_form.bindComputed(boxes.value, boxes.value->objectName());
    }
    m_form.bindComputed(m_net, m_net->objectName());
    m_form.bindComputed(m_vat, m_vat->objectName());
    m_form.bindComputed(m_gross, m_gross->objectName());
    m_form.bind(m_visitDate, m_visitDate->objectName());
    m_form.bind(m_issueDate, m_issueDate->objectName());
}

void BillTab::connectLines()
{
    for (int line = 0; line < m_lines.size(); ++line) {
        const LineBoxes &boxes = m_lines[line];
        // textChanged fires for setText as well as for typing, so a price put in by the program
        // takes the same path as a typed one. The lambda keeps the line number, not the loop's
        // reference to the boxes.
        for (QLineEdit *amount : {boxes.quantity, boxes.price, boxes.rate})
            connect(amount, &QLineEdit::textChanged, this, [this, line] { amountsChanged(line); });
        // The quantity box needs no filter: nothing is checked or rewritten when it is left.
        boxes.service->installEventFilter(this);
        boxes.price->installEventFilter(this);
        boxes.rate->installEventFilter(this);
    }
    connect(&m_form, &BoundForm::loaded, this, &BillTab::showLoadedAmounts);
    // The two boxes exclude each other, and clearing one checks the other. The mutual links end by
    // themselves, because toggled fires only on a real change: checking the first clears the
    // second, whose signal then asks the first for the state it already has.
    connect(m_vatInvoice, &QCheckBox::toggled, m_simpleBill, [this](bool on) { m_simpleBill->setChecked(!on); });
    connect(m_simpleBill, &QCheckBox::toggled, m_vatInvoice, [this](bool on) { m_vatInvoice->setChecked(!on); });
    connect(m_priceListButton, &QToolButton::clicked, this,
            [this] { openPriceList(0); });
    connect(m_printButton, &QToolButton::clicked, this, &BillTab::print);
}

void BillTab::setKeyboardOrder()
{
    // The keyboard goes through the bill lines first, then totals and dates, and reaches the buyer
    // only afterwards, although the buyer stands at the top of the tab. The price list button is
    // left out of this chain.
    QList<QWidget *> order;
    for (const LineBoxes &boxes : std::as_const(m_lines))
        order << boxes.service << boxes.quantity << boxes.price << boxes.rate << boxes.value;
    order << m_net << m_vat << m_gross << m_visitDate << m_issueDate << m_firstName << m_surname << m_address
          << m_city << m_healthFund << m_insuranceNumber << m_vatInvoice << m_simpleBill << m_printButton;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void BillTab::registerPriceList()
{
    m_program.window<DictionaryTargets>().registerTarget(
        DictionaryTargets::billLine(),
        [this](const DictionaryEntry &entry) {
            // The line is read from the program when an entry is chosen, not when the target is
            // registered, so one registration serves all the lines.
            insertFromPriceList(m_program.DictionaryBillLine, entry.haslo, entry.cena);
        },
        DictionaryTargets::Writes::Record, {}, this);
}

void BillTab::insertFromPriceList(int line, const QString &service, const QString &price)
{
    // The line number comes from state shared through the program, so it is checked against the
    // lines here before it is used as an index.
    if (line < 0 || line >= m_lines.size() || !m_form.mayEdit())
        return;
    // Both boxes are filled before the single save, so that no record is written with the new
    // service beside the old price.
    m_form.withoutSaving([&] {
        m_lines[line].service->setText(service);
        m_lines[line].price->setText(Amount::shown(price));
    });
    // A save the store refuses is told and kept pending by the form.
    m_form.save();
}

void BillTab::amountsChanged(int line)
{
    // While a record loads, the boxes fill one after another and a line would be computed from a
    // mix of two records. showLoadedAmounts does the work once loading is over.
    if (m_form.isLoading())
        return;
    // The value and the totals must be in their boxes before changeMade, because the amounts are
    // bound to save only on this call; the other way round, the old sums could be saved with the
    // new amount.
    recompute(line);
    recomputeTotals();
    m_form.changeMade();
}

void BillTab::recompute(int line)
{
    const LineBoxes &boxes = m_lines[line];
    // A line with an amount that is no number gets an empty value, which replaces the one shown
    // before.
    boxes.value->setText(BillRules::lineValue({boxes.quantity->text(), boxes.price->text(), boxes.rate->text()}));
}

void BillTab::recomputeTotals()
{
    // The totals start from the typed amounts, not from the value boxes, so they do not depend on
    // those boxes being up to date.
    QList<BillLineInput> inputs;
    for (const LineBoxes &boxes : std::as_const(m_lines))
        inputs.append({boxes.quantity->text(), boxes.price->text(), boxes.rate->text()});
    const BillTotals totals = BillRules::totals(inputs);
    m_net->setText(totals.net);
    m_vat->setText(totals.vat);
    m_gross->setText(totals.gross);
}

void BillTab::showLoadedAmounts()
{
    // A price stored with the other separator (by a workstation of another
    // locale) is shown as money is; it is written only with a change of the user's.
    m_form.withoutSaving([this] {
        for (const LineBoxes &boxes : std::as_const(m_lines))
            boxes.price->setText(Amount::shown(boxes.price->text()));
    });
    // Needed even after the prices are set: setText with an unchanged text sends no textChanged,
    // so most lines may not have been recomputed.
    recomputeAll();
}

void BillTab::recomputeAll()
{
    for (int line = 0; line < m_lines.size(); ++line)
        recompute(line);
    recomputeTotals();
}

void BillTab::priceLeft(int line)
{
    QLineEdit *price = m_lines[line].price;
    // A number takes its two-decimal form, so "12,5" becomes "12,50" where the comma is the
    // decimal separator, and text that is no number is emptied.
    const QString left = BillRules::leftPrice(price->text());
    if (left == price->text() || !m_form.mayEdit())
        return;
    // Sends textChanged, so the line, the totals and the saving follow through amountsChanged.
    price->setText(left);
}

void BillTab::rateLeft(int line)
{
    // The line stays as typed, out of the totals, and the user learns why.
    const QString refusal = BillRules::rateRefusal(m_lines[line].rate->text());
    if (!refusal.isEmpty() && m_form.mayEdit())
        m_program.dialogs().message(refusal);
}

bool BillTab::eventFilter(QObject *watched, QEvent *event)
{
    // Finds the line by comparing the watched box with those of each line. F2 is consumed here,
    // while a FocusOut is passed on, so that the box still handles the loss of focus itself. Qt
    // also sends FocusOut when the window stops being the active one, so the checks on leaving run
    // then too.
    for (int line = 0; line < m_lines.size(); ++line) {
        const LineBoxes &boxes = m_lines[line];
        if (watched == boxes.service && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
            openPriceList(line);
            return true;
        }
        if (watched == boxes.price && event->type() == QEvent::FocusOut)
            priceLeft(line);
        if (watched == boxes.rate && event->type() == QEvent::FocusOut)
            rateLeft(line);
    }
    return VisitTab::eventFilter(watched, event);
}

void BillTab::tabShown(Showing)
{
    // The dates are filled in when the tab is shown, with the general date of the visit as the
    // default visit date.
    defaultDates(m_generalDate);
}

void BillTab::defaultDates(const QString &visitDate)
{
    if (!m_form.mayEdit())
        return;
    const QDate today = m_program.clock().today();
    // Only a text that is not a valid date is replaced, so a date the user has entered stays. Both
    // boxes are judged before either is changed.
    const bool setVisitDate = !ShortDate::isValid(m_visitDate->text(), today);
    const bool setIssueDate = !ShortDate::isValid(m_issueDate->text(), today);
    // With both dates in place nothing is saved, so merely looking at the tab does not write the
    // record.
    if (!setVisitDate && !setIssueDate)
        return;
    m_form.withoutSaving([&] {
        if (setVisitDate)
            m_visitDate->setText(visitDate);
        if (setIssueDate)
            m_issueDate->setText(ShortDate::format(today));
    });
    m_form.save();
}

void BillTab::setBuyer(const BillBuyer &buyer)
{
    // The surname comes first here, while buyer() lists the first name first. Both initializers go
    // by position and hold plain texts, so a swapped pair would still compile. printout() takes
    // the patient from m_patient, not from the name boxes.
    m_patient = {buyer.surname, buyer.firstName};
    const QList<std::pair<QLineEdit *, QString>> boxes{
        {m_firstName, buyer.firstName}, {m_surname, buyer.surname},       {m_address, buyer.address},
        {m_city, buyer.city},           {m_healthFund, buyer.healthFund}, {m_insuranceNumber, buyer.insuranceNumber},
    };
    for (const auto &[box, text] : boxes) {
        box->setText(text);
        // A text longer than its box shows from its start, as it is read.
        box->setCursorPosition(0);
    }
}

BillBuyer BillTab::buyer() const
{
    // Reads the boxes, so the result includes what the user has changed since setBuyer.
    return {m_firstName->text(), m_surname->text(),    m_address->text(),
            m_city->text(),      m_healthFund->text(), m_insuranceNumber->text()};
}

bool BillTab::isVatInvoice() const
{
    return m_vatInvoice->isChecked();
}

void BillTab::visitShown(const ShownVisit &visit)
{
    VisitTab::visitShown(visit);
    // openPriceList also looks at this button's state, so disabling it for a reader closes the F2
    // way too.
    m_priceListButton->setEnabled(!visit.reader);
}

void BillTab::openPriceList(int line)
{
    if (m_form.mayEdit() && m_priceListButton->isEnabled())
        DictionaryOpeners::openPriceList(m_program, line);
}

void BillTab::windowLoaded()
{
    // Unchecks the VAT invoice through the link between the two boxes. If the simple bill is
    // checked already, no signal is sent and none is needed.
    m_simpleBill->setChecked(true);
}

BillPrintout BillTab::printout() const
{
    BillPrintout bill;
    bill.vatInvoice = isVatInvoice();
    bill.patient = m_patient;
    bill.address = m_address->text();
    bill.city = m_city->text();
    bill.healthFund = m_healthFund->text();
    bill.insuranceNumber = m_insuranceNumber->text();
    bill.visitDate = m_visitDate->text();
    // Takes the texts exactly as shown, with all the lines in order and blank ones included, so
    // the printout repeats the values and totals on the screen instead of computing them again.
    for (const LineBoxes &boxes : m_lines) {
        bill.lines.append(
            {boxes.service->text(), boxes.quantity->text(), boxes.price->text(), boxes.rate->text(), boxes.value->text()});
    }
    bill.net = m_net->text();
    bill.vat = m_vat->text();
    bill.gross = m_gross->text();
    return bill;
}

void BillTab::print()
{
    VisitPrintouts::printBill(m_program, printout(), font());
}
