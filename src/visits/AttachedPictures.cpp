/*
 * Shows a scrolling row of thumbnails for the pictures listed with a visit and adds new ones to
 * that list. visitShown only records the visit and drops thumbnails of another one; the list file
 * is read later, by readList, which rebuilds the row. Attaching runs in two stages: a file is
 * chosen here and offered to the picture window, whose callback then copies the file, appends it
 * to the list and refreshes the row if that visit is still the one shown.
 */
#include "visits/AttachedPictures.h"

#include "app/Dialogs.h"
#include "app/HelpBalloon.h"
#include "app/Program.h"
#include "visits/Full.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int iconSide = 32;

// The one small picture every thumbnail shows: a landscape in a frame.
QIcon thumbnailIcon()
{
    QPixmap pixmap(iconSide, iconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(2.5, 5.5, iconSide - 5, iconSide - 11);
    painter.setPen(QPen(QColor(70, 70, 70), 1));
    painter.setBrush(QColor(170, 210, 240));
    painter.drawRect(frame);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 210, 60));
    painter.drawEllipse(QPointF(frame.right() - 7, frame.top() + 6), 3, 3);
    painter.setBrush(QColor(70, 150, 70));
    const QPointF hills[] = {{frame.left() + 0.5, frame.bottom() - 0.5},
                             {frame.left() + 9, frame.top() + 8},
                             {frame.left() + 15, frame.bottom() - 6},
                             {frame.left() + 19, frame.top() + 11},
                             {frame.right() - 0.5, frame.bottom() - 0.5}};
    painter.drawPolygon(hills, int(std::size(hills)));
    return QIcon(pixmap);
}

QString balloonText(const PictureFiles::Picture &picture)
{
    // A picture without a description still says which one it is.
    if (!picture.description.trimmed().isEmpty())
        return picture.description;
    return QFileInfo(QDir::fromNativeSeparators(picture.path)).fileName();
}

} // namespace

AttachedPictures::AttachedPictures(Program &program, QWidget *parent)
    : QWidget(parent), m_program(program), m_balloon(new HelpBalloon(window()))
{
    setObjectName(QStringLiteral("attachedPictures"));
    m_attachButton = new QPushButton(QStringLiteral("Dołącz plik graficzny"), this);
    m_attachButton->setObjectName(QStringLiteral("attachPictureButton"));
    connect(m_attachButton, &QPushButton::clicked, this, &AttachedPictures::attachFile);

    // However many pictures the list holds, each has its thumbnail: the row scrolls.
    m_strip = new QScrollArea(this);
    m_strip->setObjectName(QStringLiteral("thumbnailStrip"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setWidgetResizable(true);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_row = new QWidget(m_strip);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(4);
    // The stretch stays the last item, because showThumbnails inserts before it; it keeps a short
    // row of thumbnails at the left.
    m_rowLayout->addStretch(1);
    m_strip->setWidget(m_row);
    // The thumbnails sit on the tab itself, not on a box of their own.
    m_strip->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    // Room for the scroll bar is reserved from the start, so its appearance neither covers the
    // thumbnails nor changes the height of the row.
    const int thumbnailHeight = iconSide + 8;
    m_strip->setFixedHeight(thumbnailHeight + m_strip->horizontalScrollBar()->sizeHint().height());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_attachButton, 0, Qt::AlignTop);
    layout->addSpacing(8);
    layout->addWidget(m_strip, 1);
    // Stays disabled until visitShown has a visit that may be written to.
    m_attachButton->setEnabled(false);
}

void AttachedPictures::visitShown(const ShownVisit &visit)
{
    // Taken over even when the id is unchanged, since the reader flag may differ; the thumbnails
    // are dropped only when they belong to another visit. An m_listedVisit of 0 means that no list
    // has been read.
    m_visit = visit;
    if (visit.id != m_listedVisit) {
        m_listedVisit = 0;
        m_pictures.clear();
        showThumbnails();
    }
    // A reader writes nothing, and a visit that is no record has no list.
    m_attachButton->setEnabled(!visit.reader && visit.id > 0);
}

void AttachedPictures::readList()
{
    // Set before the reading, so it names the visit even if its list proves unreadable; the row is
    // then left empty, because the old pictures are cleared first.
    m_listedVisit = m_visit.id;
    m_pictures.clear();
    if (m_visit.id > 0) {
        const QString list = PictureFiles::listFile(m_program.AppDir, m_visit.id);
        if (const std::optional<QList<PictureFiles::Picture>> read = PictureFiles::read(list))
            m_pictures = *read;
        else
            m_program.dialogs().message(QStringLiteral("Nie można odczytać listy zdjęć: ")
                                        + QDir::toNativeSeparators(list));
    }
    showThumbnails();
}

bool AttachedPictures::holdsPictures() const
{
    // Asks the file rather than m_pictures, which is filled only by readList and so may be empty
    // although the visit has pictures.
    if (m_visit.id < 1)
        return false;
    const std::optional<QList<PictureFiles::Picture>> read =
        PictureFiles::read(PictureFiles::listFile(m_program.AppDir, m_visit.id));
    // A list that cannot be read may still hold pictures.
    return !read || !read->isEmpty();
}

void AttachedPictures::clearThumbnails()
{
    // The balloon is hidden before the buttons it is attached to are deleted. Deleting a button
    // also takes it out of the row's layout.
    m_balloon->hide();
    for (QToolButton *thumbnail : std::as_const(m_thumbnails))
        delete thumbnail;
    m_thumbnails.clear();
}

void AttachedPictures::showThumbnails()
{
    clearThumbnails();
    // Drawn once, on the first call, and shared by the thumbnails. As a local static it is not
    // built before the application object exists, which a QPixmap needs.
    static const QIcon icon = thumbnailIcon();
    for (int i = 0; i < m_pictures.size(); ++i) {
        auto *thumbnail = new QToolButton(m_row);
        thumbnail->setObjectName(QStringLiteral("picture%1").arg(i));
        thumbnail->setIcon(icon);
        thumbnail->setIconSize(QSize(iconSide, iconSide));
        thumbnail->setAutoRaise(true);
        thumbnail->setAccessibleName(balloonText(m_pictures.at(i)));
        m_balloon->attach(thumbnail, balloonText(m_pictures.at(i)));
        // The captured index stays right because each change of m_pictures is followed by a
        // rebuild of all the buttons.
        connect(thumbnail, &QToolButton::clicked, this, [this, i] { openPicture(i); });
        m_rowLayout->insertWidget(i, thumbnail);
        m_thumbnails << thumbnail;
    }
}

void AttachedPictures::openPicture(int index)
{
    // An entry without a path still has its thumbnail, but a click on it does nothing.
    if (index < 0 || index >= m_pictures.size() || m_pictures.at(index).path.isEmpty())
        return;
    m_program.window<Full>().showPicture(PictureFiles::pathToOpen(m_program.AppDir, m_pictures.at(index).path));
}

void AttachedPictures::attachFile()
{
    if (m_visit.reader || m_visit.id < 1)
        return;
    const QString source = m_program.dialogs().openFileName(QStringLiteral("Otwórz plik graficzny"),
                                                            PictureFiles::dialogFilter(), m_program.AppDir);
    if (source.isEmpty())
        return;
    // The picture goes to the visit it was chosen for, whatever is shown when
    // "&Dołącz" comes.
    const int visitId = m_visit.id;
    // The picture window keeps the callback and may call it after this widget is gone. The
    // QPointer is then null, and the callback answers false instead of touching a deleted object.
    QPointer<AttachedPictures> self(this);
    m_program.window<Full>().offerForAttaching(source, [self, visitId, source](const QString &description) {
        return self && self->attach(visitId, source, description);
    });
}

bool AttachedPictures::attach(int visitId, const QString &source, const QString &description)
{
    // The rights are asked again, and from the program rather than from m_visit, because the offer
    // may be accepted long after the file was chosen and the visit shown may have changed.
    if (m_program.isReader() || visitId < 1) {
        m_program.dialogs().message(QStringLiteral("Brak uprawnień do dołączania zdjęć"));
        return false;
    }
    const std::optional<QString> copy = PictureFiles::copyIntoFolder(m_program.AppDir, visitId, source);
    if (!copy) {
        m_program.dialogs().message(QStringLiteral("Nie udało się skopiować pliku graficznego do ")
                                    + QDir::toNativeSeparators(PictureFiles::pictureFolder(m_program.AppDir)));
        return false;
    }
    const QString list = PictureFiles::listFile(m_program.AppDir, visitId);
    // The copy comes first, so the list does not name a file that was never copied. If the list
    // cannot be written, the copy is removed again, so that no picture stays in the folder without
    // an entry.
    if (!PictureFiles::append(list, {*copy, description})) {
        QFile::remove(*copy);
        m_program.dialogs().message(QStringLiteral("Nie udało się zapisać listy zdjęć: ")
                                    + QDir::toNativeSeparators(list));
        return false;
    }
    // The thumbnails belong to the visit shown; a picture attached to another visit appears when
    // that visit's list is read.
    if (visitId == m_visit.id)
        readList();
    return true;
}
