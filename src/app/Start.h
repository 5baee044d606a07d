#pragma once

#include <QPixmap>
#include <QWidget>

// The splash window: the picture "intro.bmp", waiting for one click.
class Start : public QWidget
{
    Q_OBJECT

public:
    explicit Start(QWidget *parent = nullptr);

    // False when the picture cannot be read.
    bool loadPicture(const QString &path);

signals:
    void clicked();
    // The picture is on screen: what waits for the click may be made now.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture;
    bool m_painted = false;
};
