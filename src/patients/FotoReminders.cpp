// The card's links to the reminders and to its own printout.
#include "patients/Foto.h"

#include "app/Program.h"
#include "patients/DrukOpisu.h"

#include <QCheckBox>
#include <QTimer>

void Foto::connectOccasionBoxes()
{
    const QList<std::pair<QString, Occasion>> boxes{
        {QStringLiteral("NowyRok"), Occasion::NewYear},
        {QStringLiteral("Wielkanoc"), Occasion::Easter},
        {QStringLiteral("BozeNar"), Occasion::Christmas},
        {QStringLiteral("Urodziny"), Occasion::Birthday},
    };
    for (const auto &[name, occasion] : boxes) {
        auto *box = findChild<QCheckBox *>(name);
        // A box cleared by the click opens nothing.
        // A named copy: a structured binding cannot be captured before clang 16.
        const Occasion opened = occasion;
        connect(box, &QCheckBox::clicked, this, [this, opened](bool checked) {
            if (checked)
                m_program.openers().occasionLetter(opened);
        });
    }
}

void Foto::scanRemindersOnActivation()
{
    if (m_program.ReminderFound || m_scanning)
        return;
    // After the activation has been handled: the scan's questions take the focus.
    QTimer::singleShot(0, this, [this] {
        if (m_program.ReminderFound || m_scanning || !isVisible())
            return;
        m_scanning = true;
        m_program.openers().printDueReminders(font(), false);
        m_scanning = false;
    });
}

void Foto::openCardPrintout()
{
    m_program.window<DrukOpisu>().open();
}
