#pragma once

#include "OptionMenu.h"
#include "PlotControls.h"
#include "ProgramPaths.h"
#include "ProgramState.h"
#include "ShutdownSteps.h"

#include "host/Events.h"
#include "settings/RememberedPosition.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLineEdit;

namespace tarvio {

namespace host {
class Application;
class HostFactory;
class Map;
} // namespace host

class HelpBrowser;
class PlotCommand;
class TextBox;

/// The main window (frmTarvio): three call-sign boxes with their bearings, the three
/// intersections, the fix, the fix object's state and the status log, under the menu bar.
/// It owns the program's state, the host connection and the paths for the whole run, and it
/// receives the host's events. Start-up drives it through the steps below; closing it, by
/// Exit, by its close box or because the host closes, runs the shutdown once.
class MainWindow final : public QMainWindow,
                         public host::ApplicationEvents,
                         public host::MapEvents,
                         private ShutdownSteps {
    Q_OBJECT
public:
    /// Makes the host's factory when start-up connects to the host.
    using HostMaker = std::function<std::unique_ptr<host::HostFactory>()>;

    /// strTitle: the program's title. paths: the files beside the executable. makeHost: the
    /// host to connect to at start-up.
    MainWindow(std::string strTitle, ProgramPaths paths, HostMaker makeHost, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up steps, in the order in which start-up calls them.
    /// Sets the caption to the program's title.
    void SetCaption();
    /// Reads section SETUP of the settings file and applies it: position, minimized state, the
    /// options with their check marks and the station table's call-signs.
    void LoadSettings();
    /// Makes the host and its application object, and receives its events. Throws on failure.
    void CreateHostApplication();
    /// Obtains the host's map object and receives its events. Throws on failure.
    void ObtainHostMap();
    /// Keeps the window above the others, without moving or resizing it.
    void MakeTopmost();
    /// Writes the station table's call-signs into the call-sign boxes.
    void FillCallSigns();
    /// Looks up the station of each call-sign box, 1 to 3.
    void LookupStations();

    // Menu commands.
    void Plot();
    void SaveSettingsCommand();
    void ToggleReplot();
    /// index: 1 to 6.
    void SelectIgnoreDistance(int index);
    /// index: 1 to 4.
    void SelectLineThickness(int index);
    void About();
    /// Opens the help browser, or closes it when the command last opened it.
    void ToggleHelp();

    /// Brings the window to the front (another instance asked for it).
    void BringToFront();

    // The host's events.
    void DataAvailable() override;
    void NotifyBeacon(const std::string& text, float value1, float value2) override;
    void UIView32IsClosing() override;
    void MapHasChanged() override;
    void MapRedrawn() override;

    const ProgramState& State() const { return state_; }
    const OptionMenu& Options() const { return optionMenu_; }
    /// Whether the Help command last opened the help browser.
    bool HelpOpen() const { return blnHelpOpen_; }
    /// The open help browser, or nullptr.
    HelpBrowser* Help() const;
    /// The remembered position (twips) that the settings store while the window is minimized.
    const settings::RememberedPosition& Remembered() const { return remembered_; }

signals:
    /// The window has closed and the shutdown has run: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void QuitHelpFile() override;
    void SaveSettings() override;
    void ClearStationList() override;
    void CloseHelpBrowser() override;

    void BuildControls();
    void BuildMenus();
    /// Shows the option menu's check marks on the menu items.
    void ShowCheckMarks();
    /// Remembers the window's position (twips) unless it is minimized.
    void RememberPosition();
    /// Writes section SETUP of the settings file.
    void SaveIni();
    double LogicalDpi() const;

    std::string strTitle_;
    ProgramPaths paths_;
    HostMaker makeHost_;

    ProgramState state_;
    OptionMenu optionMenu_;
    settings::RememberedPosition remembered_;
    bool blnHelpOpen_ = false;
    bool shutDown_ = false;

    std::vector<std::unique_ptr<TextBox>> textBoxes_;
    PlotControls controls_;
    QAction* replotAction_ = nullptr;
    std::vector<QAction*> ignoreDistanceActions_;
    std::vector<QAction*> lineThicknessActions_;
    QPointer<HelpBrowser> helpBrowser_;

    std::unique_ptr<host::HostFactory> factory_;
    std::unique_ptr<host::Application> mUIV_;
    std::shared_ptr<host::Map> mUivMap_;
    std::unique_ptr<PlotCommand> plot_;
};

} // namespace tarvio
