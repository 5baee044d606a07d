#include "settings/Stopka.h"

#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "settings/SettingsChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

    auto *save = new QPushButton(QStringLiteral("Zapisz"), this);
    save->setObjectName(QStringLiteral("Zapisz"));
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("Anuluj"));
    connect(save, &QPushButton::clicked, this, &Stopka::save);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void Stopka::open()
{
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
    if (storeSettings(m_program, {{QStringLiteral("Stopka1"), m_first->text()},
                                  {QStringLiteral("Stopka2"), m_second->text()}}))
        close();
}
