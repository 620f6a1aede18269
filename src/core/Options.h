#pragma once

#include <cstdint>
#include <string>

namespace tarvio {

/// The user's options, set from the Options menu and stored in the settings file.
struct Options {
    std::int16_t intLineThickness = 1; ///< width of every line and circle outline drawn on the map, 1 to 4
    double dblIgnoreDistance = 0;      ///< metres; an intersection farther from either station is ignored
    bool blnReplot = false;            ///< plot again after the host's map changed or was redrawn
    bool blnPlotOnNewData = false;     ///< plot when a packet changed one of the three stations
    bool blnBestEstimate = false;      ///< draw and log the best estimate beside the classic fix
    std::string strExportFile{};       ///< the file each plot run replaces with its export, absolute; empty: none
    bool blnPublishHuntEstimate = false; ///< the fix object goes to the hunt estimate instead of the classic fix
    bool blnProbabilityMap = false;      ///< the map shows the probability map of the hunt's bearings
    int intHuntMinutes = 30;             ///< the hunt's window: bearings older than this leave it, 1 to 1440
    std::string strHuntStations{};       ///< the hunt's station filter, call-signs joined by ","; empty: every station
};

} // namespace tarvio
