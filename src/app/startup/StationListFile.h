#pragma once

#include <string>

namespace tarvio {

/// Empties the station-list file at path: creates it, or replaces it by an empty file. A file
/// marked read-only (no write permission for anyone) is left alone silently, also for a user
/// whom the file system would let write it anyway. A folder, a FIFO or another special file in
/// its place, a symbolic link to another folder and a folder that cannot be written are left
/// alone too: never blocks, never writes outside the file's folder. One line that says why the
/// file could not be emptied; empty when it was emptied or is read-only.
std::string ClearStationList(const std::string& path);

} // namespace tarvio
