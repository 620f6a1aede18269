#include "StationListFile.h"

#include "settings/AtomicFile.h"

namespace tarvio {

std::string ClearStationList(const std::string& path)
{
    std::error_code error;
    if (settings::AtomicFile::Replace(path, {}, error) || error == settings::FileError::ReadOnly)
        return {};
    return "The station list " + path + " could not be emptied: " + error.message();
}

} // namespace tarvio
