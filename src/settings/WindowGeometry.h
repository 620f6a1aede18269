#pragma once

#include <vector>

namespace tarvio::settings {

/// A screen's place on the desktop, all in twips; the primary screen's top-left corner is 0, 0.
struct ScreenArea {
    double left = 0;   ///< twips
    double top = 0;    ///< twips
    double width = 0;  ///< twips
    double height = 0; ///< twips
};

/// The sizes that a window's stored placement is checked against, all in twips.
struct WindowGeometry {
    double screenWidth = 0;  ///< width of the primary screen, twips
    double screenHeight = 0; ///< height of the primary screen, twips
    double windowWidth = 0;  ///< the window's current outer width (frame included), twips
    double windowHeight = 0; ///< the window's current outer height (frame included), twips
    /// Every screen of the desktop; empty means the primary screen alone, at 0, 0.
    std::vector<ScreenArea> screens{};
};

} // namespace tarvio::settings
