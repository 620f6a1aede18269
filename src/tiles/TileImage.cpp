#include "TileImage.h"

#include <QBuffer>
#include <QImageReader>

namespace tarvio::tiles {

std::variant<QImage, TileError> DecodeTile(const QByteArray& bytes)
{
    const auto notAnImage = [](const QString& reason) { return TileError{TileError::Kind::NotAnImage, reason}; };
    if (bytes.isEmpty())
        return notAnImage(QStringLiteral("empty tile"));
    if (bytes.size() > kMaxTileBytes)
        return notAnImage(QStringLiteral("tile larger than %1 MB").arg(kMaxTileBytes / (1024 * 1024)));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxTilePixels || size.height() > kMaxTilePixels))
        return notAnImage(QStringLiteral("tile image larger than %1 x %1 pixels").arg(kMaxTilePixels));
    QImage image = reader.read();
    if (image.isNull())
        return notAnImage(QStringLiteral("not an image (%1)").arg(reader.errorString()));
    if (image.width() > kMaxTilePixels || image.height() > kMaxTilePixels)
        return notAnImage(QStringLiteral("tile image larger than %1 x %1 pixels").arg(kMaxTilePixels));
    // Opaque tiles are copied when painted, tiles with transparency blended.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

QString ExpandTileTemplate(const QString& pathOrUrl, const TileId& tile)
{
    static constexpr char kSubdomains[] = {'a', 'b', 'c'};
    QString expanded = pathOrUrl;
    expanded.replace(QLatin1String("{z}"), QString::number(tile.z));
    expanded.replace(QLatin1String("{x}"), QString::number(tile.x));
    expanded.replace(QLatin1String("{-y}"), QString::number(TmsRow(tile.y, tile.z)));
    expanded.replace(QLatin1String("{y}"), QString::number(tile.y));
    expanded.replace(QLatin1String("{s}"), QString(QChar::fromLatin1(kSubdomains[(tile.x + tile.y) % 3])));
    return expanded;
}

} // namespace tarvio::tiles
