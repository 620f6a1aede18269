#pragma once

namespace tarvio {

// Window positions and sizes are kept in twips, a twentieth of a typographic point. The screen
// has 1440 / (its logical dots per inch) twips per pixel: 15 at 96 dots per inch.

/// Twips in one pixel at logicalDpi (dots per inch).
double TwipsPerPixel(double logicalDpi);

/// pixels (device-independent pixels) as twips at logicalDpi (dots per inch).
double PixelsToTwips(double pixels, double logicalDpi);

/// twips as whole pixels at logicalDpi (dots per inch), rounded to the nearest pixel.
int TwipsToPixels(double twips, double logicalDpi);

} // namespace tarvio
