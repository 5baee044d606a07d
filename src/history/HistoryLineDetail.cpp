/*
 * Shows one history line in a dialog: the facts in a form at the top, the texts before and after
 * beneath them, and a close button. The constructor does all the work and copies the texts into
 * widgets, so the line and the panes need not outlive the call.
 */
#include "history/HistoryLineDetail.h"

#include "history/HistoryText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPlainTextEdit *pane(const QString &name, const QString &text, QWidget *parent)
{
    // A plain text box shows markup in a value as the characters it is made of.
    auto *box = new QPlainTextEdit(text, parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return box;
}

} // namespace

HistoryLineDetail::HistoryLineDetail(const HistoryLine &row, const QString &patientName, const LineDetail::Panes &panes,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HistoryLineDetail"));
    setWindowTitle(QStringLiteral("Pozycja historii nr ") + QString::number(row.id));
    // Closing deletes the dialog, so it must be created with new and its pointer not used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *facts = new QFormLayout;
    // A fact without a value gets no row at all, which keeps the form short.
    const auto fact = [&](const QString &label, const QString &value) {
        if (value.isEmpty())
            return;
        auto *shown = new QLabel(value, this);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        facts->addRow(label + QLatin1Char(':'), shown);
    };
    fact(QStringLiteral("Czas"), row.timeLocal + QStringLiteral("  (UTC ") + row.timeUtc + QLatin1Char(')'));
    fact(QStringLiteral("Użytkownik"), row.user);
    fact(QStringLiteral("Stanowisko"), row.workstation);
    fact(QStringLiteral("Zdarzenie"), row.event);
    fact(QStringLiteral("Tabela"), row.table);
    fact(QStringLiteral("Klucz"), row.key);
    fact(QStringLiteral("Pacjent"), HistoryText::patientText(row.patient, patientName));
    // For a replaced file, `field` is labelled as a file instead of a field.
    fact(LineDetail::isFileReplacement(row) ? QStringLiteral("Plik") : QStringLiteral("Pole"), row.field);

    auto *sides = new QGridLayout;
    sides->addWidget(new QLabel(panes.before.title, this), 0, 0);
    sides->addWidget(new QLabel(panes.after.title, this), 0, 1);
    sides->addWidget(pane(QStringLiteral("Przed"), panes.before.text, this), 1, 0);
    sides->addWidget(pane(QStringLiteral("Po"), panes.after.text, this), 1, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zamknij"));
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(facts);
    // The stretch gives the extra height to the two texts.
    layout->addLayout(sides, 1);
    layout->addWidget(buttons);
    resize(900, 560);
}
