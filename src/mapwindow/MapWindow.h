#pragma once

#include "hostmap/MapDisplay.h"

#include <QMainWindow>
#include <QSize>

class QAction;
class QLabel;

namespace tarvio::hostmap {
class MapScene;
} // namespace tarvio::hostmap

namespace tarvio::mapwindow {

class MapCanvas;

/// A host's map window: the map (MapCanvas), a "Reset view" action that returns to the host's
/// home view (raising MapHasChanged) and a status bar with the position under the pointer and,
/// on its right, the host's latest message.
/// Closing it is the host closing: it raises UIView32IsClosing. It does not keep the program
/// running on its own. It knows the host only as its scene.
class MapWindow final : public QMainWindow, public hostmap::MapDisplay {
    Q_OBJECT

public:
    explicit MapWindow(hostmap::MapScene& scene);

    void WorldChanged() override;
    void HostClosing() override;
    void ShowStatus(const std::string& text) override;

    MapCanvas* Canvas() const { return canvas_; }
    QAction* ResetViewAction() const { return resetView_; }
    /// The host's latest message as shown.
    QString HostStatus() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    /// Sizes the window so that the map gets the view's pixel size (see MapCanvas::sizeHint).
    void FitToView();

    hostmap::MapScene& scene_;
    MapCanvas* canvas_ = nullptr;
    QAction* resetView_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* hostStatus_ = nullptr;
    QSize shownViewSize_; ///< the view's pixel size the window was last fitted to, pixels
    bool hostClosing_ = false;
};

} // namespace tarvio::mapwindow
