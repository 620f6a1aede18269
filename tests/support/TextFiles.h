#pragma once

#include <QTemporaryDir>

#include <fstream>
#include <string>
#include <vector>

namespace tarvio::test {

/// The lines of the text file at path.
inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// Writes text into name inside folder; its path.
inline std::string WriteFile(const QTemporaryDir& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
}

} // namespace tarvio::test
