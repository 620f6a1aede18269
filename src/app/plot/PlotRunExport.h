#pragma once

#include "PlotRun.h"
#include "ProgramState.h"

#include "export/PlotRecord.h"

#include <optional>
#include <string>

namespace tarvio {

class TextBox;

/// The export's record of a plot run, in degrees: each looked-up station once (a call-sign in
/// two boxes counts once), with its report and the lines drawn for it (their end points as
/// handed to the host), the three pairs (named by their call-signs, or the box number where a
/// call-sign is empty), the classic fix with its object when there is one, the best
/// estimate with its ellipse when the run made one, and hunt (empty: none).
exporting::PlotRecord ExportRecord(const PlotRun& run, const exporting::HuntRecord& hunt = {});

/// The hunt as it stands now for an export (state.hunt's Record; empty without a hunt), its
/// estimate naming the fix object when the plot command placed the object at the hunt estimate.
exporting::HuntRecord CurrentHunt(const ProgramState& state);

/// A coordinate the plot worked with in single-precision minutes of arc (positions, line ends,
/// crossings, the fix), in degrees as the export writes it: the shortest decimal that reads back
/// to the same single (times 60), e.g. 4.469 for 268.14 minutes rather than the single's exact
/// 4.46900024414063. Not finite: as it is.
double ExportDegrees(float minutes);

/// A coordinate of the best estimate (computed in double precision from those singles), in
/// degrees rounded to 6 decimals (0.11 m at most): finer than the singles it comes from. Not
/// finite: as it is.
double EstimateDegrees(double degrees);

/// Writes the run to path, in the format its extension names, replacing the file atomically.
/// Nothing when it was written, otherwise the status line that says why not (with its line
/// break); the old file is then left as it was.
std::optional<std::string> ExportRun(const PlotRun& run, const std::string& path,
                                     const exporting::HuntRecord& hunt = {});

/// Whether the File menu's export has something to write: a last plot, or a hunt with bearings.
bool AnythingToExport(const ProgramState& state);

/// The File menu's export: writes the last plot (state.lastPlot) with the hunt as it stands now
/// (CurrentHunt) to path and logs one status line: where it went ("Last plot exported to
/// <path>"), why it failed, or that no plot has run yet (then nothing is written). Before the
/// first plot a hunt with bearings is written alone ("Hunt exported to <path>").
void ExportLastPlot(const ProgramState& state, const std::string& path, TextBox& status);

} // namespace tarvio
