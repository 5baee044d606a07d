/*
 * Asks for one of three levels of detail and prints the patient on the Foto card at that level.
 * The check boxes work as a single choice: a click on one clears the others, and open() starts
 * again from the middle one each time. levelBox() uses the number of a Level as an index into
 * m_levels, so the boxes must be created in the order of that enum.
 */
#include "patients/DrukOpisu.h"

#include "app/FormBoxes.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "patients/Foto.h"
#include "printing/PrintLayout.h"
#include "printing/PrinterSurface.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using PatientPrintout::Level;

// With the card as parent the dialog stays above it and is deleted along with it.
DrukOpisu::DrukOpisu(Program &program)
    : QDialog(&program.window<Foto>(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_program(program)
{
    setObjectName(QStringLiteral("DrukOpisu"));
    setWindowTitle(QStringLiteral("Druk informacji o pacjencie"));
    auto *layout = new QVBoxLayout(this);
    const QList<std::pair<QString, QString>> levels{
        {QStringLiteral("Pełny"), QStringLiteral("Pelny")},
        {QStringLiteral("Średni"), QStringLiteral("Sredni")},
        {QStringLiteral("Podstawowy"), QStringLiteral("Podstawowy")},
    };
    for (const auto &[caption, name] : levels) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(name);
        layout->addWidget(box);
        m_levels << box;
        // clicked comes from the user only, not from setChecked(), so clearing the other boxes
        // does not call levelClicked() again.
        connect(box, &QCheckBox::clicked, this, [this, box] { levelClicked(box); });
    }
    FormBoxes::ButtonRow buttons(this, FormBoxes::ButtonRow::Place::Spread);
    m_print = buttons.add(QStringLiteral("Drukuj"));
    m_cancel = buttons.addCancel();
    layout->addLayout(buttons.layout());
    connect(m_print, &QPushButton::clicked, this, &DrukOpisu::print);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Wide enough for the whole caption in a title bar, whose font is often larger.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 3 / 2 + 80);
}

QCheckBox *DrukOpisu::levelBox(Level level) const
{
    return m_levels.at(int(level));
}

void DrukOpisu::open()
{
    for (QCheckBox *box : m_levels)
        box->setChecked(box == levelBox(Level::Medium));
    adjustSize();
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
}

// The clicked box keeps the state the click gave it. A second click on a checked box therefore
// leaves none checked, and print() then closes the window without printing.
void DrukOpisu::levelClicked(QCheckBox *clicked)
{
    for (QCheckBox *box : m_levels)
        if (box != clicked)
            box->setChecked(false);
}

void DrukOpisu::print()
{
    for (Level level : {Level::Full, Level::Medium, Level::Basic}) {
        if (!levelBox(level)->isChecked())
            continue;
        const Foto &card = m_program.window<Foto>();
        const qint64 patient = card.currentPatient().id;
        const std::unique_ptr<PrinterSurface> printer = m_program.openPrinter(
            {QStringLiteral("Informacja o pacjencie (%1)").arg(levelBox(level)->text()), patient,
             QStringLiteral("Pacjenci"), QString::number(patient)});
        // Declared after the printer it draws on, so it is destroyed first when the two leave the
        // scope.
        PrintLayout layout(*printer, m_program.settings, m_program.dialogs(), m_program.clock());
        PatientPrintout::draw(layout, PatientPrintout::readCard(card),
                              m_program.settings.value(PatientPrintout::settingKey(level)), card.font());
        // One printout at most, even if more than one box were checked from code.
        break;
    }
    accept();
}
