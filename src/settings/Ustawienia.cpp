/*
 * Edits three general settings in one dialog: the voivodeship, the reminder lead time and the font
 * for printouts. open() loads them into the fields, and save() stores them together once the lead
 * time has passed LeadTime::parse. While the user types, eventFilter screens the keys of the
 * lead-time field through LeadTime::acceptsKey. The font can be typed or picked with chooseFont(),
 * which only changes the field, so it too waits for save().
 */
#include "settings/Ustawienia.h"
#include "app/FormBoxes.h"
#include "app/StandardIcons.h"

#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/WindowPlacement.h"
#include "app/Voivodeship.h"
#include "settings/LeadTime.h"
#include "settings/SettingsChange.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The three keys are shared by open() and save(), so a value is read from and written to the same
// place.
const QString voivodeshipKey = QStringLiteral("WojStart");
const QString leadTimeKey = QStringLiteral("CzasMon");
const QString fontKey = QStringLiteral("DrukFon");
const QString wrongValue = QStringLiteral("Zła wartość");
} // namespace

Ustawienia::Ustawienia(Program &program, QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_program(program), m_voivodeship(new QComboBox(this)),
      m_leadTime(new QLineEdit(this)), m_font(new QLineEdit(this)), m_fontButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("Ustawienia"));
    setWindowTitle(QStringLiteral("Ustawienia"));
    m_voivodeship->setObjectName(QStringLiteral("Combo1"));
    m_voivodeship->setEditable(true);
    // The box is editable, so a name outside the list can be entered; NoInsert keeps Enter from
    // adding it to the list.
    m_voivodeship->setInsertPolicy(QComboBox::NoInsert);
    m_voivodeship->addItems(Voivodeship::names());
    m_voivodeship->setMaxVisibleItems(16);
    m_leadTime->setObjectName(QStringLiteral("Text1"));
    m_leadTime->setMaximumWidth(60);
    // Routes the field's events through eventFilter() before the field sees them; without it no
    // key would be checked.
    m_leadTime->installEventFilter(this);
    m_font->setObjectName(QStringLiteral("Text2"));
    m_fontButton->setObjectName(QStringLiteral("fontButton"));
    m_fontButton->setIcon(standardIcon(this, QStyle::SP_FileDialogContentsView));
    m_fontButton->setToolTip(QStringLiteral("Wybierz czcionkę"));

    auto *leadTime = new QHBoxLayout;
    leadTime->addWidget(m_leadTime);
    leadTime->addWidget(new QLabel(QStringLiteral("przed terminem"), this));
    leadTime->addStretch();
    auto *font = new QHBoxLayout;
    font->addWidget(m_font, 1);
    font->addWidget(m_fontButton);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Województwo:"), this), 0, 0);
    fields->addWidget(m_voivodeship, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Monit wysyłaj"), this), 1, 0);
    fields->addLayout(leadTime, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Czcionka do wydruków"), this), 2, 0);
    fields->addLayout(font, 2, 1);
    fields->setColumnStretch(1, 1);
    fields->setColumnMinimumWidth(1, 260);

    FormBoxes::ButtonRow buttons(this);
    QPushButton *save = buttons.addSave();
    QPushButton *cancel = buttons.addCancel();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons.layout());

    connect(m_fontButton, &QToolButton::clicked, this, &Ustawienia::chooseFont);
    connect(save, &QPushButton::clicked, this, &Ustawienia::save);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void Ustawienia::open()
{
    if (!isVisible()) {
        // Clears the choice left from an earlier opening, so that no list entry stays current
        // beside a stored text it may not match.
        m_voivodeship->setCurrentIndex(-1);
        m_voivodeship->setEditText(m_program.settings.value(voivodeshipKey));
        m_leadTime->setText(m_program.settings.value(leadTimeKey));
        m_font->setText(m_program.settings.value(fontKey));
        show();
        centreOnScreen(this);
    }
    raise();
    activateWindow();
}

bool Ustawienia::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, because only a key event may be treated as a QKeyEvent.
    // Ctrl+V passes, as its text is a control character, so pasted letters can reach the field and
    // are caught only by parse() in save().
    if (watched == m_leadTime && event->type() == QEvent::KeyPress
        && !LeadTime::acceptsKey(static_cast<QKeyEvent *>(event)->text())) {
        // The wrong key empties the field, so that a lead time is typed afresh.
        m_leadTime->clear();
        m_program.dialogs().message(wrongValue);
        // Returning true ends the event here, so the refused key does not reach the field that was
        // just emptied.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The dialog starts from the face named in the field. Only the family name is taken from the
// choice; size and style are dropped.
void Ustawienia::chooseFont()
{
    // Closed without a choice, the field keeps its face.
    const std::optional<QFont> chosen = m_program.dialogs().chooseFont(QFont(m_font->text()));
    if (chosen)
        m_font->setText(chosen->family());
}

void Ustawienia::save()
{
    // An empty field counts as wrong too, so no setting in this window can be saved without a
    // valid lead time.
    const std::optional<int> days = LeadTime::parse(m_leadTime->text());
    if (!days) {
        m_program.dialogs().message(wrongValue);
        return;
    }
    // The lead time is written from the parsed number, not from the text: " 007 " is stored as
    // "7". For the editable box currentText() is the text in its edit line, whether typed or
    // picked. All three values go in one call, so a failed write brings all three back and leaves
    // the window open.
    if (storeSettings(m_program, {{voivodeshipKey, m_voivodeship->currentText()},
                                  {leadTimeKey, QString::number(*days)},
                                  {fontKey, m_font->text()}}))
        close();
}
