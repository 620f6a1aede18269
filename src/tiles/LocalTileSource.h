#pragma once

#include "tiles/TileReader.h"
#include "tiles/TileSource.h"

#include <QImage>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

namespace tarvio::tiles {

/// A tile source on local storage (a folder, an MBTiles file): a thread of its own reads and
/// decodes the tiles with a TileReader, so that a slow disk never holds up the window. Answers
/// arrive on the thread that owns the source.
class LocalTileSource final : public TileSource {
    Q_OBJECT

public:
    /// makeReader is called once, on the source's thread, which also destroys the reader.
    /// name: what the tiles come from, for messages.
    LocalTileSource(std::function<std::unique_ptr<TileReader>()> makeReader, QString name, QObject* parent = nullptr);
    /// Stops the thread after the tile it is reading, if any; no answer comes afterwards.
    ~LocalTileSource() override;

    void Request(const std::vector<TileId>& tiles) override;
    void Cancel(const TileId& tile) override;
    QString Name() const override { return name_; }

private:
    void Run(std::function<std::unique_ptr<TileReader>()> makeReader);
    void Deliver(const TileId& tile, const std::variant<QImage, TileError>& result);

    const QString name_;
    std::mutex mutex_;                ///< guards the members below it
    std::condition_variable wake_;    ///< signalled when a tile is queued or the thread must stop
    std::deque<TileId> queue_;        ///< waiting to be read, the first next
    std::set<TileId> awaited_;        ///< asked for and neither answered nor cancelled
    bool stopping_ = false;
    std::thread thread_;              ///< last member: starts after the others exist
};

} // namespace tarvio::tiles
