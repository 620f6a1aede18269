#include "MapPainter.h"

#include "core/FormatCoordinate.h"
#include "hostmap/MapModel.h"
#include "hostmap/MapScene.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tarvio::mapwindow {

namespace {

const QColor kBackground(244, 241, 232);
const QColor kGraticule(205, 200, 188);
const QColor kGraticuleText(105, 100, 90);
const QColor kStation(25, 60, 150);
const QColor kObject(170, 30, 30);
constexpr double kMinGridSpacing = 80; // pixels between graticule lines at least
constexpr int kMaxGridLines = 400;     // per direction, whatever the view
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kMetresPerMinute = 1852; // one minute of latitude

/// A colour reference 0x00BBGGRR as a colour; the top byte is ignored.
QColor FromColourReference(std::int32_t reference)
{
    const auto value = static_cast<std::uint32_t>(reference);
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

Qt::BrushStyle FillPattern(std::int16_t fillStyle)
{
    switch (fillStyle) {
    case 0: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::BDiagPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush; // 1 is transparent; unknown styles fill nothing
    }
}

/// The graticule spacing, minutes of arc, for minutesPerPixel.
double GridStep(double minutesPerPixel)
{
    static constexpr std::array<double, 19> kSteps{0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1,   2,    5,   10,
                                                   15,   30,   60,   120, 300, 600, 900, 1800, 3600};
    for (double step : kSteps)
        if (step / minutesPerPixel >= kMinGridSpacing)
            return step;
    return kSteps.back();
}

int LabelDecimals(double step)
{
    if (step < 0.1)
        return 2;
    if (step < 1)
        return 1;
    return 0;
}

/// Clips the segment a-b to rect (Liang-Barsky); false when nothing of it lies inside.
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

void PaintLabel(QPainter& painter, const QPointF& at, const QString& text, const QColor& colour)
{
    const QFontMetrics metrics(painter.font());
    QRectF box = metrics.boundingRect(text);
    box.moveTopLeft(at - QPointF(0, metrics.ascent()));
    box.adjust(-2, 0, 2, 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 190));
    painter.drawRoundedRect(box, 2, 2);
    painter.setPen(colour);
    painter.drawText(at, text);
}

/// Whether a point (pixels) lies close enough to be painted: far-off positions are left out
/// rather than overflow the painter.
bool Paintable(const QPointF& at)
{
    return std::isfinite(at.x()) && std::isfinite(at.y()) && std::fabs(at.x()) <= 1e6 && std::fabs(at.y()) <= 1e6;
}

} // namespace

QString MapPainter::GraticuleLabel(double minutes, bool isLongitude, int decimals)
{
    const DegreesMinutes split = SplitMinutes(minutes, decimals);
    const QChar hemisphere = isLongitude ? (split.negative ? u'W' : u'E') : (split.negative ? u'S' : u'N');
    if (split.minutes == 0 && decimals == 0)
        return QStringLiteral("%1°%2").arg(split.degrees, 0, 'f', 0).arg(hemisphere);
    return QStringLiteral("%1°%2'%3")
        .arg(split.degrees, 0, 'f', 0)
        .arg(split.minutes, decimals == 0 ? 2 : 3 + decimals, 'f', decimals, QChar(u'0'))
        .arg(hemisphere);
}

QString MapPainter::PositionText(double latMinutes, double lonMinutes)
{
    const auto part = [](double minutes, bool isLongitude) {
        const DegreesMinutes split = SplitMinutes(minutes, 3);
        const QChar hemisphere = isLongitude ? (split.negative ? u'W' : u'E') : (split.negative ? u'S' : u'N');
        return QStringLiteral("%1°%2' %3")
            .arg(split.degrees, isLongitude ? 3 : 2, 'f', 0, QChar(u'0'))
            .arg(split.minutes, 6, 'f', 3, QChar(u'0'))
            .arg(hemisphere);
    };
    return part(latMinutes, false) + QStringLiteral("   ") + part(lonMinutes, true);
}

void MapPainter::Paint(QPainter& painter, const hostmap::MapScene& scene, const QSize& size, QPointF offset)
{
    const hostmap::MapView& view = scene.Map().View();
    painter.save();
    painter.fillRect(QRect(QPoint(0, 0), size), kBackground);
    PaintGraticule(painter, view, size, offset);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintObjects(painter, scene, offset); // under the drawings: a fix marker shows over its object
    // Lines are drawn sharp, as the host's own pen draws them (and many times faster than
    // smoothed); circles are small and look better smoothed.
    for (const hostmap::Drawing& drawing : scene.Map().Drawings()) {
        painter.setRenderHint(QPainter::Antialiasing, drawing.kind == hostmap::Drawing::Kind::Circle);
        PaintDrawing(painter, view, drawing, offset, size);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintStations(painter, scene, offset);
    PaintScaleBar(painter, view, size);
    painter.restore();
}

void MapPainter::PaintGraticule(QPainter& painter, const hostmap::MapView& view, const QSize& size, QPointF offset)
{
    QFont font = painter.font();
    font.setPointSizeF(8);
    painter.setFont(font);
    const QFontMetrics metrics(font);

    // A negative span mirrors the map; the lines still run from the lower value to the higher.
    const double lonStep = GridStep(std::fabs(view.Kx()));
    const double leftLon = view.ToLon(-offset.x());
    const double rightLon = view.ToLon(size.width() - offset.x());
    const double firstLon = std::ceil(std::min(leftLon, rightLon) / lonStep) * lonStep;
    for (int i = 0; i < kMaxGridLines; ++i) {
        const double lon = firstLon + i * lonStep;
        if (!(lon <= std::max(leftLon, rightLon)))
            break;
        const double x = view.ToPixelX(lon) + offset.x();
        if (!std::isfinite(x))
            continue; // a view without width
        painter.setPen(QPen(kGraticule, 1));
        painter.drawLine(QPointF(x, 0), QPointF(x, size.height()));
        PaintLabel(painter, QPointF(x + 3, metrics.ascent() + 2), GraticuleLabel(lon, true, LabelDecimals(lonStep)),
                   kGraticuleText);
    }

    const double latStep = GridStep(std::fabs(view.Ky()));
    const double topLat = view.ToLat(-offset.y());
    const double bottomLat = view.ToLat(size.height() - offset.y());
    const double firstLat = std::ceil(std::min(topLat, bottomLat) / latStep) * latStep;
    for (int i = 0; i < kMaxGridLines; ++i) {
        const double lat = firstLat + i * latStep;
        if (!(lat <= std::max(topLat, bottomLat)))
            break;
        const double y = view.ToPixelY(lat) + offset.y();
        if (!std::isfinite(y))
            continue; // a view without height
        painter.setPen(QPen(kGraticule, 1));
        painter.drawLine(QPointF(0, y), QPointF(size.width(), y));
        if (y < metrics.height() * 2 + 4)
            continue; // the longitude labels' row
        PaintLabel(painter, QPointF(3, y - 3), GraticuleLabel(lat, false, LabelDecimals(latStep)), kGraticuleText);
    }
}

void MapPainter::PaintDrawing(QPainter& painter, const hostmap::MapView& view, const hostmap::Drawing& drawing, QPointF offset,
                              const QSize& size)
{
    QPen pen(FromColourReference(drawing.colour), std::max<int>(1, drawing.width), Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    const QPointF first(view.ToPixelX(drawing.x1) + offset.x(), view.ToPixelY(drawing.y1) + offset.y());
    if (!std::isfinite(first.x()) || !std::isfinite(first.y()))
        return;

    if (drawing.kind == hostmap::Drawing::Kind::Line) {
        QPointF a = first;
        QPointF b(view.ToPixelX(drawing.x2) + offset.x(), view.ToPixelY(drawing.y2) + offset.y());
        if (!std::isfinite(b.x()) || !std::isfinite(b.y()))
            return;
        const double margin = drawing.width + 2.0;
        if (ClipSegment(a, b, QRectF(-margin, -margin, size.width() + 2 * margin, size.height() + 2 * margin)))
            painter.drawLine(a, b);
        return;
    }

    // A circle: the radius is in minutes of longitude; an aspect above 1 makes the radius the
    // vertical one, as the host's circles do.
    const double radius = std::fabs(drawing.radius / view.Kx());
    const double aspect = std::isfinite(drawing.aspect) && drawing.aspect > 0 ? drawing.aspect : 1.0;
    const double rx = aspect > 1 ? radius / aspect : radius;
    const double ry = aspect > 1 ? radius : radius * aspect;
    if (!std::isfinite(rx) || !std::isfinite(ry) || rx > 1e6 || ry > 1e6)
        return;
    const QRectF box(first.x() - rx, first.y() - ry, 2 * rx, 2 * ry);
    if (!box.intersects(QRectF(QPointF(0, 0), QSizeF(size))))
        return;
    const Qt::BrushStyle pattern = FillPattern(drawing.fillStyle);
    const QBrush fill =
        pattern == Qt::NoBrush ? QBrush(Qt::NoBrush) : QBrush(FromColourReference(drawing.fillColour), pattern);

    const double start = std::fabs(drawing.start);
    const double end = std::fabs(drawing.end);
    double sweep = end - start;
    const bool full = std::fabs(sweep) >= kTwoPi - 1e-5 || (drawing.start == 0 && drawing.end == 0);
    if (full) {
        painter.setBrush(fill);
        painter.drawEllipse(box);
        return;
    }
    if (sweep < 0)
        sweep += kTwoPi;
    // A negative angle draws the radius to that end of the arc; both negative make a closed pie.
    const double toDegrees = 180 / std::numbers::pi;
    QPainterPath path;
    const bool pie = drawing.start < 0 && drawing.end < 0;
    if (drawing.start < 0) {
        path.moveTo(first);
        path.arcTo(box, start * toDegrees, sweep * toDegrees);
    } else {
        path.arcMoveTo(box, start * toDegrees);
        path.arcTo(box, start * toDegrees, sweep * toDegrees);
    }
    if (drawing.end < 0)
        path.lineTo(first);
    if (pie)
        path.closeSubpath();
    painter.setBrush(pie ? fill : QBrush(Qt::NoBrush));
    painter.drawPath(path);
}

void MapPainter::PaintStations(QPainter& painter, const hostmap::MapScene& scene, QPointF offset)
{
    const hostmap::MapView& view = scene.Map().View();
    QFont font = painter.font();
    font.setPointSizeF(9);
    font.setBold(true);
    painter.setFont(font);
    scene.ForEachStation([&](const hostmap::ScenePoint& station) {
        const QPointF at(view.ToPixelX(station.longitude) + offset.x(), view.ToPixelY(station.latitude) + offset.y());
        if (!Paintable(at))
            return;
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(kStation);
        painter.drawEllipse(at, 4.5, 4.5);
        PaintLabel(painter, at + QPointF(8, 4), QString::fromUtf8(station.label.data(), static_cast<qsizetype>(station.label.size())),
                   kStation);
    });
}

void MapPainter::PaintObjects(QPainter& painter, const hostmap::MapScene& scene, QPointF offset)
{
    const hostmap::MapView& view = scene.Map().View();
    QFont font = painter.font();
    font.setPointSizeF(9);
    font.setBold(true);
    painter.setFont(font);
    scene.ForEachObject([&](const hostmap::ScenePoint& object) {
        const QPointF at(view.ToPixelX(object.longitude) + offset.x(), view.ToPixelY(object.latitude) + offset.y());
        if (!Paintable(at))
            return;
        QPolygonF diamond;
        diamond << at + QPointF(0, -6) << at + QPointF(6, 0) << at + QPointF(0, 6) << at + QPointF(-6, 0);
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(kObject);
        painter.drawPolygon(diamond);
        PaintLabel(painter, at + QPointF(9, -6), QString::fromUtf8(object.label.data(), static_cast<qsizetype>(object.label.size())),
                   kObject);
    });
}

void MapPainter::PaintScaleBar(QPainter& painter, const hostmap::MapView& view, const QSize& size)
{
    const double metresPerPixel =
        std::fabs(view.Kx() * kMetresPerMinute * std::cos(view.CentreLat() / 60 * std::numbers::pi / 180));
    if (!(metresPerPixel > 0) || !std::isfinite(metresPerPixel))
        return;
    double length = std::pow(10.0, std::floor(std::log10(120 * metresPerPixel)));
    for (double factor : {5.0, 2.0, 1.0})
        if (factor * length / metresPerPixel <= 120) {
            length *= factor;
            break;
        }
    const double pixels = length / metresPerPixel;
    const QPointF left(12, size.height() - 14);
    painter.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(left, left + QPointF(pixels, 0));
    painter.drawLine(left + QPointF(0, -4), left + QPointF(0, 4));
    painter.drawLine(left + QPointF(pixels, -4), left + QPointF(pixels, 4));
    const QString text =
        length >= 1000 ? QStringLiteral("%1 km").arg(length / 1000) : QStringLiteral("%1 m").arg(length);
    QFont font = painter.font();
    font.setPointSizeF(8);
    font.setBold(false);
    painter.setFont(font);
    PaintLabel(painter, left + QPointF(pixels + 6, 4), text, QColor(40, 40, 40));
}

} // namespace tarvio::mapwindow
