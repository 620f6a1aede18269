#pragma once

#include "core/FixSolution.h"
#include "core/Options.h"
#include "core/StationRecord.h"

#include <string>

namespace tarvio {

/// The state that the main window owns for the whole run.
struct ProgramState {
    Stations stations;      ///< the station table
    Options options;        ///< line thickness, ignore distance, replot
    LastFix lastFix;        ///< the fix last computed
    std::string strFixName; ///< name of the fix object published last; empty before the first
};

} // namespace tarvio
