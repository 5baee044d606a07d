/*
 * Moves pictures between encoded bytes, decoded images and the resources of a text document.
 * Incoming bytes are test-decoded by fromBytes, which keeps PNG and JPEG as they came and
 * re-encodes the rest through fromImage. formatFor then stores the decoded image under a name made
 * from the bytes' hash and puts the bytes themselves in the format, where encodedOf looks first
 * when the picture is wanted back.
 */
#include "richtext/RtfImages.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace RtfImages {

namespace {

bool isPng(const QByteArray &bytes)
{
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

bool isJpeg(const QByteArray &bytes)
{
    return bytes.startsWith("\xff\xd8\xff");
}

// Nothing larger is ever decoded: a damaged size field must not eat the memory.
constexpr qint64 MaxPixels = 40'000'000;

// The size is asked of the reader before any pixel is decoded, and multiplied in 64 bits so that
// huge sides cannot overflow. A null image comes back for too large a picture as for an unreadable
// one.
QImage decoded(const QByteArray &bytes, const char *kind = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > MaxPixels)
        return {};
    return reader.read();
}

} // namespace

Encoded fromImage(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return {bytes, "png"};
}

Encoded fromBytes(const QByteArray &bytes)
{
    if (isPng(bytes) && !decoded(bytes, "png").isNull())
        return {bytes, "png"};
    if (isJpeg(bytes) && !decoded(bytes, "jpeg").isNull())
        return {bytes, "jpeg"};
    // The signature matched but decoding failed above, so the bytes are given up instead of being
    // tried as another format.
    if (isPng(bytes) || isJpeg(bytes))
        return {};
    return fromImage(decoded(bytes));
}

QString resourceName(const Encoded &picture)
{
    return QStringLiteral("rtfimage:")
           + QString::fromLatin1(QCryptographicHash::hash(picture.bytes, QCryptographicHash::Sha1).toHex())
           + QLatin1Char('.') + QString::fromLatin1(picture.kind);
}

QTextImageFormat formatFor(QTextDocument &document, const Encoded &picture, double widthPixels, double heightPixels)
{
    const QString name = resourceName(picture);
    const QUrl url(name);
    // The name comes from the content, so a resource found under it is the same picture and needs
    // no second decoding.
    QImage image = qvariant_cast<QImage>(document.resource(QTextDocument::ImageResource, url));
    if (image.isNull()) {
        image = decoded(picture.bytes, picture.kind.constData());
        document.addResource(QTextDocument::ImageResource, url, image);
    }
    QTextImageFormat format;
    format.setName(name);
    // The bytes travel with the character format, so they follow the picture when its text is
    // copied.
    format.setProperty(BytesProperty, picture.bytes);
    format.setWidth(widthPixels > 0 ? widthPixels : image.width());
    format.setHeight(heightPixels > 0 ? heightPixels : image.height());
    return format;
}

Encoded encodedOf(const QTextImageFormat &format, const QTextDocument &document)
{
    const QByteArray own = format.property(BytesProperty).toByteArray();
    if (isPng(own))
        return {own, "png"};
    if (isJpeg(own))
        return {own, "jpeg"};
    // No PNG or JPEG bytes of its own: the resource may have been added as an image, a pixmap or
    // raw bytes, and each needs its own way to an encoding.
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    switch (resource.userType()) {
    case QMetaType::QImage: return fromImage(qvariant_cast<QImage>(resource));
    case QMetaType::QPixmap: return fromImage(qvariant_cast<QPixmap>(resource).toImage());
    case QMetaType::QByteArray: return fromBytes(resource.toByteArray());
    default: return {};
    }
}

void copyPictures(const QTextDocument &from, QTextDocument &to)
{
    for (QTextBlock block = from.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl url(format.toImageFormat().name());
            const QVariant image = from.resource(QTextDocument::ImageResource, url);
            if (image.isValid())
                to.addResource(QTextDocument::ImageResource, url, image);
        }
}

} // namespace RtfImages
