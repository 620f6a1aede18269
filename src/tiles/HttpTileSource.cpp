#include "HttpTileSource.h"

#include "TileImage.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>

namespace tarvio::tiles {

namespace {

/// A failed request's reason as the user reads it, the same for every tile.
QString NetworkReason(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("the server closed the connection");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("host not found");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("the secure connection failed");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: return QStringLiteral("no network");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError: return QStringLiteral("the proxy failed");
    default:
        return QStringLiteral("network error (%1)")
            .arg(QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error)));
    }
}

} // namespace

HttpTileSource::HttpTileSource(HttpTileOptions options, QObject* parent)
    : TileSource(parent),
      options_(std::move(options)),
      userAgent_(UserAgent(options_.programVersion, options_.contact)),
      manager_(new QNetworkAccessManager(this))
{
    if (!options_.cacheFolder.isEmpty()) {
        auto* cache = new QNetworkDiskCache(manager_);
        cache->setCacheDirectory(options_.cacheFolder);
        cache->setMaximumCacheSize(std::max<qint64>(1, options_.cacheMegabytes) * 1024 * 1024);
        manager_->setCache(cache); // takes ownership
    }
}

HttpTileSource::~HttpTileSource()
{
    while (!loading_.empty())
        Forget(loading_.begin()->first);
}

QByteArray HttpTileSource::UserAgent(const QString& programVersion, const QString& contact)
{
    QString agent = QStringLiteral("Tarvio");
    if (!programVersion.trimmed().isEmpty())
        agent += QLatin1Char('/') + programVersion.trimmed();
    if (!contact.trimmed().isEmpty())
        agent += QStringLiteral(" (+%1)").arg(contact.trimmed());
    return agent.toUtf8();
}

QString HttpTileSource::Name() const
{
    const QString host = QUrl(ExpandTileTemplate(options_.urlTemplate, TileId{})).host();
    return host.isEmpty() ? options_.urlTemplate : host;
}

void HttpTileSource::Request(const std::vector<TileId>& tiles)
{
    for (auto tile = tiles.rbegin(); tile != tiles.rend(); ++tile) {
        if (loading_.contains(*tile))
            continue;
        const auto queued = std::find(queue_.begin(), queue_.end(), *tile);
        if (queued != queue_.end())
            queue_.erase(queued);
        queue_.push_front(*tile);
    }
    ScheduleStart();
}

void HttpTileSource::Cancel(const TileId& tile)
{
    const auto queued = std::find(queue_.begin(), queue_.end(), tile);
    if (queued != queue_.end())
        queue_.erase(queued);
    if (loading_.contains(tile)) {
        Forget(tile);
        ScheduleStart();
    }
}

QNetworkReply* HttpTileSource::Forget(const TileId& tile)
{
    const auto found = loading_.find(tile);
    QNetworkReply* reply = found->second;
    loading_.erase(found);
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
    return reply;
}

void HttpTileSource::ScheduleStart()
{
    if (startScheduled_)
        return;
    startScheduled_ = true;
    QMetaObject::invokeMethod(this, &HttpTileSource::StartWaiting, Qt::QueuedConnection);
}

void HttpTileSource::StartWaiting()
{
    startScheduled_ = false;
    while (static_cast<int>(loading_.size()) < kMaxParallel && !queue_.empty()) {
        const TileId tile = queue_.front();
        queue_.pop_front();
        QNetworkRequest request(QUrl(ExpandTileTemplate(options_.urlTemplate, tile)));
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent_);
        // The usual HTTP cache rules: a fresh tile comes from the cache without asking the
        // server, a stale one is revalidated.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
        request.setTransferTimeout(options_.timeoutMs);
        QNetworkReply* reply = manager_->get(request);
        loading_.emplace(tile, reply);
        connect(reply, &QNetworkReply::finished, this, [this, tile, reply] { Finished(tile, reply); });
        connect(reply, &QNetworkReply::downloadProgress, this, [this, tile](qint64 received, qint64) {
            if (received <= kMaxTileBytes)
                return;
            Forget(tile);
            emit tileFailed(tile, TileError{TileError::Kind::NotAnImage,
                                            QStringLiteral("tile larger than %1 MB").arg(kMaxTileBytes / (1024 * 1024))});
            ScheduleStart();
        });
    }
}

void HttpTileSource::Finished(const TileId& tile, QNetworkReply* reply)
{
    loading_.erase(tile);
    reply->deleteLater();
    ScheduleStart();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        // Cancelled tiles are disconnected before they are aborted: this one timed out.
        emit tileFailed(tile, TileError{TileError::Kind::Timeout, QStringLiteral("no answer within %1 s")
                                                                       .arg(options_.timeoutMs / 1000.0)});
        return;
    }
    if (status >= 400) {
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        const auto kind = status == 404 || status == 410 ? TileError::Kind::Missing : TileError::Kind::Network;
        emit tileFailed(tile, TileError{kind, phrase.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                                               : QStringLiteral("%1 %2").arg(status).arg(phrase)});
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit tileFailed(tile, TileError{TileError::Kind::Network, NetworkReason(reply->error())});
        return;
    }
    auto decoded = DecodeTile(reply->read(kMaxTileBytes + 1));
    if (auto* error = std::get_if<TileError>(&decoded))
        emit tileFailed(tile, *error);
    else
        emit tileLoaded(tile, std::get<QImage>(decoded));
}

} // namespace tarvio::tiles
