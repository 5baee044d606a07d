/*
 * Lets the user type a day, month and year in a window that does not block, and reports the result
 * with dayChosen. openFor() fills the boxes from the caller's date label and shows the window;
 * Enter in a box and the OK button both lead to accept(). There DateBoxes::chosenDay() turns the
 * three texts and the program clock's today into a date, or into nothing, which keeps the window
 * open.
 */
#include "appointments/UstDat.h"

#include "app/Clock.h"
#include "app/Program.h"
#include "app/Twips.h"
#include "app/WindowPlacement.h"
#include "appointments/DaySlots.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QFont dialogFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    return font;
}

} // namespace

UstDat::UstDat(Program &program)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_program(program)
{
    setObjectName(QStringLiteral("UstDat"));
    setWindowTitle(QStringLiteral("Ustawianie daty"));
    setFont(dialogFont());

    auto *layout = new QGridLayout(this);
    layout->setHorizontalSpacing(4);
    layout->setContentsMargins(8, 6, 8, 6);
    auto *prompt = new QLabel(QStringLiteral("Podaj nową datę"), this);
    layout->addWidget(prompt, 0, 0, 1, 6);
    // Puts the label in the given column and its box in the next: day takes columns 0 and 1, month
    // 2 and 3, year 4 and 5. Column 4 therefore marks the year, whose box is wider.
    const auto box = [this, layout](const QString &caption, const QString &name, int column) {
        auto *label = new QLabel(caption, this);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMaxLength(4);
        edit->setFixedWidth(column == 4 ? 46 : 32);
        label->setBuddy(edit);
        layout->addWidget(label, 1, column);
        layout->addWidget(edit, 1, column + 1);
        connect(edit, &QLineEdit::returnPressed, this, &UstDat::accept);
        return edit;
    };
    m_day = box(QStringLiteral("Dzien:"), QStringLiteral("dayBox"), 0);
    m_month = box(QStringLiteral("Miesiąc:"), QStringLiteral("monthBox"), 2);
    m_year = box(QStringLiteral("Rok:"), QStringLiteral("yearBox"), 4);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &UstDat::accept);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    layout->setColumnStretch(5, 1);
    layout->addWidget(ok, 0, 6);
    layout->addWidget(cancel, 1, 6);

    setFixedSize(twipsToPixels(5295, 1500));
}

void UstDat::openFor(const QString &dateLabel)
{
    // value() gives an empty string past the end of the list, so a missing part leaves its box
    // blank instead of reading out of range.
    const QStringList parts = DateBoxes::prefill(dateLabel);
    m_day->setText(parts.value(0));
    m_month->setText(parts.value(1));
    m_year->setText(parts.value(2));
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
    m_day->setFocus();
    m_day->selectAll();
}

void UstDat::accept()
{
    const std::optional<QDate> day
        = DateBoxes::chosenDay(m_day->text(), m_month->text(), m_year->text(), m_program.clock().today());
    if (!day)
        return;
    // Closed before the signal, so a directly connected slot runs with this window already hidden.
    close();
    emit dayChosen(*day);
}
