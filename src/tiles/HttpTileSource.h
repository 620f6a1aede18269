#pragma once

#include "tiles/TileSource.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <map>

class QNetworkAccessManager;
class QNetworkReply;

namespace tarvio::tiles {

/// How to reach a tile server.
struct HttpTileOptions {
    QString urlTemplate;        ///< http(s) URL with {z}, {x}, {y} (or {-y}), optionally {s} (a, b, c)
    QString programVersion;     ///< Tarvio's version, named in the User-Agent, e.g. 1.0.0
    QString contact;            ///< optional web address or e-mail for the server's operators, in the User-Agent
    QString cacheFolder;        ///< folder of the on-disk cache; empty: no cache (not for public servers)
    qint64 cacheMegabytes = 200; ///< largest size of the on-disk cache, megabytes
    int timeoutMs = 20000;      ///< a request that transfers nothing for this long fails, milliseconds
};

/// Tiles from an http(s) tile server. Sends a User-Agent that names Tarvio and its version, keeps
/// the tiles in an on-disk cache with the usual HTTP rules (a tile is not asked for again while
/// the server's expiry says it is fresh), loads at most kMaxParallel tiles at a time (the newest
/// view's first), and gives up on a request after HttpTileOptions::timeoutMs without data.
class HttpTileSource final : public TileSource {
    Q_OBJECT

public:
    /// Tiles loaded at the same time, at most.
    static constexpr int kMaxParallel = 2;

    explicit HttpTileSource(HttpTileOptions options, QObject* parent = nullptr);
    ~HttpTileSource() override;

    void Request(const std::vector<TileId>& tiles) override;
    void Cancel(const TileId& tile) override;
    /// The server's host name.
    QString Name() const override;

    /// The User-Agent header: "Tarvio/<programVersion>", and " (+<contact>)" when a contact is given.
    static QByteArray UserAgent(const QString& programVersion, const QString& contact);

private:
    /// Starts waiting tiles from the event loop, so that a view's requests and cancellations are
    /// all in before the next tile is chosen.
    void ScheduleStart();
    void StartWaiting();
    void Finished(const TileId& tile, QNetworkReply* reply);
    /// Stops loading tile and forgets it; its reply is deleted later.
    QNetworkReply* Forget(const TileId& tile);

    const HttpTileOptions options_;
    const QByteArray userAgent_;
    QNetworkAccessManager* manager_ = nullptr; ///< owned (child)
    std::deque<TileId> queue_;                 ///< waiting, the first next
    std::map<TileId, QNetworkReply*> loading_; ///< replies owned by manager_
    bool startScheduled_ = false;
};

} // namespace tarvio::tiles
