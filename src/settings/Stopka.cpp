/*
 * Edits the two footer lines in a small dialog. open() copies "Stopka1" and "Stopka2" from the
 * settings into the boxes, and save() hands both back to storeSettings; until then typing changes
 * nothing outside the window.
 */
#include "settings/Stopka.h"

#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "settings/SettingsChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Both boxes are created with the window as parent, so Qt deletes them with it.
Stopka::Stopka(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_program(program),
      m_first(new QLineEdit(this)), m_second(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Stopka"));
    setWindowTitle(QStringLiteral("Stopka"));
    m_first->setObjectName(QStringLiteral("Text1"));
    m_second->setObjectName(QStringLiteral("Text2"));
    m_first->setMinimumWidth(520);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("1. Wiersz:"), m_first);
    fields->addRow(QStringLiteral("2. Wiersz:"), m_second);

    FormBoxes::ButtonRow buttons(this);
    connect(buttons.addSave(), &QPushButton::clicked, this, &Stopka::save);
    connect(buttons.addCancel(), &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(buttons.layout());
}

void Stopka::open()
{
    // A window already on screen is not refilled, since that would overwrite lines being edited.
    if (!isVisible()) {
        m_first->setText(m_program.settings.value(QStringLiteral("Stopka1")));
        m_second->setText(m_program.settings.value(QStringLiteral("Stopka2")));
        show();
        centreOnScreen(this);
    }
    raise();
    activateWindow();
}

void Stopka::save()
{
    // Both lines go in one call, so a failed write restores both. The text is stored as typed,
    // with its outer blanks, and the window closes only after a successful write.
    if (storeSettings(m_program, {{QStringLiteral("Stopka1"), m_first->text()},
                                  {QStringLiteral("Stopka2"), m_second->text()}}))
        close();
}
