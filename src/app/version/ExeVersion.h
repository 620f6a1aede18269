#pragma once

#include "FileVersion.h"

#include <string>

namespace tarvio {

/// The text that ExeVersionText gives when no version can be read.
inline constexpr const char* kNoExeVersionText = "Unable to locate EXE file";

/// The short version text: first "." second, then fourth, in plain decimal (1.6.0.9 gives 1.69,
/// 1.5.0.10 gives 1.510).
std::string VersionText(const FileVersion& version);

/// The short version text of the file version of the executable at path, or "Unable to locate
/// EXE file" when the file is missing, is no executable, has no version resource or is damaged.
/// Never throws; reads only the pieces of the file that lead to the version.
std::string ExeVersionText(const std::string& path) noexcept;

} // namespace tarvio
