#include "ExeVersion.h"

#include "FileByteSource.h"
#include "PeVersionReader.h"

namespace tarvio {

std::string VersionText(const FileVersion& version)
{
    return std::to_string(version.first) + "." + std::to_string(version.second) + std::to_string(version.fourth);
}

std::string ExeVersionText(const std::string& path) noexcept
{
    try {
        FileByteSource file(path);
        if (file.IsOpen()) {
            if (const auto version = PeVersionReader(file).Read())
                return VersionText(*version);
        }
        return kNoExeVersionText;
    } catch (...) {
        // Any failure while reading (running out of memory) counts as no version.
        return kNoExeVersionText;
    }
}

} // namespace tarvio
