#pragma once

#include "visits/PicturePlacement.h"

#include <QImage>
#include <QWidget>
#include <functional>

class Program;
class QAction;
class QLabel;
class QMenu;
class QScrollBar;

// The picture window ("Zdjęcie"): one picture at full size, centred in the
// picture area, with a scroll bar for each direction in which it does not fit.
// The right button anywhere on it opens the menu "Plik": "&Dołącz" attaches the
// picture offered for attaching, "&Koniec" closes the window.
class Full : public QWidget
{
    Q_OBJECT

public:
    explicit Full(Program &program);

    // Attaches the picture with the description typed; true when it was kept.
    using Attach = std::function<bool(const QString &description)>;

    // A picture of the visit, "&Dołącz" off. False, after telling the user,
    // when the file is gone or cannot be read: the window does not open then.
    bool showPicture(const QString &path);
    // A chosen file offered for attaching: "&Dołącz" asks the description,
    // puts the picture on the clipboard and hands it to `attach`; the window
    // closes once the picture is kept.
    bool offerForAttaching(const QString &path, Attach attach);

    // "&Dołącz".
    void attachShown();

    QString shownPath() const { return m_path; }
    QAction *attachItem() const { return m_attachItem; }
    // The image's left and top edge in the picture area, in twips.
    QPoint imagePosition() const { return m_position; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool load(const QString &path);
    void place();
    void moveImage(QPoint twips);
    static void setUpBar(QScrollBar *bar, const PicturePlacement::Bar &placement);

    Program &m_program;
    QWidget *m_area;
    QLabel *m_image;
    QScrollBar *m_horizontal;
    QScrollBar *m_vertical;
    QMenu *m_menu;
    QAction *m_attachItem;
    QImage m_picture;
    QString m_path;
    QPoint m_position; // twips
    Attach m_attach;
};
