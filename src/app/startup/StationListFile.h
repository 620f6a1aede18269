#pragma once

#include <string>

namespace tarvio {

/// Empties the station-list file at path: creates it, or cuts it to length 0. A file marked
/// read-only (no write permission for anyone) is left alone, also for a user whom the file
/// system would let write it anyway; every failure is ignored silently.
void ClearStationList(const std::string& path);

} // namespace tarvio
