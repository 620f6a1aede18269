#pragma once

#include <string>

namespace tarvio {

/// One coordinate as the main window shows it: whole degrees ("00" for a latitude, "000" for a
/// longitude), ".", minutes with two decimals, the hemisphere letter, e.g. 52.07.50N or
/// 005.07.25E, whatever the user's locale. value: minutes of arc, north and east positive.
std::string FormatCoordinate(float value, bool isLongitude);

/// The point text of a position: its latitude, ", ", its longitude (minutes of arc).
std::string PointText(float latitude, float longitude);

} // namespace tarvio
