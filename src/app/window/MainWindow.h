#pragma once

#include "app/form/OptionMenu.h"
#include "app/plot/PlotControls.h"
#include "app/startup/ProgramPaths.h"

#include "settings/RememberedPosition.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;

namespace tarvio {

class HelpBrowser;
class TextBox;
struct ProgramState;

/// The main window (frmTarvio): three call-sign boxes with their bearings, the three
/// intersections, the fix, the fix object's state and the status log, under the menu bar. It
/// shows the program's state and takes the user's commands; the host link plots and receives
/// the host's events, the program's settings read and write what the window shows (through
/// MainWindowPlacement), and the program's shutdown runs when the window closes (by Exit, by
/// its close box or because the host closes).
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    /// The commands the window's menus run that are not its own.
    struct Commands {
        std::function<void()> plot;         ///< the Plot menu and Enter in a call-sign box
        std::function<void()> saveSettings; ///< File > Save settings
        std::function<void()> hunt;         ///< File > Hunt…: opens the hunt window, or closes it when open
    };

    /// strTitle: the program's title. paths: the files beside the executable. state: the
    /// program's state (station table, options), which outlives the window. options: the
    /// Options menu without its widgets, which outlives the window; its items' check marks
    /// follow every change of it.
    MainWindow(std::string strTitle, ProgramPaths paths, ProgramState& state, OptionMenu& options,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The texts that the plot command and the station lookups read and write; every one is
    /// bound to its control.
    const PlotControls& Controls() const { return controls_; }
    /// The commands that the menus run (until set: nothing).
    void SetCommands(Commands commands) { commands_ = std::move(commands); }

    // Start-up's window steps.
    /// Sets the caption to the program's title.
    void SetCaption();
    /// Keeps the window above the others, without moving or resizing it.
    void MakeTopmost();
    /// Writes the station table's call-signs into the call-sign boxes.
    void FillCallSigns();

    /// Brings the window to the front (another instance asked for it).
    void BringToFront();
    /// Closes the help browser if it is open (the shutdown).
    void CloseHelpBrowser();

    /// Whether the Help command last opened the help browser.
    bool HelpOpen() const { return blnHelpOpen_; }
    /// The open help browser, or nullptr.
    HelpBrowser* Help() const;
    /// The position (twips) the window had when it was last not minimized; the settings store
    /// it while the window is minimized.
    settings::RememberedPosition& Remembered() { return remembered_; }

signals:
    /// The window is closing, once: the program's shutdown runs now (connected directly).
    void shuttingDown();
    /// The window has closed and the shutdown has run: the program ends.
    void closed();
    /// The options changed (a menu command, the settings read): after the check marks.
    void optionsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    /// An item of the Options menu for an added option.
    void AddOptionItem(QMenu& menu, const AddedOption& option);
    /// Shows the option menu's check marks on the menu items.
    void ShowCheckMarks();
    /// Adds to the tooltip of a pair's box whose crossing lay beyond the ignore distance, and
    /// of the fix's box when that left no solution, which menu changes the distance.
    void ShowDistanceTips();
    /// Remembers the window's position (twips) unless it is minimized.
    void RememberPosition();
    double LogicalDpi() const;

    // Menu commands.
    void Plot();
    /// File > Export...: asks for a file name (GeoJSON or KML) and exports the last plot with
    /// the hunt to it; with neither a plot nor a hunt it only says so in the status log.
    void ExportCommand();
    void About();
    /// Opens the help browser, or closes it when the command last opened it.
    void ToggleHelp();

    std::string strTitle_;
    ProgramPaths paths_;
    ProgramState& state_;
    Commands commands_;

    OptionMenu& optionMenu_;
    settings::RememberedPosition remembered_;
    bool blnHelpOpen_ = false;
    bool shutDown_ = false;

    std::vector<std::unique_ptr<TextBox>> textBoxes_;
    PlotControls controls_;
    QString lastExport_; ///< the file last chosen by Export..., where its dialog starts
    QAction* replotAction_ = nullptr;
    /// The items of the added options that the menu shows, with their options.
    std::vector<std::pair<QAction*, const AddedOption*>> optionActions_;
    std::vector<QAction*> ignoreDistanceActions_;
    std::vector<QAction*> lineThicknessActions_;
    std::vector<QLineEdit*> pairBoxes_;
    QLineEdit* solutionBox_ = nullptr;
    QPointer<HelpBrowser> helpBrowser_;
};

} // namespace tarvio
