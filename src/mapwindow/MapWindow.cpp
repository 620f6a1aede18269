#include "MapWindow.h"

#include "MapCanvas.h"
#include "hostmap/MapModel.h"
#include "hostmap/MapScene.h"
#include "tiles/TileLayer.h"
#include "tiles/TileSourceFactory.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace tarvio::mapwindow {

namespace {

/// A label whose text, when it is too long, loses its middle ("…"): a message keeps its start
/// and its reason. It never asks for more width than it gets.
class ElidedLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
        style()->drawItemText(&painter, area, static_cast<int>(alignment()), palette(), isEnabled(), shown, foregroundRole());
    }
};

} // namespace

MapWindow::MapWindow(hostmap::MapScene& scene, hostmap::MapWindowSettings settings)
    : scene_(scene), settings_(std::move(settings))
{
    setWindowTitle(QStringLiteral("Host map"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_AlwaysShowToolTips); // the map's hover texts also while Tarvio's window has the focus
    if (settings_.startView && !(*settings_.startView == scene_.Map().View()))
        scene_.ChangeView(*settings_.startView);

    SetUpTiles();
    canvas_ = new MapCanvas(scene_, tiles_.get(), this);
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
    const QString hint = QStringLiteral("Drag to pan, turn the wheel to zoom, point at a station for its bearing");
    position_->setText(hint);
    connect(canvas_, &MapCanvas::pointerMoved, position_,
            [this, hint](const QString& position) { position_->setText(position.isEmpty() ? hint : position); });
    hostStatus_ = new QLabel(this);
    hostStatus_->setObjectName(QStringLiteral("hostStatus"));
    hostStatus_->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(hostStatus_);

    statusBar()->addPermanentWidget(tileStatus_, 2);

    const hostmap::MapView& view = scene_.Map().View();
    shownViewSize_ = QSize(view.pixelWidth, view.pixelHeight);
    // The map gets exactly the view's pixel size (adjustSize would cap it at 2/3 of the screen).
    resize(sizeHint());
}

MapWindow::~MapWindow() { RememberView(); }

void MapWindow::SetUpTiles()
{
    tiles::TileSettings tileSettings;
    tileSettings.source = QString::fromStdString(settings_.tileSource);
    tileSettings.cacheMegabytes = settings_.tileCacheMegabytes;
    tileSettings.programVersion =
        QStringLiteral("%1.%2.%3").arg(TARVIO_VERSION_MAJOR).arg(TARVIO_VERSION_MINOR).arg(TARVIO_VERSION_PATCH);
    tiles::MadeTileSource made = tiles::MakeTileSource(tileSettings);
    const QString credit = tiles::TileAttributionFor(tiles::ChooseTileSource(tileSettings.source),
                                                     QString::fromStdString(settings_.tileAttribution));
    tiles_ = std::make_unique<tiles::TileLayer>(std::move(made.source), credit);

    // What went wrong with the tiles, apart from the position; shown only when there is something.
    tileStatus_ = new ElidedLabel(this);
    tileStatus_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); // a long text never widens the window
    const auto showStatus = [this](const QString& text) {
        tileStatus_->setText(text);
        tileStatus_->setToolTip(text);
        tileStatus_->setVisible(!text.isEmpty());
    };
    showStatus(made.error);
    connect(tiles_.get(), &tiles::TileLayer::statusChanged, tileStatus_, showStatus);
    connect(tiles_.get(), &tiles::TileLayer::tilesArrived, this, [this] { canvas_->update(); });
}

QString MapWindow::TileStatus() const { return tileStatus_->text(); }

void MapWindow::RememberView()
{
    if (viewRemembered_ || !settings_.rememberView)
        return;
    viewRemembered_ = true;
    settings_.rememberView(scene_.Map().View());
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
    RememberView();
    if (!hostClosing_) {
        hostClosing_ = true;
        scene_.CloseByUser();
    }
    event->accept();
}

} // namespace tarvio::mapwindow
