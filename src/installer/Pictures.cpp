/*
 * Draws the pictures in code with QPainter instead of loading image files. Each function builds
 * and returns its own QImage, and they share no state; both folder icons come from one helper told
 * apart by a flag. A QGuiApplication must exist before splash() is called, since Qt's fonts depend
 * on it.
 */
#include "installer/Pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Pictures {

QImage splash()
{
    QImage image(480, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, image.height());
    background.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
    background.setColorAt(1, QColor(0x5b, 0x9b, 0xd5));
    // A new QImage starts with undefined pixels, so the gradient must cover the whole rectangle
    // before anything else is drawn.
    painter.fillRect(image.rect(), background);

    // A white cross in a circle: a practice's sign.
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(90, 110), 50, 50);
    painter.setBrush(QColor(0xc0, 0x00, 0x00));
    // Both bars share the circle's centre (90, 110): 80 + 20/2 = 90 and 80 + 60/2 = 110 here, 60 +
    // 60/2 and 100 + 20/2 for the other.
    painter.drawRect(80, 80, 20, 60);
    painter.drawRect(60, 100, 60, 20);

    // drawText draws with the pen, which was off to keep outlines from the shapes; without this
    // the text would not appear.
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    painter.setFont(title);
    painter.drawText(QRect(160, 70, 300, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Kurandis"));
    QFont line(QStringLiteral("DejaVu Sans"), 12);
    painter.setFont(line);
    painter.drawText(QRect(160, 125, 300, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Kartoteka gabinetu lekarskiego"));
    painter.drawText(QRect(0, 240, image.width(), 30), Qt::AlignCenter,
                     QStringLiteral("Kliknij, aby się zalogować"));
    return image;
}

namespace {
QImage folder(bool open)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x60, 0x00));
    painter.setBrush(QColor(0xff, 0xd8, 0x50));
    painter.drawRect(1, 3, 6, 2);
    if (open) {
        painter.drawRect(1, 5, 12, 8);
        painter.setBrush(QColor(0xff, 0xe8, 0x90));
        // The front leans right: x runs 3 to 15 at the top and 1 to 13 at the bottom, so it just
        // fits the 16 columns.
        const QPointF lid[] = {{3, 8}, {15, 8}, {13, 14}, {1, 14}};
        painter.drawPolygon(lid, 4);
    } else {
        painter.drawRect(1, 5, 13, 9);
    }
    return image;
}
} // namespace

QImage openFolder() { return folder(true); }
QImage closedFolder() { return folder(false); }

QImage leaf()
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.setBrush(Qt::white);
    painter.drawRect(3, 1, 10, 14);
    // y takes 4, 7 and 10, then 13 ends the loop: three lines of writing.
    for (int y = 4; y <= 12; y += 3)
        painter.drawLine(5, y, 11, y);
    return image;
}

} // namespace Pictures
