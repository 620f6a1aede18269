#pragma once

#include <string>

namespace tarvio {

/// The program's title: "UI-View32 add-on Tarvio", "V" and the build's major.minor.revision,
/// e.g. UI-View32 add-on TarvioV1.3.7.
std::string MakeTitle(int major, int minor, int revision);

/// The title of this build.
std::string ProgramTitle();

} // namespace tarvio
