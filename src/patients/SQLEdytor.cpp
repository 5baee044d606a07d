/*
 * Builds a search window with one text box per field and runs the search on a card. A single table
 * drives both the form and the query: the constructor makes the boxes in table order, and
 * criteria() pairs each box with its field by index. showFor() sets the card and opens the window;
 * search() then joins the filled boxes into one criterion, passes it to CriteriaSearch and raises
 * the card's window.
 */
#include "patients/SQLEdytor.h"

#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "app/PatientSearch.h"
#include "store/Criterion.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

struct SearchBox {
    QString label;
    QString field;
};

// To add a searched field, add a row here; the constructor and criteria() both follow the table.
const QList<SearchBox> &searchBoxes()
{
    static const QList<SearchBox> boxes = {
        {QStringLiteral("Nazwisko:"), QStringLiteral("Nazwisko")},
        {QStringLiteral("Imię:"), QStringLiteral("Imie")},
        {QStringLiteral("Nr kartoteki:"), QStringLiteral("NrKart")},
        {QStringLiteral("Miejscowość:"), QStringLiteral("Miasto")},
        {QStringLiteral("Województwo:"), QStringLiteral("Woj")},
        {QStringLiteral("Kasa chorych:"), QStringLiteral("Kasa")},
        {QStringLiteral("Nr ubezp.:"), QStringLiteral("NrUbezp")},
        {QStringLiteral("Zawód:"), QStringLiteral("Zawod")},
        {QStringLiteral("Wykształcenie:"), QStringLiteral("Wyksz")},
        {QStringLiteral("Rozpoznanie:"), QStringLiteral("rozp")},
        {QStringLiteral("Przebyte choroby:"), QStringLiteral("choroby")},
    };
    return boxes;
}

} // namespace

SQLEdytor::SQLEdytor(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_program(program),
      m_or(new QCheckBox(QStringLiteral("lub"), this)), m_and(new QCheckBox(QStringLiteral("i"), this))
{
    setObjectName(QStringLiteral("SQLEdytor"));
    setWindowTitle(QStringLiteral("Zaawansowane wyszukiwanie"));

    auto *form = new QFormLayout;
    for (const SearchBox &box : searchBoxes()) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(box.field);
        form->addRow(box.label, edit);
        m_boxes.append(edit);
    }

    m_or->setObjectName(QStringLiteral("lub"));
    m_and->setObjectName(QStringLiteral("i"));
    // The pair must start with exactly one box ticked, since the handlers below keep the two
    // opposite from then on.
    m_or->setChecked(true);
    // Clicking either sets the other to the opposite state.
    connect(m_or, &QCheckBox::clicked, this, [this](bool checked) { m_and->setChecked(!checked); });
    // setChecked() does not emit clicked, so the two handlers cannot set each other off.
    connect(m_and, &QCheckBox::clicked, this, [this](bool checked) { m_or->setChecked(!checked); });

    auto *searchButton = new QPushButton(QStringLiteral("Szukaj"), this);
    searchButton->setObjectName(QStringLiteral("Szukaj"));
    connect(searchButton, &QPushButton::clicked, this, &SQLEdytor::search);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_or);
    bottom->addWidget(m_and);
    bottom->addStretch();
    bottom->addWidget(searchButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bottom);
    // Comes after the layouts are in place, because the size hint is computed from them. The width
    // is at least 360: a hint of 300 by 400 gives 360 by 400.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

Criterion SQLEdytor::criteria() const
{
    // Reading one box is enough, as the other holds the opposite state.
    const bool all = m_and->isChecked();
    Criterion criteria;
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QString text = m_boxes[i]->text();
        // The text is not trimmed, so a box holding a single space counts as filled and is
        // searched for.
        if (text.isEmpty())
            continue;
        const Criterion one = Criterion::contains(searchBoxes()[i].field, text);
        criteria = all ? criteria.andAlso(one) : criteria.orElse(one);
    }
    return criteria;
}

void SQLEdytor::search()
{
    const Criterion wanted = criteria();
    // With every box empty there is nothing to look for: the card stays put.
    if (!m_target || wanted.isEmpty())
        return;
    CriteriaSearch(m_program, *m_target, wanted);
    if (QWidget *card = m_target->cardWindow()) {
        card->raise();
        card->activateWindow();
    }
}

// The pointer is kept but not owned, so the card must outlive its use here or be replaced through
// setTarget().
void SQLEdytor::showFor(PatientSearchTarget *card)
{
    setTarget(card);
    show();
    raise();
    activateWindow();
}

void SQLEdytor::showEvent(QShowEvent *event)
{
    // Centring on the first showing alone leaves the window where the user moved it when it is
    // opened again.
    if (!m_centred) {
        centreOnScreen(this);
        m_centred = true;
    }
    QWidget::showEvent(event);
}
