#pragma once

#include <string>

namespace tarvio {

/// The oldest and the newest host version that the program runs beside, as version texts.
inline constexpr const char* kMinimumHostVersion = "1.55";
inline constexpr const char* kMaximumHostVersion = "1.69";

/// Whether the host's version text lies between the two limits (both included), compared as
/// texts character by character by character code, not as numbers: "1.6" passes, "1.7" does not.
bool HostVersionAccepted(const std::string& versionText);

/// The message of the error box for a host version that is not accepted.
std::string HostVersionMessage(const std::string& versionText);

} // namespace tarvio
