#pragma once

#include <string>

namespace tarvio::exporting {

/// Why an export failed: the one error type of this subsystem.
struct ExportError {
    enum class Kind {
        UnknownFormat, ///< the file name's extension names no format this writer knows
        WriteFailed,   ///< the file could not be written; the old file, if any, is unchanged
    };
    Kind kind = Kind::WriteFailed;
    std::string message; ///< for the user, e.g. "Cannot write /srv/hunt.kml: Permission denied"
};

} // namespace tarvio::exporting
