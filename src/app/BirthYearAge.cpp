/*
 * Reacts to edits of a year box by writing the computed age quietly, then asking the form for one
 * save covering both.
 */
#include "app/BirthYearAge.h"

#include "app/BirthAge.h"
#include "app/BoundForm.h"
#include "app/Clock.h"

#include <QLineEdit>

BirthYearAge::BirthYearAge(BoundForm &form, QLineEdit *year, const QString &yearField, QLineEdit *age,
                           const Clock &clock)
    : QObject(&form), m_form(form), m_year(year), m_age(age), m_clock(clock)
{
    m_form.bind(year, yearField, BoundForm::ChangeSaving::ByOwner);
    if (!age)
        throw BindError(yearField, QStringLiteral("no age box beside the year"));
    // Connected after bind(), so the form's own handler has already marked the year changed when
    // yearChanged() calls changeMade().
    connect(year, &QLineEdit::textChanged, this, &BirthYearAge::yearChanged);
}

void BirthYearAge::showAge()
{
    const std::optional<QString> age = BirthAge::ageText(m_year->text(), m_clock.today().year());
    if (age)
        m_form.withoutSaving([&] { m_age->setText(*age); });
}

void BirthYearAge::yearChanged()
{
    if (m_form.isLoading())
        return;
    showAge();
    m_form.changeMade();
}
