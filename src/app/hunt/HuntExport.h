#pragma once

#include "export/PlotRecord.h"
#include "huntview/HuntView.h"

#include <chrono>
#include <string>

namespace tarvio {

/// The hunt for an export: every bearing of log that the station filter includes, oldest last
/// heard first, with result's verdict and residual (matched by id as the hunt window shows them:
/// a bearing newer than result has none yet) and its line as the map draws it at now; and
/// result's estimate with its 95 % ellipse as the map draws it, and what it counted (bearings
/// not left out by hand nor unusable, their stations, the rejected ones). Coordinates in
/// degrees rounded to 6 decimals (EstimateDegrees). result may be nullptr; colours as
/// MakeTable updates them.
exporting::HuntRecord ExportHunt(const hunt::BearingLog& log, const hunt::HuntResult* result,
                                 std::chrono::system_clock::time_point now, hunt::StationColours& colours);

/// A time as the export writes it: UTC, ISO 8601 to the millisecond ("2026-12-17T14:02:11.250Z").
std::string ExportTime(std::chrono::system_clock::time_point time);

} // namespace tarvio
