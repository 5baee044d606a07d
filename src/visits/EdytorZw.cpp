/*
 * Runs a fixed-size window in which a sick-leave certificate is composed, edited, given its fonts
 * and printed. open() composes the text only when the window is hidden, from the program's current
 * patient and visit, and then brings it to the front. The last click on the title, body or closing
 * is remembered as the font target, which the font button then uses. Positions depend on the
 * fonts, so each change of font ends in centreTitle(). Printing hands over the live documents of
 * the two editors.
 */
#include "visits/EdytorZw.h"
#include "visits/TabButtons.h"

#include "app/Clock.h"
#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/ShortDate.h"
#include "app/Twips.h"
#include "app/WindowPlacement.h"
#include "richtext/RichTextEdit.h"
#include "visits/CertificatePrintout.h"
#include "visits/FontSettings.h"
#include "visits/SickLeaveCertificate.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int windowWidth = twipsToPixels(9000);
constexpr int windowHeight = twipsToPixels(6600);
constexpr int margin = 12;
constexpr int twipsPerPixel = 15;

} // namespace

EdytorZw::EdytorZw(Program &program)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_program(program)
{
    setObjectName(QStringLiteral("EdytorZw"));
    setWindowTitle(QStringLiteral("Edytor"));
    // Resizes the window before its boxes exist. Qt holds back the resize event of a hidden widget
    // until it is shown, so resizeEvent() finds them created.
    setFixedSize(windowWidth, windowHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_date = new QLineEdit(this);
    m_date->setObjectName(QStringLiteral("certificateDate"));
    m_date->setFrame(false);
    m_date->setAlignment(Qt::AlignRight);
    m_title = new QLabel(QStringLiteral("Zwolnienie"), this);
    m_title->setObjectName(QStringLiteral("certificateTitle"));
    m_body = new RichTextEdit(this);
    m_body->setObjectName(QStringLiteral("certificateBody"));
    m_closing = new RichTextEdit(this);
    m_closing->setObjectName(QStringLiteral("certificateClosing"));
    m_printButton = pictureButton(this, QStringLiteral("certificatePrintButton"), QStyle::SP_FileDialogDetailedView,
                                  QStringLiteral("Drukuj zwolnienie"), 28);
    m_fontButton = fontButton(this, QStringLiteral("certificateFontButton"), QStringLiteral("Czcionka"), 28);

    m_title->installEventFilter(this);
    // Mouse presses in a scrolling editor go to its viewport, not to the editor itself, so the
    // filter has to sit there.
    m_body->viewport()->installEventFilter(this);
    m_closing->viewport()->installEventFilter(this);
    connect(m_printButton, &QToolButton::clicked, this, &EdytorZw::print);
    connect(m_fontButton, &QToolButton::clicked, this, &EdytorZw::chooseFont);
}

void EdytorZw::open()
{
    // Shown already: it comes forward with its edits.
    if (!isVisible()) {
        // Composing replaces both texts and the date, so it must not run on a visible window.
        // Closing merely hides the window, and the next open() therefore starts afresh.
        compose();
        centreOnScreen(this);
    }
    show();
    raise();
    activateWindow();
}

void EdytorZw::compose()
{
    m_fontTarget = FontTarget::Title;
    applyFonts();
    const CurrentPatient patient = m_program.currentPatient();
    // The visit window may still show another patient's visit after the card
    // has moved on: those dates are not this patient's.
    const CurrentVisit visit = m_program.currentVisit();
    const bool samePatient = visit.isOf(patient.id);
    m_body->setText(SickLeaveCertificate::body(patient, samePatient ? visit.sickLeaveFrom : QString(),
                                               samePatient ? visit.sickLeaveTo : QString()));
    m_closing->setText(SickLeaveCertificate::closing());
    m_date->setText(ShortDate::format(m_program.clock().today()));
    // The fonts are the practice's settings: a reader does not rewrite the settings file.
    m_fontButton->setEnabled(!m_program.isReader());
}

// Reads "Zw1" to "Zw3", the numbers of FontTarget. The date box shares the closing's font, as it
// does in chooseFont().
void EdytorZw::applyFonts()
{
    m_title->setFont(FontSettings::read(m_program, QStringLiteral("Zw1"), m_title->font()));
    m_body->setFont(FontSettings::read(m_program, QStringLiteral("Zw2"), m_body->font()));
    const QFont closing = FontSettings::read(m_program, QStringLiteral("Zw3"), m_closing->font());
    m_closing->setFont(closing);
    m_date->setFont(closing);
    centreTitle();
}

void EdytorZw::centreTitle()
{
    // Placed by hand, as the rest: the title is centred across the window
    // whatever its font.
    m_title->adjustSize();
    m_title->move((width() - m_title->width()) / 2, m_date->geometry().bottom() + 4);
    const int bodyTop = m_title->geometry().bottom() + 8;
    const int buttonsTop = height() - margin - m_printButton->height();
    const int closingHeight = QFontMetrics(m_closing->font()).lineSpacing() * 2 + 12;
    // The lower part is laid out from the bottom up and the body takes what is left. With a height
    // of 440, a button 28 high and a line spacing of 16, buttonsTop is 400, closingHeight 44 and
    // closingTop 348; a bodyTop of 80 then leaves the body 260. Large fonts cannot press it below
    // 40.
    const int closingTop = buttonsTop - 8 - closingHeight;
    m_body->setGeometry(margin, bodyTop, width() - 2 * margin, std::max(40, closingTop - 8 - bodyTop));
    // The two widths add up to the right margin: in a window 600 wide the closing starts at 330
    // and is 258 wide, ending at 588.
    m_closing->setGeometry(width() * 11 / 20, closingTop, width() * 9 / 20 - margin, closingHeight);
}

void EdytorZw::resizeEvent(QResizeEvent *event)
{
    const int dateHeight = QFontMetrics(m_date->font()).height() + 6;
    const int dateWidth = QFontMetrics(m_date->font()).horizontalAdvance(QStringLiteral("00.00.0000")) + 12;
    m_date->setGeometry(width() - margin - dateWidth, margin, dateWidth, dateHeight);
    const int buttonsTop = height() - margin - m_printButton->height();
    m_printButton->move(margin, buttonsTop);
    m_fontButton->move(margin + m_printButton->width() + 4, buttonsTop);
    // Comes after the date box and the buttons are placed, because centreTitle() measures from the
    // lower edge of the date.
    centreTitle();
    QWidget::resizeEvent(event);
}

bool EdytorZw::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_title)
            m_fontTarget = FontTarget::Title;
        else if (watched == m_body->viewport())
            m_fontTarget = FontTarget::Body;
        else if (watched == m_closing->viewport())
            m_fontTarget = FontTarget::Closing;
    }
    // The press is noted but not consumed, so the click still sets the cursor in the text.
    return QWidget::eventFilter(watched, event);
}

// The order of the widget groups must match the values of FontTarget and the numbered settings
// that applyFonts() reads.
void EdytorZw::chooseFont()
{
    // The title, the body, and the closing with its date: "Zw1" to "Zw3".
    if (FontSettings::chooseNumbered(m_program, QStringLiteral("Zw"), int(m_fontTarget),
                                     {{m_title}, {m_body}, {m_closing, m_date}}))
        centreTitle();
}

void EdytorZw::print()
{
    CertificatePrintout certificate;
    certificate.titleFont = m_title->font();
    certificate.body = m_body->document();
    certificate.closing = m_closing->document();
    // Pixels on the screen become twips: a body 200 pixels high gives 3000.
    certificate.bodyHeight = m_body->height() * twipsPerPixel;
    CertificatePrintouts::print(m_program, certificate, font());
}
