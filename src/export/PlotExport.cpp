#include "PlotExport.h"

#include "AtomicFile.h"
#include "GeoJsonFormat.h"
#include "KmlFormat.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace tarvio::exporting {
namespace {

std::string LowerExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

std::unique_ptr<PlotFormat> FormatForFile(const std::filesystem::path& path)
{
    const std::string extension = LowerExtension(path);
    if (extension == ".geojson" || extension == ".json")
        return std::make_unique<GeoJsonFormat>();
    if (extension == ".kml")
        return std::make_unique<KmlFormat>();
    return nullptr;
}

std::optional<ExportError> ExportPlot(const PlotRecord& record, const std::filesystem::path& path)
{
    const std::unique_ptr<PlotFormat> format = FormatForFile(path);
    if (!format) {
        const std::string extension = path.extension().string();
        return ExportError{ExportError::Kind::UnknownFormat,
                           "Cannot export to " + path.string() + ": the name must end in .geojson, .json or .kml" +
                               (extension.empty() ? std::string() : " (not " + extension + ")")};
    }
    return ReplaceFile(path, format->Encode(record));
}

} // namespace tarvio::exporting
