#pragma once

#include "WindowGeometry.h"

#include <cstdint>
#include <string>

namespace tarvio::settings {

/// Section HELP of the settings file: the help browser's position and size.
class HelpPlacement {
public:
    /// The placement to apply when the help browser opens, in the order of applying; the
    /// window skips the rest when it cannot take a value.
    struct Placement {
        std::int16_t left = 0;   ///< left edge, twips
        std::int16_t top = 0;    ///< top edge, twips
        std::int16_t width = 0;  ///< outer width, twips (no limit: may be 0 or negative)
        std::int16_t height = 0; ///< outer height, twips (no limit: may be 0 or negative)
    };

    /// iniPath: the settings file.
    explicit HelpPlacement(std::string iniPath);

    /// Reads HELP_LEFT, HELP_TOP, HELP_WIDTH and HELP_HEIGHT, each missing key or key holding
    /// its default being written back with its default: the centred edges for the window's
    /// current outer size on the screen, and that size itself (geometry, twips).
    Placement Restore(const WindowGeometry& geometry) const;

    /// Writes the placement at closing: unless minimized, the edges and outer size (twips,
    /// held in 16 bits) as HELP_LEFT, HELP_TOP, HELP_WIDTH and HELP_HEIGHT; then always
    /// HELP_MINIMIZED. Write failures are ignored.
    void Store(bool minimized, double leftTwips, double topTwips, double widthTwips, double heightTwips) const;

private:
    std::string iniPath_;
};

} // namespace tarvio::settings
