#include "StationListFile.h"

#include <filesystem>
#include <fstream>

namespace tarvio {

void ClearStationList(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!error && fs::exists(status)) {
        const fs::perms writable = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((status.permissions() & writable) == fs::perms::none)
            return;
    }
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
}

} // namespace tarvio
