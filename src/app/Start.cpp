#include "app/Start.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

Start::Start(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Start"));
    setAttribute(Qt::WA_DeleteOnClose, false);
}

bool Start::loadPicture(const QString &path)
{
    // Read as the bitmap its name says first: a reader that guesses asks every
    // image format library, and loads each, before Qt's own bitmap reader.
    QImageReader bitmap(path, "bmp");
    bitmap.setAutoDetectImageFormat(false);
    QImage picture = bitmap.read();
    // Anything else under that name (a practice's own picture) by its content.
    if (picture.isNull())
        picture = QImageReader(path).read();
    if (picture.isNull())
        return false;
    m_picture = QPixmap::fromImage(std::move(picture));
    setFixedSize(m_picture.size());
    return true;
}

void Start::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
    if (!m_painted) {
        m_painted = true;
        emit firstPainted();
    }
}

void Start::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit clicked();
}
