/*
 * Shows one picture in a window of fixed size and can hand it to a callback that attaches it. Both
 * ways in go through load(), which reads the file, puts it on the label and has place() set the
 * position and the scroll bars. Only after that is the callback set or dropped, so a failed load
 * leaves the earlier picture and its offer as they were. Positions and bar values are kept in
 * twips and become pixels in moveImage(). An offer ends when it succeeds, when the window closes
 * or when another picture takes its place.
 */
#include "visits/Full.h"

#include "app/Dialogs.h"
#include "app/Program.h"
#include "app/Twips.h"
#include "app/WindowFlags.h"
#include "app/WindowPlacement.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>

namespace {

constexpr int twipsPerPixel = 15;

// A picture of 800 by 600 pixels comes out as 12000 by 9000 twips, so that it can be compared with
// the picture area, which is in twips too.
QSize inTwips(QSize pixels)
{
    return pixels * twipsPerPixel;
}

} // namespace

Full::Full(Program &program) : QWidget(nullptr, recordWindowFlags()), m_program(program)
{
    setObjectName(QStringLiteral("Full"));
    setWindowTitle(QStringLiteral("Zdjęcie"));

    const QSize area = twipsToPixels(PicturePlacement::pictureArea.width(), PicturePlacement::pictureArea.height());
    const int barExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);

    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("pictureArea"));
    m_area->setGeometry(QRect(QPoint(0, 0), area));
    m_area->setAutoFillBackground(true);
    m_area->setBackgroundRole(QPalette::Dark);
    // As a child of the area the image is clipped to it, and its position counts from the area's
    // top left corner.
    m_image = new QLabel(m_area);
    m_image->setObjectName(QStringLiteral("image"));

    // The bars lie beside the area, so that the whole picture can be scrolled into it.
    m_horizontal = new QScrollBar(Qt::Horizontal, this);
    m_horizontal->setObjectName(QStringLiteral("horizontalBar"));
    m_horizontal->setGeometry(0, area.height(), area.width(), barExtent);
    m_vertical = new QScrollBar(Qt::Vertical, this);
    m_vertical->setObjectName(QStringLiteral("verticalBar"));
    m_vertical->setGeometry(area.width(), 0, barExtent, area.height());
    m_horizontal->hide();
    m_vertical->hide();
    // Each move of a bar, also while it is dragged, moves the image the other way.
    connect(m_horizontal, &QScrollBar::valueChanged, this,
            [this](int value) { moveImage(QPoint(-value, m_position.y())); });
    connect(m_vertical, &QScrollBar::valueChanged, this,
            [this](int value) { moveImage(QPoint(m_position.x(), -value)); });

    // Room for both bars is kept even while they are hidden, so the window has the same size for
    // every picture.
    setFixedSize(area.width() + barExtent, area.height() + barExtent);

    // "Plik" is never in a menu bar: the right button opens it.
    m_menu = new QMenu(QStringLiteral("Plik"), this);
    m_menu->setObjectName(QStringLiteral("mnuPlik"));
    m_attachItem = m_menu->addAction(QStringLiteral("&Dołącz"));
    m_attachItem->setObjectName(QStringLiteral("mnuDolacz"));
    QAction *end = m_menu->addAction(QStringLiteral("&Koniec"));
    end->setObjectName(QStringLiteral("mnuKoniec"));
    connect(m_attachItem, &QAction::triggered, this, &Full::attachShown);
    connect(end, &QAction::triggered, this, &QWidget::close);

    centreOnScreen(this);
}

bool Full::showPicture(const QString &path)
{
    if (!load(path))
        return false;
    // An offer left from an earlier file must not attach the picture shown now.
    m_attach = nullptr;
    m_attachItem->setEnabled(false);
    show();
    raise();
    activateWindow();
    return true;
}

bool Full::offerForAttaching(const QString &path, Attach attach)
{
    if (!load(path))
        return false;
    m_attach = std::move(attach);
    m_attachItem->setEnabled(true);
    show();
    raise();
    activateWindow();
    return true;
}

bool Full::load(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        m_program.dialogs().message(QStringLiteral("Nie znaleziono pliku: ") + path);
        return false;
    }
    QImageReader reader(path);
    // A photograph taken on its side is shown the way it was taken.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        m_program.dialogs().message(QStringLiteral("Nie można odczytać pliku graficznego: ") + path);
        return false;
    }
    m_picture = picture;
    m_path = path;
    m_image->setPixmap(QPixmap::fromImage(m_picture));
    // The label lies in no layout, so it has to be given the picture's size here.
    m_image->resize(m_picture.size());
    place();
    return true;
}

void Full::place()
{
    const PicturePlacement::Placement placement =
        PicturePlacement::place(PicturePlacement::pictureArea, inTwips(m_picture.size()));
    moveImage(QPoint(placement.left, placement.top));
    setUpBar(m_horizontal, placement.horizontal);
    setUpBar(m_vertical, placement.vertical);
}

void Full::setUpBar(QScrollBar *bar, const PicturePlacement::Bar &placement)
{
    // Without the blocker a change of range or value could emit valueChanged and move the image to
    // minus the bar's value, which would undo the centred position place() has just given it.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, placement.maximum);
    bar->setPageStep(placement.largeStep);
    bar->setSingleStep(placement.smallStep);
    bar->setValue(placement.value);
    bar->setVisible(placement.shown);
}

void Full::moveImage(QPoint twips)
{
    m_position = twips;
    m_image->move(twipsToPixels(twips.x()), twipsToPixels(twips.y()));
}

void Full::attachShown()
{
    // This method is public, so the disabled menu item alone would not stop a call made without an
    // offer.
    if (!m_attach || !m_attachItem->isEnabled())
        return;
    const QString description = m_program.dialogs().input(QStringLiteral("Podaj opis"), QStringLiteral("Zdjęcie"));
    // The clipboard gets the picture before the callback runs, and keeps it when the callback
    // returns false.
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setImage(m_picture);
    if (!m_attach(description))
        return; // told by the one attaching; the picture stays offered
    m_attach = nullptr;
    close();
}

// A press on the picture comes here too: neither the image nor its area takes it.
void Full::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        m_menu->popup(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void Full::closeEvent(QCloseEvent *event)
{
    // Closing otherwise than by "&Dołącz" attaches nothing.
    m_attach = nullptr;
    m_attachItem->setEnabled(false);
    QWidget::closeEvent(event);
}
