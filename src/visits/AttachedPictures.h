#pragma once

#include "visits/PictureFiles.h"
#include "visits/VisitTab.h"

#include <QWidget>

class HelpBalloon;
class Program;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QToolButton;

// The pictures attached to the visit, on the tab "Badania dod.": a thumbnail
// for each picture of the visit's list (its description in a balloon, a click
// opens it in the picture window) and "Dołącz plik graficzny", which offers a
// chosen file for attaching there. The thumbnails are read from the list when
// the tab is shown and hidden as soon as another visit is.
class AttachedPictures : public QWidget
{
    Q_OBJECT

public:
    AttachedPictures(Program &program, QWidget *parent = nullptr);

    // Another visit (or level) is shown: the thumbnails of the one before go.
    void visitShown(const ShownVisit &visit);
    // Reads the shown visit's list into the thumbnails. An unreadable list is told.
    void readList();
    // The visit has pictures in its list.
    bool holdsPictures() const;

    const QList<PictureFiles::Picture> &pictures() const { return m_pictures; }
    // The thumbnails shown, in the list's order.
    QList<QToolButton *> thumbnails() const { return m_thumbnails; }
    HelpBalloon &balloon() const { return *m_balloon; }

private:
    void showThumbnails();
    void clearThumbnails();
    void attachFile();
    void openPicture(int index);
    bool attach(int visitId, const QString &source, const QString &description);

    Program &m_program;
    ShownVisit m_visit;
    int m_listedVisit = 0;
    QList<PictureFiles::Picture> m_pictures;
    QPushButton *m_attachButton;
    QScrollArea *m_strip;
    QWidget *m_row;
    QHBoxLayout *m_rowLayout;
    QList<QToolButton *> m_thumbnails;
    HelpBalloon *m_balloon;
};
