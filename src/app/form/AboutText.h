#pragma once

#include <string>

namespace tarvio {

/// The address at which the program's developers are reached.
inline constexpr const char* kContactAddress = "tarvio-dev@lists.tarvio.org";

/// The About text: the title, a line break (carriage return and line feed) and the line naming
/// the contact address and the supported host versions. It ends without a line break.
std::string AboutText(const std::string& strTitle);

} // namespace tarvio
