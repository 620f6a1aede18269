#pragma once

#include "PlotControls.h"
#include "ProgramState.h"

#include <string>

namespace tarvio {

namespace host {
class Application;
class HostFactory;
class Map;
} // namespace host

/// The plot command and everything the main window's host events and start-up need of the
/// stations: looking a station up, the map events and the beacon notice. Plain C++: the main
/// window hands in its state, its texts and the host connection kept by start-up.
class PlotCommand {
public:
    /// decimalSeparator: the user's decimal separator, for the numbers of the beacon notice.
    PlotCommand(ProgramState& state, const PlotControls& controls, host::HostFactory& factory,
                host::Application& application, host::Map& map, char decimalSeparator);

    /// The plot command: from the three call-sign boxes to a published fix; with the Best
    /// estimate option on, the best estimate drawn and logged after that. A run that ends
    /// without a host failure becomes the last plot (ProgramState::lastPlot) and is written to
    /// the export file when one is set. A host failure ends the run with one status line.
    void Run();

    /// Looks up one station, shows its bearing text in bearingBox, logs and draws it, and
    /// updates every table entry with that call-sign (start-up's initial lookups use it).
    void LookupStation(const std::string& strCallsign, TextBox& bearingBox);

    /// Handlers of the map's events: plot when the replot option is on, then log the event.
    void MapHasChanged();
    void MapRedrawn();

    /// Handler of the host's beacon notice: logs it.
    void NotifyBeacon(const std::string& text, float value1, float value2);

private:
    ProgramState& state_;
    PlotControls controls_;
    host::HostFactory& factory_;
    host::Application& application_;
    host::Map& map_;
    char decimalSeparator_;
};

} // namespace tarvio
