// What the visit window publishes to the other windows: the visit it shows.
// The boxes are found by their field names, whichever tab holds them.
#include "visits/Wizyta.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

QString shownText(const QObject &window, const QString &field)
{
    const auto *box = window.findChild<QLineEdit *>(field);
    return box ? box->text() : QString();
}

} // namespace

CurrentVisit Wizyta::currentVisit() const
{
    CurrentVisit visit;
    visit.id = m_shownVisitId;
    visit.patientId = m_patientId;
    visit.date = shownText(*this, QStringLiteral("data"));
    visit.sickLeaveFrom = shownText(*this, QStringLiteral("ZwolnienieOd"));
    visit.sickLeaveTo = shownText(*this, QStringLiteral("ZwolnienieDo"));
    visit.nextDate = shownText(*this, QStringLiteral("NastBad"));
    visit.nextTime = shownText(*this, QStringLiteral("NastBadG"));
    const auto *reminder = findChild<QCheckBox *>(QStringLiteral("Monit"));
    visit.reminder = reminder && reminder->isChecked();
    return visit;
}
