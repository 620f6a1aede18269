#pragma once

#include <QPointF>
#include <QRectF>

namespace tarvio::mapwindow {

/// Clips the segment a-b (pixels) to rect (Liang-Barsky), a and b moved onto the part inside;
/// false when nothing of it lies inside.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect);

/// Whether a point (pixels) lies close enough to be painted: far-off positions are left out
/// rather than overflow the painter.
bool Paintable(const QPointF& at);

} // namespace tarvio::mapwindow
