#pragma once

#include <cstdint>

namespace tarvio {

/// What a call-sign box does with a typed character after the key rule.
enum class CallSignKey {
    Insert, ///< the box takes the (possibly changed) character as usual
    Plot,   ///< Enter: run the plot command; the key goes on to the box unchanged
    Refuse, ///< the box ignores the character and the system beeps
};

/// intKey (a 16-bit UTF-16 character code) in capitals by the system's case rules; a code
/// without a single upper-case form comes back unchanged.
std::int16_t UpperKey(std::int16_t intKey);

/// The key rule of the three call-sign boxes. intKey: the typed character's code, replaced by
/// its capital; refused characters are set to 0. Capitals, digits, "-", "." and Backspace are
/// inserted, Enter (13) plots, everything else is refused.
CallSignKey CallSignKeyPress(std::int16_t& intKey);

} // namespace tarvio
