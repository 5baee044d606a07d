#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTextFormat>

class QTextDocument;
class QTextImageFormat;

// Pictures of a rich text. A picture keeps the bytes it was read from (PNG or
// JPEG), so that saving writes them back as they were; its resource in the
// document holds the decoded image. Any other kind is turned into PNG.
namespace RtfImages {

constexpr int BytesProperty = QTextFormat::UserProperty + 2;

struct Encoded
{
    QByteArray bytes;
    QByteArray kind; // "png" or "jpeg"; empty when there is no picture
};

// PNG and JPEG bytes as they are; anything QImage reads becomes PNG. Empty
// kind when the bytes are no picture this program can show.
Encoded fromBytes(const QByteArray &bytes);
Encoded fromImage(const QImage &image);

// The same picture always gets the same name, so two documents never clash.
QString resourceName(const Encoded &picture);

// Makes the picture a resource of `document` and returns the format that
// shows it at `widthPixels` x `heightPixels` (its own size when 0).
QTextImageFormat formatFor(QTextDocument &document, const Encoded &picture, double widthPixels = 0,
                           double heightPixels = 0);

// The bytes of a picture in a document: its own when it was read, otherwise
// its resource encoded as PNG. Empty kind when the document has no image for it.
Encoded encodedOf(const QTextImageFormat &format, const QTextDocument &document);

// Gives `to` the images of the pictures in `from`, which a copy of its text refers to.
void copyPictures(const QTextDocument &from, QTextDocument &to);

} // namespace RtfImages
