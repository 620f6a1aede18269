#include "MapCanvas.h"

#include "hostmap/MapModel.h"
#include "hostmap/MapScene.h"
#include "MapPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tarvio::mapwindow {

namespace {
constexpr int kWheelStep = 120; // eighths of a degree: one notch of a common wheel
} // namespace

MapCanvas::MapCanvas(hostmap::MapScene& scene, QWidget* parent) : QWidget(parent), scene_(scene)
{
    setMouseTracking(true);
    setMinimumSize(1, 1);
    setCursor(Qt::OpenHandCursor);
    resizeSettle_.setSingleShot(true);
    resizeSettle_.setInterval(kResizeSettleMs);
    connect(&resizeSettle_, &QTimer::timeout, this, &MapCanvas::CommitSize);
}

QSize MapCanvas::sizeHint() const
{
    const hostmap::MapView& view = scene_.Map().View();
    return {std::min<int>(view.pixelWidth, kMaxShownPixels), std::min<int>(view.pixelHeight, kMaxShownPixels)};
}

QSize MapCanvas::ShownSize() const
{
    // The canvas fills the window but for its tool bar and status bar, so the smallest window
    // gives the smallest canvas.
    const QWidget* frame = window();
    const QSize chrome = frame == this ? QSize(0, 0) : frame->size() - size();
    const QSize least = frame->minimumSizeHint().expandedTo(frame->minimumSize()) - chrome;
    return sizeHint().expandedTo(least).expandedTo(minimumSize());
}

void MapCanvas::CommitSize()
{
    resizeSettle_.stop();
    if (size() != ShownSize())
        scene_.ChangeView(scene_.Map().View().Resized(width(), height()));
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSize map = size().boundedTo(sizeHint());
    if (map != size())
        painter.fillRect(rect(), palette().color(QPalette::Mid));
    painter.setClipRect(QRect(QPoint(0, 0), map));
    MapPainter::Paint(painter, scene_, map, dragOffset_);
}

void MapCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    dragStart_ = event->position();
    dragOffset_ = {};
    setCursor(Qt::ClosedHandCursor);
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_) {
        dragOffset_ = event->position() - dragStart_;
        update();
    }
    ReportPointer(event->position());
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !dragging_)
        return;
    dragging_ = false;
    setCursor(Qt::OpenHandCursor);
    const QPointF moved = event->position() - dragStart_;
    dragOffset_ = {};
    if (moved.isNull()) {
        update();
        return;
    }
    scene_.ChangeView(scene_.Map().View().Panned(moved.x(), moved.y()));
}

void MapCanvas::wheelEvent(QWheelEvent* event)
{
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / kWheelStep;
    if (steps == 0)
        return;
    wheelRemainder_ -= steps * kWheelStep;
    const hostmap::MapView& view = scene_.Map().View();
    const QPointF at = event->position();
    const hostmap::MapView zoomed = view.Zoomed(std::pow(kZoomStep, steps), at.x(), at.y());
    if (!(zoomed == view))
        scene_.ChangeView(zoomed);
    ReportPointer(at);
}

void MapCanvas::resizeEvent(QResizeEvent* event)
{
    if (event->size() == ShownSize())
        resizeSettle_.stop();
    else
        resizeSettle_.start();
}

void MapCanvas::leaveEvent(QEvent*) { emit pointerMoved(QString()); }

void MapCanvas::ReportPointer(QPointF at)
{
    const hostmap::MapView& view = scene_.Map().View();
    emit pointerMoved(MapPainter::PositionText(view.ToLat(at.y()), view.ToLon(at.x())));
}

} // namespace tarvio::mapwindow
