#pragma once

namespace tarvio {

/// The help browser window as designed, twips.
inline constexpr int kHelpClientWidth = 7020;
inline constexpr int kHelpClientHeight = 5130;
inline constexpr int kHelpToolbarHeight = 540;
inline constexpr int kHelpViewLeft = 120;
inline constexpr int kHelpViewTop = 600;

/// The size of the page view for a client area and toolbar, twips.
struct HelpViewSize {
    int width = 0;  ///< twips
    int height = 0; ///< twips
};

/// The page view's size that follows the window: the client width less 200, and the client
/// height less the toolbar's height less 100. A client area smaller than the margins gives 0,
/// never a negative size. clientWidth, clientHeight, toolbarHeight: twips.
HelpViewSize HelpViewSizeFor(int clientWidth, int clientHeight, int toolbarHeight);

} // namespace tarvio
