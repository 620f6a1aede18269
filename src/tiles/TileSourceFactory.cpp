#include "TileSourceFactory.h"

#include "FolderTileReader.h"
#include "HttpTileSource.h"
#include "LocalTileSource.h"
#include "MbtilesTileReader.h"
#include "TileImage.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace tarvio::tiles {

namespace {

bool HasTilePlaceholders(const QString& text)
{
    return text.contains(QLatin1String("{z}")) && text.contains(QLatin1String("{x}")) &&
           (text.contains(QLatin1String("{y}")) || text.contains(QLatin1String("{-y}")));
}

TileSourceChoice Refused(const QString& error) { return {TileSourceKind::None, QString(), error}; }

} // namespace

TileSourceChoice ChooseTileSource(const QString& setting)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return {};
    // A scheme has two letters or more, so that a Windows drive (C:) reads as a path.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(text);
    if (match.hasMatch()) {
        const QString name = match.captured(1).toLower();
        if (name != QLatin1String("http") && name != QLatin1String("https"))
            return Refused(QStringLiteral("Map tiles: \"%1:\" addresses are not supported; use an http:// or https:// "
                                          "address, an .mbtiles file or a folder such as /maps/{z}/{x}/{y}.png")
                               .arg(name));
        if (!HasTilePlaceholders(text))
            return Refused(QStringLiteral("Map tiles: the address needs {z}, {x} and {y}, e.g. "
                                          "https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
        const QUrl url(ExpandTileTemplate(text, TileId{}), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return Refused(QStringLiteral("Map tiles: \"%1\" is not a valid address").arg(text));
        return {TileSourceKind::Url, text, QString()};
    }
    if (text.endsWith(QLatin1String(".mbtiles"), Qt::CaseInsensitive))
        return {TileSourceKind::MBTiles, text, QString()};
    if (!HasTilePlaceholders(text))
        return Refused(QStringLiteral("Map tiles: \"%1\" is neither an .mbtiles file nor a folder template with {z}, "
                                      "{x} and {y}, e.g. /maps/hunt/{z}/{x}/{y}.png")
                           .arg(text));
    return {TileSourceKind::Folder, text, QString()};
}

QString TileAttributionFor(const TileSourceChoice& choice, const QString& attribution)
{
    if (choice.kind == TileSourceKind::None)
        return {};
    if (!attribution.trimmed().isEmpty())
        return attribution.trimmed();
    if (choice.kind != TileSourceKind::Url)
        return {};
    const QString host = QUrl(ExpandTileTemplate(choice.location, TileId{})).host().toLower();
    if (host == QLatin1String("openstreetmap.org") || host.endsWith(QLatin1String(".openstreetmap.org")))
        return QStringLiteral("© OpenStreetMap contributors");
    return QStringLiteral("Tiles: %1").arg(host);
}

MadeTileSource MakeTileSource(const TileSettings& settings)
{
    const TileSourceChoice choice = ChooseTileSource(settings.source);
    MadeTileSource made;
    made.error = choice.error;
    switch (choice.kind) {
    case TileSourceKind::None: break;
    case TileSourceKind::Folder:
        made.source = std::make_unique<LocalTileSource>(
            [path = choice.location] { return std::make_unique<FolderTileReader>(path); },
            QDir::toNativeSeparators(choice.location));
        break;
    case TileSourceKind::MBTiles:
        made.source = std::make_unique<LocalTileSource>(
            [file = choice.location] { return std::make_unique<MbtilesTileReader>(file); },
            QDir::toNativeSeparators(choice.location));
        break;
    case TileSourceKind::Url: {
        QString cacheFolder = settings.cacheFolder;
        if (cacheFolder.isEmpty()) {
            const QString userCache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
            if (userCache.isEmpty()) {
                made.error = QStringLiteral("Map tiles: there is no cache folder for the tiles of %1").arg(choice.location);
                break;
            }
            cacheFolder = userCache + QStringLiteral("/tarvio/tiles");
        }
        HttpTileOptions options;
        options.urlTemplate = choice.location;
        options.programVersion = settings.programVersion;
        options.contact = settings.contact;
        options.cacheFolder = cacheFolder;
        options.cacheMegabytes = settings.cacheMegabytes;
        options.timeoutMs = settings.timeoutMs;
        made.source = std::make_unique<HttpTileSource>(options);
        break;
    }
    }
    return made;
}

} // namespace tarvio::tiles
