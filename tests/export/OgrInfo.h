#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tarvio::exporting::test {

/// One feature as GDAL's ogrinfo lists it.
struct OgrFeature {
    std::map<std::string, std::string> fields; ///< name -> value text; "Style" holds the KML style ("@station")
    std::string geometry;                      ///< WKT, e.g. "POINT (11.5 48.19)"; empty when the feature has none
};

/// One layer as ogrinfo lists it.
struct OgrLayer {
    std::string name;
    long featureCount = -1; ///< from "Feature Count:"
    std::vector<OgrFeature> features;
};

/// What ogrinfo made of a file.
struct OgrReport {
    int exitCode = -1;
    std::string output; ///< standard output and error
    std::string driver; ///< e.g. "GeoJSON", "LIBKML"
    std::vector<OgrLayer> layers;
};

/// Runs GDAL's `ogrinfo -al [-so] path` (gdal-bin) and reads its listing.
inline OgrReport OgrInfo(const std::string& path, bool summaryOnly = false)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{"-al"};
    if (summaryOnly)
        arguments << "-so";
    arguments << QString::fromStdString(path);
    process.start("ogrinfo", arguments);
    OgrReport report;
    if (!process.waitForFinished(60000)) {
        report.output = "ogrinfo did not run: " + process.errorString().toStdString();
        return report;
    }
    report.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    report.output = process.readAll().toStdString();

    std::istringstream lines(report.output);
    std::string line;
    OgrFeature* feature = nullptr;
    const auto startsWith = [&](const std::string& prefix) { return line.rfind(prefix, 0) == 0; };
    while (std::getline(lines, line)) {
        if (const auto at = line.find("using driver `"); at != std::string::npos) {
            const auto start = at + 14;
            report.driver = line.substr(start, line.find('\'', start) - start);
        } else if (startsWith("Layer name: ")) {
            report.layers.push_back({line.substr(12), -1, {}});
            feature = nullptr;
        } else if (startsWith("Feature Count: ") && !report.layers.empty()) {
            report.layers.back().featureCount = std::stol(line.substr(15));
        } else if (startsWith("OGRFeature(") && !report.layers.empty()) {
            report.layers.back().features.emplace_back();
            feature = &report.layers.back().features.back();
        } else if (feature != nullptr && startsWith("  ")) {
            const std::string body = line.substr(2);
            const auto equals = body.find(" = ");
            if (equals != std::string::npos) {
                std::string name = body.substr(0, equals);
                if (const auto type = name.find(" ("); type != std::string::npos)
                    name.resize(type);
                feature->fields[name] = body.substr(equals + 3);
            } else if (!body.empty()) {
                feature->geometry = body;
            }
        }
    }
    return report;
}

} // namespace tarvio::exporting::test
