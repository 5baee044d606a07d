#pragma once

#include <QList>
#include <QString>
#include <optional>

// The pictures attached to a visit. The visit's picture list file holds two
// lines per picture, in order of attachment: the picture file's full path and
// its description. The picture itself is a copy the program keeps under
// AppDir + "wizyty/zdjecia/", so that it stays with the record (and in its
// backup) whatever becomes of the file the user chose.
namespace PictureFiles {

struct Picture {
    QString path;
    QString description;

    bool operator==(const Picture &) const = default;
};

// AppDir + "wizyty/Foto17.txt".
QString listFile(const QString &appDir, int visitId);
// AppDir + "wizyty/zdjecia/".
QString pictureFolder(const QString &appDir);

// The open dialog's filter: every picture kind first, the bitmaps alone too.
QString dialogFilter();

// The pictures of the list file; none when the file is missing. nullopt when
// it is there but cannot be read. A last path without its description line
// keeps an empty description; an empty path is no picture.
std::optional<QList<Picture>> read(const QString &listFile);
// Adds the picture's two lines after the ones the file holds
// (TextFile::appendLines); the lines already there stay as they were, byte
// for byte. False when the path holds a character the code page cannot, or
// the file cannot be written.
bool append(const QString &listFile, const Picture &picture);

// Where to open a listed picture on this workstation: the path as listed, or,
// when nothing is there and the path names a copy in some installation's
// picture folder, that copy in this installation's folder when it is there
// (workstations reach the shared application directory under different
// paths or drive letters).
QString pathToOpen(const QString &appDir, const QString &listedPath);

// The copy's name: "17_3_" + the original name, the original cut to a
// bounded length (its extension kept), with every character the list file's
// code page cannot hold, or a file system would refuse, made "_".
QString copyName(int visitId, int number, const QString &originalName);
// The number after the highest one a copy of the visit in `folder` carries.
int nextNumber(const QString &folder, int visitId);

// Copies `source` into the picture folder (made when missing) under the next
// free copy name; never writes over a file. The copy's full path, or nullopt
// when it could not be made whole (nothing is left behind then).
std::optional<QString> copyIntoFolder(const QString &appDir, int visitId, const QString &source);

} // namespace PictureFiles
