/*
 * Edits the practice's details in a dialog with one text box per entry of PracticeDetails::keys().
 * The constructor gives each box its settings key as object name, and open() and save() read the
 * key back from there, so the boxes in m_boxes are the only link between screen and settings.
 * open() fills them for an administrator, and save() trims them, has PracticeDetails check them
 * and stores them through storeSettings.
 */
#include "settings/DaneGabinetu.h"

#include "app/Dialogs.h"
#include "app/FormBoxes.h"
#include "app/PracticeDetails.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "settings/SettingsChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DaneGabinetu::DaneGabinetu(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_program(program)
{
    setObjectName(QStringLiteral("DaneGabinetu"));
    setWindowTitle(QStringLiteral("Dane gabinetu"));
    const QStringList captions = {QStringLiteral("Nazwa (1. wiersz):"), QStringLiteral("Nazwa (2. wiersz):"),
                                  QStringLiteral("Nazwa (3. wiersz):"), QStringLiteral("Adres:"),
                                  QStringLiteral("Kod pocztowy:"),      QStringLiteral("Miasto:"),
                                  QStringLiteral("NIP:")};
    auto *fields = new QFormLayout;
    // Captions are matched to keys by position, so a key added or moved in PracticeDetails::keys()
    // needs the same change in the caption list.
    for (qsizetype i = 0; i < PracticeDetails::keys().size(); ++i) {
        auto *line = new QLineEdit(this);
        line->setObjectName(PracticeDetails::keys().at(i));
        line->setMinimumWidth(i < 4 ? 420 : 160);
        fields->addRow(captions.at(i), line);
        m_boxes << line;
    }
    // box() returns null for an unknown key, so "Kod" and "NIP" have to stay in
    // PracticeDetails::keys().
    box(QStringLiteral("Kod"))->setMaximumWidth(160);
    box(QStringLiteral("NIP"))->setMaximumWidth(160);

    FormBoxes::ButtonRow buttons(this);
    connect(buttons.addDefault(QStringLiteral("Zapisz")), &QPushButton::clicked, this, &DaneGabinetu::save);
    connect(buttons.addCancel(), &QPushButton::clicked, this, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(buttons.layout());
}

QLineEdit *DaneGabinetu::box(const QString &key) const
{
    const qsizetype at = PracticeDetails::keys().indexOf(key);
    return at < 0 ? nullptr : m_boxes.at(at);
}

void DaneGabinetu::open()
{
    if (!m_program.isAdministrator())
        return;
    // Filling only a hidden window keeps text that is typed but not yet saved.
    if (!isVisible()) {
        for (QLineEdit *line : std::as_const(m_boxes))
            line->setText(m_program.settings.value(line->objectName()));
        show();
        centreOnScreen(this);
    }
    raise();
    activateWindow();
    m_boxes.first()->setFocus();
}

void DaneGabinetu::save()
{
    QList<std::pair<QString, QString>> values;
    for (QLineEdit *line : std::as_const(m_boxes))
        values.append({line->objectName(), line->text().trimmed()});
    // The check sees the trimmed values, the same ones that are stored; a non-empty answer is the
    // message to show, and nothing is stored.
    const QString problem = PracticeDetails::problem(values);
    if (!problem.isEmpty()) {
        m_program.dialogs().message(problem);
        return;
    }
    if (storeSettings(m_program, values))
        close();
}
