#pragma once

#include "hostmap/MapDisplay.h"
#include "hostmap/MapWindowSettings.h"

#include <QMainWindow>
#include <QSize>

#include <memory>

class QAction;
class QLabel;

namespace tarvio::hostmap {
class MapScene;
} // namespace tarvio::hostmap

namespace tarvio::tiles {
class TileLayer;
} // namespace tarvio::tiles

namespace tarvio::mapwindow {

class MapCanvas;

/// A host's map window: the map (MapCanvas) over map tiles when the settings name a source, a
/// "Reset view" action that returns to the host's home view (raising MapHasChanged) and a status
/// bar with the position under the pointer, apart from it what went wrong with the tiles and,
/// on its right, the host's latest message.
/// Closing it is the host closing: it raises UIView32IsClosing. It does not keep the program
/// running on its own. It knows the host only as its scene.
class MapWindow final : public QMainWindow, public hostmap::MapDisplay {
    Q_OBJECT

public:
    /// settings: the map under the drawings, the view to start from (handed to the scene as a
    /// view change now) and where to keep the last view (when the window closes or goes away).
    explicit MapWindow(hostmap::MapScene& scene, hostmap::MapWindowSettings settings = {});
    ~MapWindow() override;

    void WorldChanged() override;
    void HostClosing() override;
    void ShowStatus(const std::string& text) override;

    MapCanvas* Canvas() const { return canvas_; }
    QAction* ResetViewAction() const { return resetView_; }
    /// The host's latest message as shown.
    QString HostStatus() const;
    /// The map tiles under the drawings; without a source they show nothing.
    tiles::TileLayer& Tiles() const { return *tiles_; }
    /// The status bar's text about the map tiles; empty while nothing went wrong.
    QString TileStatus() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    /// Sizes the window so that the map gets the view's pixel size (see MapCanvas::sizeHint).
    void FitToView();
    /// Makes the tile layer the settings name, with its part of the status bar.
    void SetUpTiles();
    /// Hands the view shown to settings_.rememberView, once.
    void RememberView();

    hostmap::MapScene& scene_;
    hostmap::MapWindowSettings settings_;
    std::unique_ptr<tiles::TileLayer> tiles_;
    QLabel* tileStatus_ = nullptr;
    bool viewRemembered_ = false;
    MapCanvas* canvas_ = nullptr;
    QAction* resetView_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* hostStatus_ = nullptr;
    QSize shownViewSize_; ///< the view's pixel size the window was last fitted to, pixels
    bool hostClosing_ = false;
};

} // namespace tarvio::mapwindow
