#pragma once

#include <cstdint>

namespace tarvio::settings {

/// The main window's last position while it was not minimized, in 16-bit twips; 0, 0 until
/// the first call of Remember. The settings writer stores it when the window is minimized.
class RememberedPosition {
public:
    /// Remembers leftTwips and topTwips (twips), each held in 16 bits (see TwipsToInt16).
    void Remember(double leftTwips, double topTwips);

    std::int16_t Left() const { return left_; } ///< twips
    std::int16_t Top() const { return top_; }   ///< twips

private:
    std::int16_t left_ = 0;
    std::int16_t top_ = 0;
};

} // namespace tarvio::settings
