#pragma once

namespace tarvio::settings {

/// The sizes that a window's stored placement is checked against, all in twips.
struct WindowGeometry {
    double screenWidth = 0;  ///< width of the primary screen, twips
    double screenHeight = 0; ///< height of the primary screen, twips
    double windowWidth = 0;  ///< the window's current outer width (frame included), twips
    double windowHeight = 0; ///< the window's current outer height (frame included), twips
};

} // namespace tarvio::settings
