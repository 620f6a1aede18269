#pragma once

#include "NewDataPlot.h"

#include "app/plot/PlotCommand.h"
#include "host/Events.h"
#include "host/LinkedHost.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvio {

namespace host {
class Application;
class HostFactory;
class Map;
} // namespace host

struct PlotControls;
struct ProgramState;

/// The program's link to its host: it makes the host (its factory) and keeps the connection to
/// the host's application object and its map for the whole run, owns the plot command, and
/// receives the host's events: the map events plot (when the replot option is on) and are
/// logged, the beacon notice is logged, UIView32IsClosing asks the program to close, and
/// DataAvailable plots when the option "Plot when new bearings arrive" is on and a packet
/// changed one of the three stations (NewDataPlot). Plain C++: the window hands in its state
/// and its texts, the program its scheduler.
///
/// A host with a linked side (host::FindLinkedHost: the live host) hears of every plot run's
/// beginning and end, and what it says goes into the status log, each a line of its own after
/// the lines of the command or event that it came in: "Sending as PA9TAR-7 via TNC" once it is
/// connected, each link's change ("TNC 127.0.0.1:8001 connected") and what became of the fix
/// object ("RDFFIX0 not sent: MyCall is N0CALL"). A host without one (the embedded host) gets
/// exactly the host calls of the plot command and its texts, nothing more. With any host, a
/// run that found no fix because its crossings lay beyond the ignore distance says so in the
/// map message (SetMapMessage), and the next run takes it back.
class HostLink final : private host::ApplicationEvents,
                       private host::MapEvents,
                       private PlotObserver,
                       private host::LinkedHostEvents {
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

    /// Where the plot runs' message for the map window goes (UTF-8, one line; empty takes it
    /// back); none: nowhere.
    void SetMapMessage(std::function<void(const std::string&)> show) { mapMessage_ = std::move(show); }

    /// Called with the host's factory once CreateApplication has made it, before the first
    /// connection to it (whose timeline or links start then): where the program adds the
    /// listeners of the host's side interfaces (the hunt's bearing feed) and what goes beside
    /// the host (our own DF station). It may throw like CreateApplication.
    void SetHostMade(std::function<void(host::HostFactory&)> made) { hostMade_ = std::move(made); }

    /// A line of the program's own for the status log (the hunt's, our DF station's), as a line
    /// of its own: written now, or, while a command or host event runs, after its lines, as the
    /// linked side's lines are.
    void LogLine(const std::string& line) { Log(line); }

private:
    /// Holds the host's lines back while a command or event runs, and writes them when the
    /// outermost one is over.
    class Busy {
    public:
        explicit Busy(HostLink& link) : link_(link) { ++link_.busy_; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        HostLink& link_;
    };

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

    void PlotBegins() override;
    void PlotEnded(const PlotOutcome& outcome) override;

    void LinkChanged(const std::string& line) override { Log(line); }
    void News(const std::string& line) override { Log(line); }
    /// line goes into the status log as a line of its own, now or once the command is over.
    void Log(const std::string& line);
    void WriteLog();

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
    host::LinkedHost* linked_ = nullptr; ///< the host's linked side, when it has one
    std::function<void(const std::string&)> mapMessage_;
    std::function<void(host::HostFactory&)> hostMade_;
    int busy_ = 0;                   ///< commands and events running now
    std::vector<std::string> lines_; ///< the host's lines held back
};

} // namespace tarvio
