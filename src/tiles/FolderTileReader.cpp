#include "FolderTileReader.h"

#include "TileImage.h"

#include <QFile>
#include <QFileInfo>

namespace tarvio::tiles {

FolderTileReader::FolderTileReader(QString pathTemplate) : pathTemplate_(std::move(pathTemplate)) {}

std::variant<QByteArray, TileError> FolderTileReader::Read(const TileId& tile)
{
    const QString path = ExpandTileTemplate(pathTemplate_, tile);
    const QFileInfo info(path);
    if (!info.exists())
        return TileError{TileError::Kind::Missing, QStringLiteral("no tile file for this area and zoom")};
    if (!info.isFile())
        return TileError{TileError::Kind::Unreadable, QStringLiteral("a tile's path is no file")};
    if (info.size() > kMaxTileBytes)
        return TileError{TileError::Kind::NotAnImage,
                         QStringLiteral("tile larger than %1 MB").arg(kMaxTileBytes / (1024 * 1024))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TileError{TileError::Kind::Unreadable, file.errorString()};
    return file.read(kMaxTileBytes + 1);
}

} // namespace tarvio::tiles
