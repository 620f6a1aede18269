#pragma once

#include "NewDataPlot.h"

#include "host/Events.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace tarvio {

namespace host {
class Application;
class HostFactory;
class Map;
} // namespace host

class PlotCommand;
struct PlotControls;
struct ProgramState;

/// The program's link to its host: it makes the host (its factory) and keeps the connection to
/// the host's application object and its map for the whole run, owns the plot command, and
/// receives the host's events: the map events plot (when the replot option is on) and are
/// logged, the beacon notice is logged, UIView32IsClosing asks the program to close, and
/// DataAvailable plots when the option "Plot when new bearings arrive" is on and a packet
/// changed one of the three stations (NewDataPlot). Plain C++: the window hands in its state
/// and its texts, the program its scheduler.
class HostLink final : private host::ApplicationEvents, private host::MapEvents {
public:
    /// Makes the host's factory when start-up connects to the host; throws like CreateApplication.
    using HostMaker = std::function<std::unique_ptr<host::HostFactory>()>;

    /// makeHost: the host to connect to. state, controls: the program's state and the main
    /// window's texts; both outlive the link. decimalSeparator: the user's, for the numbers of
    /// the beacon notice. hostClosing: runs when the host raises UIView32IsClosing. scheduler:
    /// times the plots on new data; outlives the link.
    HostLink(HostMaker makeHost, ProgramState& state, const PlotControls& controls, char decimalSeparator,
             std::function<void()> hostClosing, timing::Scheduler& scheduler);
    ~HostLink() override;
    HostLink(const HostLink&) = delete;
    HostLink& operator=(const HostLink&) = delete;

    // Start-up's host steps, in this order.
    /// Makes the host and its application object, and receives its events. Throws
    /// host::HostError (or another std::exception) when the host cannot be had.
    void CreateApplication();
    /// Obtains the host's map object and receives its events. Throws like CreateApplication.
    void ObtainMap();

    /// Whether start-up has connected the host and its map; before that there is nothing to
    /// plot with, and the commands below do nothing.
    bool Connected() const { return plot_ != nullptr; }
    /// The plot command: from the three call-sign boxes to a published fix.
    void Plot();
    /// Looks up the station of each call-sign box, boxes 1 to 3 in order.
    void LookupStations();

private:
    /// What a lookup showed of one of the three stations, to see whether it changed.
    struct Seen {
        std::string call;
        bool found = false;
        float latitude = 0;  ///< minutes of arc
        float longitude = 0; ///< minutes of arc
        std::string infoText3;
        bool operator==(const Seen&) const = default;
    };
    /// Looks the three call-sign boxes' stations up: whether one of them is known now with
    /// another position or third text than at the last look (or was not known then).
    bool StationsChanged();

    void DataAvailable() override;
    void NotifyBeacon(const std::string& text, float value1, float value2) override;
    void UIView32IsClosing() override;
    void MapHasChanged() override;
    void MapRedrawn() override;

    HostMaker makeHost_;
    ProgramState& state_;
    const PlotControls& controls_;
    char decimalSeparator_;
    std::function<void()> hostClosing_;

    std::unique_ptr<host::HostFactory> factory_;
    std::unique_ptr<host::Application> mUIV_;
    std::shared_ptr<host::Map> mUivMap_;
    std::unique_ptr<PlotCommand> plot_;
    std::array<Seen, 3> seen_;
    NewDataPlot newDataPlot_;
};

} // namespace tarvio
