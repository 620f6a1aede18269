#pragma once

namespace tarvio {

/// The single steps of shutdown, in the order in which RunShutdown calls them. Each step
/// swallows its own failures: nothing stops the shutdown.
class ShutdownSteps {
public:
    virtual ~ShutdownSteps() = default;

    /// Tells the help-file viewer to close any window it opened for the program.
    virtual void QuitHelpFile() = 0;
    /// Writes the settings.
    virtual void SaveSettings() = 0;
    /// Empties the station-list file.
    virtual void ClearStationList() = 0;
    /// Closes the help browser if it is open.
    virtual void CloseHelpBrowser() = 0;
};

} // namespace tarvio
