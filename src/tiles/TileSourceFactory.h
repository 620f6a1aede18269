#pragma once

#include "tiles/TileSource.h"

#include <QString>

#include <memory>

namespace tarvio::tiles {

/// The settings that choose and reach a tile source.
struct TileSettings {
    /// The setting TileSource: empty (no map), an http(s) URL template, an .mbtiles file or a
    /// folder template with {z}, {x} and {y} (or {-y}).
    QString source;
    QString cacheFolder;        ///< on-disk cache of a tile server; empty: ~/.cache/tarvio/tiles (the user's cache folder)
    qint64 cacheMegabytes = 200; ///< the setting TileCacheMB: size of that cache, megabytes
    QString programVersion;     ///< Tarvio's version, named in the User-Agent
    QString contact;            ///< optional web address or e-mail in the User-Agent
    int timeoutMs = 20000;      ///< a server request that transfers nothing for this long fails, milliseconds
};

/// The kind of source a TileSource setting names.
enum class TileSourceKind { None, Folder, MBTiles, Url };

/// What a TileSource setting names: its kind and the text it is reached by, or why it is refused.
struct TileSourceChoice {
    TileSourceKind kind = TileSourceKind::None;
    QString location; ///< the setting without surrounding blanks
    QString error;    ///< set when the setting is refused; kind is then None
};

/// Reads the setting text (surrounding blanks ignored): empty is None; http:// or https:// is a
/// Url; a name ending in .mbtiles is MBTiles; anything else is a Folder template. Refused, with a
/// message that says why: other schemes (file://, ftp:), templates without {z}, {x} and {y}.
TileSourceChoice ChooseTileSource(const QString& setting);

/// The credit the map shows for the source choice names: attribution when it is not blank; for
/// a tile server without one, "© OpenStreetMap contributors" for OpenStreetMap's own servers
/// (*.openstreetmap.org, whose policy asks for it) and "Tiles: <host>" for any other; nothing
/// for a folder or a file without one, and nothing at all without a source (no map).
QString TileAttributionFor(const TileSourceChoice& choice, const QString& attribution);

/// A source made from settings, or none.
struct MadeTileSource {
    std::unique_ptr<TileSource> source; ///< null for no map (then no server is ever contacted)
    QString error;                      ///< why the setting was refused; empty for an empty setting
};

/// The source the settings name: nothing for an empty setting, nothing and an error for a
/// refused one.
MadeTileSource MakeTileSource(const TileSettings& settings);

} // namespace tarvio::tiles
