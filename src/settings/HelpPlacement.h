#pragma once

#include "WindowGeometry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarvio::settings {

/// Section HELP of the settings file: the help browser's position and size.
class HelpPlacement {
public:
    /// The value of the placement that one step applies.
    enum class Step { Left, Top, Width, Height };

    /// Applies one value to the window (twips: an edge, or an outer size that may be 0 or
    /// negative); false when the window cannot take it.
    using Apply = std::function<bool(Step step, std::int16_t twips)>;

    /// iniPath: the settings file.
    explicit HelpPlacement(std::string iniPath);

    /// Restores the placement when the help browser opens: reads HELP_LEFT and applies it, then
    /// HELP_TOP, HELP_WIDTH and HELP_HEIGHT in turn, each missing key or key holding its default
    /// being written back with its default: the centred edges for the window's current outer
    /// size on the screen, and that size itself (geometry, twips). When the window cannot take
    /// a value, the keys after it are neither read nor applied.
    void Restore(const WindowGeometry& geometry, const Apply& apply) const;

    /// Writes the placement at closing: unless minimized, the edges and outer size (twips,
    /// held in 16 bits) as HELP_LEFT, HELP_TOP, HELP_WIDTH and HELP_HEIGHT; then always
    /// HELP_MINIMIZED. Write failures are ignored.
    void Store(bool minimized, double leftTwips, double topTwips, double widthTwips, double heightTwips) const;

private:
    std::string iniPath_;
};

} // namespace tarvio::settings
