#pragma once

#include "EventScript.h"
#include "JsonLine.h"
#include "MapDisplay.h"
#include "MapView.h"
#include "Scenario.h"
#include "ScriptEvent.h"
#include "Transcript.h"
#include "World.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvio::host {
class ApplicationEvents;
class MapEvents;
} // namespace tarvio::host

namespace tarvio::embedded {

/// The embedded host itself: its world, its transcript, the event sinks of its connections,
/// the events it raises and the script that raises them. Every connection, the map and the
/// map window share one EmbeddedHost. Everything runs on the user-interface thread.
class EmbeddedHost : public std::enable_shared_from_this<EmbeddedHost> {
public:
    EmbeddedHost() = default;
    EmbeddedHost(const EmbeddedHost&) = delete;
    EmbeddedHost& operator=(const EmbeddedHost&) = delete;

    /// Sets the world up from scenario (its view becomes the home view) and keeps its events for
    /// StartScript. transcript: where operations and events are written, or nullptr for none.
    void Load(const Scenario& scenario, std::unique_ptr<Transcript> transcript);

    World& GetWorld() { return world_; }
    const World& GetWorld() const { return world_; }

    /// Writes the line that makeLine() returns (a JsonLine) to the transcript, when there is
    /// one; without a transcript the line is not even made.
    template <typename MakeLine> void Record(MakeLine&& makeLine)
    {
        if (transcript_)
            transcript_->Write(makeLine());
    }

    /// Shows the world from now on (nullptr: nothing shows it).
    void SetDisplay(MapDisplay* display) { display_ = display; }
    /// Tells the display that something shown changed.
    void Changed();

    /// The application events of connection go to sink from now on (nullptr: nowhere).
    void AdviseApplication(const void* connection, host::ApplicationEvents* sink);
    /// The map's events go to sink from now on (nullptr: nowhere).
    void AdviseMap(host::MapEvents* sink) { mapSink_ = sink; }

    /// Each event is written to the transcript, then handed to the advised sinks.
    void RaiseDataAvailable();
    /// text, value1, value2: as the host sends them.
    void RaiseNotifyBeacon(const std::string& text, float value1, float value2);
    void RaiseUIView32IsClosing();
    void RaiseMapHasChanged();
    void RaiseMapRedrawn();

    /// A change of the view (by hand or by the script): the drawings are cleared, the map is
    /// shown again, then MapRedrawn is raised once.
    void ChangeView(const MapView& view);
    /// Back to the home view: the drawings are cleared, the map is shown again, then
    /// MapHasChanged is raised once.
    void ResetView();
    /// The user closed the host's map window: the host is closing. Raises UIView32IsClosing,
    /// unless the host has closed already.
    void CloseByUser();
    bool Closed() const { return closed_; }

    /// Starts playing the scenario's events on the event loop (see EventScript).
    void StartScript();
    /// Carries out one step of the script.
    void Apply(const ScriptEvent& event);
    const EventScript* Script() const { return script_.get(); }

private:
    std::vector<host::ApplicationEvents*> ApplicationSinks() const;
    bool StillAdvised(host::ApplicationEvents* sink) const;

    World world_;
    std::unique_ptr<Transcript> transcript_;
    std::unique_ptr<EventScript> script_;
    MapDisplay* display_ = nullptr;
    std::vector<std::pair<const void*, host::ApplicationEvents*>> applicationSinks_;
    host::MapEvents* mapSink_ = nullptr;
    bool closed_ = false;
};

} // namespace tarvio::embedded
