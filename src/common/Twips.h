#pragma once

#include <cstdint>
#include <string_view>

namespace tarvio {

// Window positions and sizes are kept in twips, a twentieth of a typographic point. The screen
// has 1440 / (its logical dots per inch) twips per pixel: 15 at 96 dots per inch.

/// Twips in one pixel at logicalDpi (dots per inch).
double TwipsPerPixel(double logicalDpi);

/// pixels (device-independent pixels) as twips at logicalDpi (dots per inch).
double PixelsToTwips(double pixels, double logicalDpi);

/// twips as whole pixels at logicalDpi (dots per inch), rounded to the nearest pixel.
int TwipsToPixels(double twips, double logicalDpi);

/// A window position or size in twips as it is remembered and stored: rounded half to even and
/// held at the nearest limit of -32768..32767 when beyond it (wide desktops); NaN gives 0.
std::int16_t TwipsToInt16(double twips);

/// The edge that centres a window on the screen: half of screenTwips - windowTwips (both
/// twips), as 16-bit twips.
std::int16_t CentredEdge(double screenTwips, double windowTwips);

/// The edge to apply for a stored text (twips): its numeric value, or centredTwips when the
/// screen (screenTwips) is less than that value. No lower limit: a negative edge stays. The
/// result is held in 16 bits.
std::int16_t StoredEdge(std::string_view text, double screenTwips, std::int16_t centredTwips);

} // namespace tarvio
