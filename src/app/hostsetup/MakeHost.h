#pragma once

#include "mapscene/MapWindowSettings.h"
#include "settings/SettingsFile.h"

#include <functional>
#include <memory>
#include <string>

namespace tarvio::host {
class HostFactory;
} // namespace tarvio::host

namespace tarvio::mapscene {
class MapDisplay;
class MapScene;
} // namespace tarvio::mapscene

namespace tarvio {

/// Makes and shows the map window of a host's scene, set up by settings (the map, the view to
/// start from and to remember); the scene outlives the window.
using MapWindowMaker = std::function<std::unique_ptr<mapscene::MapDisplay>(mapscene::MapScene& scene,
                                                                          const mapscene::MapWindowSettings& settings)>;

/// The host the program connects to, as section HOST of the settings file (file, as start-up
/// read it) sets it up; every key of the section is created with its default when missing
/// (HostSettingKeys, docs/settings.md), in file, for the caller to write (also when this throws):
/// - Link: embedded (the default), kiss, aprs-is or replay (any letter case): the embedded
///   host, or the live host over a TNC or APRS-IS, or replaying a capture file, with its keys.
///   CaptureFile and ReplayFile are taken from programFolder when relative; a replay neither
///   reads nor writes the station file, and captures nothing.
/// - Scenario: the embedded host's scenario file (a relative path is taken from
///   programFolder); empty means the built-in demo.
/// - Transcript: a JSON Lines file of every host operation and event (relative to
///   programFolder); empty means none.
/// - The live host's DF reports: their interval and range from section DF (DfMinSeconds,
///   DfRangeMiles), read right after HOST for a live link, its missing keys created too.
/// - The map window's keys (see MapWindowSettingsOf): the map under the drawings and the
///   view remembered from the last run. The embedded host's scenario sets the view, so the
///   remembered one does not apply to it; a host without a view of its own starts from it.
///
/// The first CreateApplication of the host opens its map window (makeMapWindow) and starts
/// it: the scenario's events once the event loop runs again, or the live host's links. Closing
/// the map window raises UIView32IsClosing; the window closes with the factory, so keep it for
/// the whole run.
///
/// Throws host::HostError, with one message that names the file or the key and what is wrong,
/// for an unknown Link, an unusable live setting, a scenario or a replay file that is missing,
/// unreadable or malformed, or a transcript that cannot be written, and df::DfSettingsError for
/// an unusable value of section DF with a live link; nothing is started then.
std::unique_ptr<host::HostFactory> MakeHost(settings::SettingsFile& file, const std::string& programFolder,
                                            MapWindowMaker makeMapWindow);

/// MakeHost from the settings file at iniPath, read for it; the keys it created are written
/// (in one replacement) also when it throws.
std::unique_ptr<host::HostFactory> MakeHost(const std::string& iniPath, const std::string& programFolder,
                                            MapWindowMaker makeMapWindow);

} // namespace tarvio
