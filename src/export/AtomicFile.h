#pragma once

#include "ExportError.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tarvio::exporting {

/// Replaces the file at path with bytes, atomically: the bytes go to a temporary file in the
/// same folder, which is flushed to disk and then renamed over path. Readers see either the old
/// file or the new one, never a part. On failure the old file stays as it was, no temporary
/// file is left behind, and the error names the path and the cause. An existing file keeps its
/// permissions.
std::optional<ExportError> ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace tarvio::exporting
