#include "app/Start.h"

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
    QPixmap picture;
    if (!picture.load(path) || picture.isNull())
        return false;
    m_picture = picture;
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
