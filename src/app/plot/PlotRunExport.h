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
/// call-sign is empty), the classic fix with its object when there is one, and the best
/// estimate with its ellipse when the run made one.
exporting::PlotRecord ExportRecord(const PlotRun& run);

/// Writes the run to path, in the format its extension names, replacing the file atomically.
/// Nothing when it was written, otherwise the status line that says why not (with its line
/// break); the old file is then left as it was.
std::optional<std::string> ExportRun(const PlotRun& run, const std::string& path);

/// The File menu's export: writes the last plot (state.lastPlot) to path and logs one status
/// line: where it went, why it failed, or that no plot has run yet (then nothing is written).
void ExportLastPlot(const ProgramState& state, const std::string& path, TextBox& status);

} // namespace tarvio
