#pragma once

#include "export/PlotRecord.h"

namespace tarvio::exporting::test {

/// A plot near Munich: three stations, one without a report; two bearing lines, the first with
/// its accuracy lines; three pairs, one failed; the classic fix and the best estimate with a
/// four-point ellipse given clockwise (the writers must turn it counter-clockwise and close it).
inline PlotRecord SampleRecord()
{
    PlotRecord record;
    record.time = "2024-06-01T10:15:00Z";

    StationEntry first;
    first.call = "DL1ABC-9";
    first.report = StationReport{{48.192, 11.501}, 132, 4};
    first.bearingLine = {{48.192, 11.501}, {47.9, 11.95}};
    first.lowerLine = {{48.192, 11.501}, {47.92, 11.9}};
    first.upperLine = {{48.192, 11.501}, {47.95, 11.99}};

    StationEntry second;
    second.call = "DB0XYZ";
    second.report = StationReport{{48.095, 11.548}, 23, 0};
    second.bearingLine = {{48.095, 11.548}, {48.3, 11.67}};

    StationEntry third;
    third.call = "NOCALL3";
    third.noReport = "no data";

    record.stations = {first, second, third};
    record.crossings = {{"DL1ABC-9-DB0XYZ", Position{48.1455, 11.5801}, ""},
                        {"DB0XYZ-NOCALL3", std::nullopt, "no data"},
                        {"NOCALL3-DL1ABC-9", std::nullopt, "no data"}};
    record.classicFix = ClassicFix{{48.1455, 11.5801}, "RDFFIX0", "DL1ABC-9,DB0XYZ"};

    BestEstimate estimate;
    estimate.position = {48.1456, 11.5796};
    estimate.semiMajor = 524.5;
    estimate.semiMinor = 497.25;
    estimate.azimuth = 7.5;
    estimate.ellipse = {{48.15, 11.5796}, {48.1456, 11.586}, {48.1412, 11.5796}, {48.1456, 11.5732}};
    estimate.approximate = true;
    record.bestEstimate = estimate;
    return record;
}

} // namespace tarvio::exporting::test
