#pragma once

#include "settings/keys/SettingKey.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvio {

/// Section HUNT of the settings file: where the hunt window stood when it last closed.
inline constexpr std::string_view kHuntSection = "HUNT";

/// The keys of section HUNT, in the order they are read and written: HUNT_LEFT, HUNT_TOP,
/// HUNT_WIDTH, HUNT_HEIGHT, the window's outer edges (frame included), pixels on the desktop;
/// empty by default (the window's own size, where the window system puts it).
std::span<const settings::SettingKey> HuntPlacementKeys();

/// The hunt window's outer edges, pixels.
struct HuntPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const HuntPlacement&, const HuntPlacement&) = default;
};

/// Reads section HUNT of the settings file at iniPath when the hunt window opens, each missing
/// key created with its default (empty) and written in one replacement. The placement when all
/// four are whole numbers and the size is above 0; else none (the window's own placement).
std::optional<HuntPlacement> ReadHuntPlacementCreatingDefaults(const std::string& iniPath);

/// Writes the placement as the hunt window closes, in one replacement of the file; failures
/// are ignored (the window then opens where the window system puts it).
void StoreHuntPlacement(const std::string& iniPath, const HuntPlacement& placement);

} // namespace tarvio
