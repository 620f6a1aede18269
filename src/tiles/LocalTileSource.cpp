#include "LocalTileSource.h"

#include "TileImage.h"

#include <algorithm>

namespace tarvio::tiles {

LocalTileSource::LocalTileSource(std::function<std::unique_ptr<TileReader>()> makeReader, QString name,
                                 QObject* parent)
    : TileSource(parent), name_(std::move(name)), thread_([this, make = std::move(makeReader)] { Run(make); })
{
}

LocalTileSource::~LocalTileSource()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void LocalTileSource::Request(const std::vector<TileId>& tiles)
{
    {
        std::lock_guard lock(mutex_);
        for (auto tile = tiles.rbegin(); tile != tiles.rend(); ++tile) {
            const auto queued = std::find(queue_.begin(), queue_.end(), *tile);
            if (queued != queue_.end())
                queue_.erase(queued);
            else if (awaited_.contains(*tile))
                continue; // being read now
            queue_.push_front(*tile);
            awaited_.insert(*tile);
        }
    }
    wake_.notify_one();
}

void LocalTileSource::Cancel(const TileId& tile)
{
    std::lock_guard lock(mutex_);
    awaited_.erase(tile);
    const auto queued = std::find(queue_.begin(), queue_.end(), tile);
    if (queued != queue_.end())
        queue_.erase(queued);
}

void LocalTileSource::Run(std::function<std::unique_ptr<TileReader>()> makeReader)
{
    std::unique_ptr<TileReader> reader = makeReader();
    for (;;) {
        TileId tile;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                break;
            tile = queue_.front();
            queue_.pop_front();
        }
        std::variant<QImage, TileError> result = TileError{TileError::Kind::Unreadable, QStringLiteral("no reader")};
        if (reader) {
            auto bytes = reader->Read(tile);
            if (auto* error = std::get_if<TileError>(&bytes))
                result = *error;
            else
                result = DecodeTile(std::get<QByteArray>(bytes));
        }
        QMetaObject::invokeMethod(
            this, [this, tile, result = std::move(result)] { Deliver(tile, result); }, Qt::QueuedConnection);
    }
    reader.reset(); // on this thread, where it was made
}

void LocalTileSource::Deliver(const TileId& tile, const std::variant<QImage, TileError>& result)
{
    {
        std::lock_guard lock(mutex_);
        if (awaited_.erase(tile) == 0)
            return; // cancelled meanwhile
    }
    if (const auto* image = std::get_if<QImage>(&result))
        emit tileLoaded(tile, *image);
    else
        emit tileFailed(tile, std::get<TileError>(result));
}

} // namespace tarvio::tiles
