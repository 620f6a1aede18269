#include "CallSignKeyRule.h"

#include <QChar>

namespace tarvio {

std::int16_t UpperKey(std::int16_t intKey)
{
    const char16_t unit = static_cast<char16_t>(intKey);
    return static_cast<std::int16_t>(QChar(unit).toUpper().unicode());
}

CallSignKey CallSignKeyPress(std::int16_t& intKey)
{
    constexpr std::int16_t kBackspace = 8;
    constexpr std::int16_t kEnter = 13;
    intKey = UpperKey(intKey);
    if (intKey >= 'A' && intKey <= 'Z')
        return CallSignKey::Insert;
    if (intKey >= '0' && intKey <= '9')
        return CallSignKey::Insert;
    if (intKey == '-' || intKey == kBackspace || intKey == '.')
        return CallSignKey::Insert;
    if (intKey == kEnter)
        return CallSignKey::Plot;
    intKey = 0;
    return CallSignKey::Refuse;
}

} // namespace tarvio
