#include "MapGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace tarvio::mapwindow {

bool ClipSegment(QPointF& a, QPointF& b, const QRectF& rect)
{
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const std::array<double, 4> p{-dx, dx, -dy, dy};
    const std::array<double, 4> q{a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (std::size_t i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

bool Paintable(const QPointF& at)
{
    return std::isfinite(at.x()) && std::isfinite(at.y()) && std::fabs(at.x()) <= 1e6 && std::fabs(at.y()) <= 1e6;
}

} // namespace tarvio::mapwindow
