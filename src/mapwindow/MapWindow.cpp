#include "MapWindow.h"

#include "hostmap/MapModel.h"
#include "hostmap/MapScene.h"
#include "MapCanvas.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolBar>

namespace tarvio::mapwindow {

MapWindow::MapWindow(hostmap::MapScene& scene) : scene_(scene)
{
    setWindowTitle(QStringLiteral("Host map"));
    setAttribute(Qt::WA_QuitOnClose, false);

    canvas_ = new MapCanvas(scene_, this);
    setCentralWidget(canvas_);

    auto* toolBar = addToolBar(QStringLiteral("View"));
    toolBar->setMovable(false);
    resetView_ = toolBar->addAction(QStringLiteral("Reset view"));
    resetView_->setShortcut(QKeySequence(Qt::Key_Home));
    resetView_->setToolTip(QStringLiteral("Back to the host's home view (Home)"));
    connect(resetView_, &QAction::triggered, this, [this] { scene_.ResetView(); });

    position_ = new QLabel(this);
    position_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(position_, 1);
    const QString hint = QStringLiteral("Drag to move the map, turn the wheel to zoom");
    position_->setText(hint);
    connect(canvas_, &MapCanvas::pointerMoved, position_,
            [this, hint](const QString& position) { position_->setText(position.isEmpty() ? hint : position); });
    hostStatus_ = new QLabel(this);
    hostStatus_->setObjectName(QStringLiteral("hostStatus"));
    hostStatus_->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(hostStatus_);

    const hostmap::MapView& view = scene_.Map().View();
    shownViewSize_ = QSize(view.pixelWidth, view.pixelHeight);
    // The map gets exactly the view's pixel size (adjustSize would cap it at 2/3 of the screen).
    resize(sizeHint());
}

void MapWindow::WorldChanged()
{
    const hostmap::MapView& view = scene_.Map().View();
    const QSize viewSize(view.pixelWidth, view.pixelHeight);
    if (viewSize != shownViewSize_) {
        shownViewSize_ = viewSize;
        FitToView();
    }
    canvas_->update();
}

void MapWindow::FitToView()
{
    const QSize missing = canvas_->sizeHint() - canvas_->size();
    if (!missing.isNull())
        resize(size() + missing);
}

void MapWindow::HostClosing()
{
    hostClosing_ = true;
    close();
}

void MapWindow::ShowStatus(const std::string& text)
{
    hostStatus_->setText(QString::fromStdString(text));
}

QString MapWindow::HostStatus() const { return hostStatus_->text(); }

void MapWindow::closeEvent(QCloseEvent* event)
{
    if (!hostClosing_) {
        hostClosing_ = true;
        scene_.CloseByUser();
    }
    event->accept();
}

} // namespace tarvio::mapwindow
