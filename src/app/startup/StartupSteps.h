#pragma once

#include <string>

namespace tarvio {

/// The single steps of start-up, in the order in which RunStartup calls them. The main window
/// and the program's entry point provide them; tests record them.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;

    /// Whether another instance of the program runs for this user.
    virtual bool AnotherInstanceRunning() = 0;
    /// Marks this instance as the duplicate and asks the running instance to come to the front,
    /// without waiting for it.
    virtual void ActivateOtherInstance() = 0;
    /// The version text of the host executable beside the program.
    virtual std::string HostVersionText() = 0;
    /// Shows the fatal error box with message and ends the program; returns only in tests.
    virtual void ReportError(const std::string& message) = 0;
    /// Sets the main window's caption to the program's title.
    virtual void SetCaption() = 0;
    /// Reads the settings and applies them to the window, the options and the station table.
    virtual void LoadSettings() = 0;
    /// Shows the main window, not modal.
    virtual void ShowWindow() = 0;
    /// Lets the window process the events that are pending, once.
    virtual void ProcessPendingEvents() = 0;
    /// Creates the host's application object and starts receiving its events. Throws
    /// host::HostError (or another std::exception) when it cannot be created.
    virtual void CreateHostApplication() = 0;
    /// Obtains the host's map object and starts receiving its events. Throws like above.
    virtual void ObtainHostMap() = 0;
    /// Keeps the main window above the other windows without moving or resizing it.
    virtual void MakeTopmost() = 0;
    /// Writes the station table's call-signs into the three call-sign boxes.
    virtual void FillCallSigns() = 0;
    /// Looks up the station of each call-sign box, boxes 1 to 3 in order.
    virtual void LookupStations() = 0;
};

} // namespace tarvio
