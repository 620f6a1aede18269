#include "MbtilesTileReader.h"

#include "TileImage.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tarvio::tiles {

namespace {
const QString kDriver = QStringLiteral("QSQLITE");
} // namespace

struct MbtilesTileReader::Connection {
    QSqlDatabase database;
    std::optional<QSqlQuery> tiles; ///< the prepared query of one tile
};

MbtilesTileReader::MbtilesTileReader(QString file)
    : file_(std::move(file)),
      connectionName_(QStringLiteral("tarvio.tiles.mbtiles.%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
}

MbtilesTileReader::~MbtilesTileReader()
{
    if (!connection_)
        return;
    connection_->tiles.reset();
    connection_->database.close();
    connection_.reset();
    QSqlDatabase::removeDatabase(connectionName_);
}

std::optional<TileError> MbtilesTileReader::Open()
{
    const auto unreadable = [](const QString& reason) { return TileError{TileError::Kind::Unreadable, reason}; };
    if (!QFileInfo(file_).isFile())
        return unreadable(QStringLiteral("no such file"));
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        return unreadable(QStringLiteral("the SQLite driver of Qt is not installed (package libqt6sql6-sqlite)"));
    connection_ = std::make_unique<Connection>();
    connection_->database = QSqlDatabase::addDatabase(kDriver, connectionName_);
    connection_->database.setDatabaseName(file_);
    connection_->database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!connection_->database.open())
        return unreadable(QStringLiteral("cannot open the file: %1").arg(connection_->database.lastError().text()));

    QSqlQuery format(connection_->database);
    if (format.exec(QStringLiteral("SELECT value FROM metadata WHERE name = 'format'")) && format.next() &&
        format.value(0).toString().trimmed().compare(QLatin1String("pbf"), Qt::CaseInsensitive) == 0)
        return unreadable(QStringLiteral("the file holds vector tiles (pbf); only picture tiles (png, jpg) can be shown"));

    QSqlQuery& tiles = connection_->tiles.emplace(connection_->database);
    // Oversized tiles are not even loaded.
    if (!tiles.prepare(QStringLiteral("SELECT length(tile_data), CASE WHEN length(tile_data) <= %1 THEN tile_data END "
                                      "FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?")
                           .arg(kMaxTileBytes)))
        return unreadable(QStringLiteral("not an MBTiles file (%1)").arg(tiles.lastError().databaseText()));
    return std::nullopt;
}

std::variant<QByteArray, TileError> MbtilesTileReader::Read(const TileId& tile)
{
    if (!connection_ && !broken_)
        broken_ = Open();
    if (broken_)
        return *broken_;
    QSqlQuery& tiles = *connection_->tiles;
    tiles.bindValue(0, tile.z);
    tiles.bindValue(1, tile.x);
    tiles.bindValue(2, TmsRow(tile.y, tile.z));
    if (!tiles.exec())
        return TileError{TileError::Kind::Unreadable,
                         QStringLiteral("cannot read the file (%1)").arg(tiles.lastError().databaseText())};
    if (!tiles.next()) {
        tiles.finish();
        return TileError{TileError::Kind::Missing, QStringLiteral("no tile in the file for this area and zoom")};
    }
    const qint64 length = tiles.value(0).toLongLong();
    QByteArray bytes = tiles.value(1).toByteArray();
    tiles.finish();
    if (length > kMaxTileBytes)
        return TileError{TileError::Kind::NotAnImage,
                         QStringLiteral("tile larger than %1 MB").arg(kMaxTileBytes / (1024 * 1024))};
    return bytes;
}

} // namespace tarvio::tiles
