#pragma once

#include "EventScript.h"
#include "Scenario.h"
#include "ScriptEvent.h"
#include "World.h"

#include "host/EventSinks.h"
#include "hostmap/MapScene.h"
#include "hostmap/ModelMap.h"

#include <memory>
#include <string>

namespace tarvio::embedded {

/// The embedded host itself: its world, the event sinks of its connections, the events it
/// raises and the script that raises them. Every connection, the map and the map window share
/// one EmbeddedHost; the map window sees it as its scene, the map object as its owner.
/// Everything runs on the user-interface thread.
class EmbeddedHost final : public hostmap::MapScene,
                           public hostmap::MapOwner,
                           public std::enable_shared_from_this<EmbeddedHost> {
public:
    EmbeddedHost() = default;
    EmbeddedHost(const EmbeddedHost&) = delete;
    EmbeddedHost& operator=(const EmbeddedHost&) = delete;

    /// Sets the world up from scenario (its view becomes the home view) and keeps its events for
    /// StartScript.
    void Load(const Scenario& scenario);

    World& GetWorld() { return world_; }
    const World& GetWorld() const { return world_; }

    /// Tells the display that something shown changed.
    void Changed();

    /// The application events of connection go to sink from now on (nullptr: nowhere).
    void AdviseApplication(const void* connection, host::ApplicationEvents* sink)
    {
        applicationSinks_.Advise(connection, sink);
    }

    // The map object's owner.
    hostmap::MapModel& Model() override { return world_; }
    void DrawingsChanged() override { Changed(); }
    void AdviseMap(host::MapEvents* sink) override { mapSink_ = sink; }

    /// Each event is handed to the advised sinks.
    void RaiseDataAvailable();
    /// text, value1, value2: as the host sends them.
    void RaiseNotifyBeacon(const std::string& text, float value1, float value2);
    void RaiseUIView32IsClosing();
    void RaiseMapHasChanged();
    void RaiseMapRedrawn();

    // The map window's scene.
    const hostmap::MapModel& Map() const override { return world_; }
    void ForEachStation(const std::function<void(const hostmap::ScenePoint&)>& visit) const override;
    void ForEachObject(const std::function<void(const hostmap::ScenePoint&)>& visit) const override;
    /// A change of the view (by hand or by the script): the drawings are cleared, the map is
    /// shown again, then MapRedrawn is raised once.
    void ChangeView(const hostmap::MapView& view) override;
    /// Back to the home view: the drawings are cleared, the map is shown again, then
    /// MapHasChanged is raised once.
    void ResetView() override;
    /// The user closed the host's map window: the host is closing. Raises UIView32IsClosing,
    /// unless the host has closed already.
    void CloseByUser() override;
    /// Shows the world from now on (nullptr: nothing shows it).
    void SetDisplay(hostmap::MapDisplay* display) override { display_ = display; }
    bool Closed() const { return closed_; }

    /// Starts playing the scenario's events on the event loop (see EventScript).
    void StartScript();
    /// Carries out one step of the script.
    void Apply(const ScriptEvent& event);
    const EventScript* Script() const { return script_.get(); }

private:
    World world_;
    std::unique_ptr<EventScript> script_;
    hostmap::MapDisplay* display_ = nullptr;
    host::ApplicationEventSinks applicationSinks_;
    host::MapEvents* mapSink_ = nullptr;
    bool closed_ = false;
};

} // namespace tarvio::embedded
