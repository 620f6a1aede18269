#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

class QPainter;

namespace tarvio::hostmap {
class MapScene;
struct Drawing;
struct MapView;
} // namespace tarvio::hostmap

namespace tarvio::mapwindow {

/// Paints a host's map: background, latitude/longitude graticule with labels, the placed
/// objects with their names, the drawings, the stations as dots with their call-signs and a
/// scale bar.
class MapPainter {
public:
    /// Paints scene through its view onto painter, over an area of size (pixels); offset
    /// (pixels) shifts the content while the map is being dragged.
    static void Paint(QPainter& painter, const hostmap::MapScene& scene, const QSize& size, QPointF offset = {});

    /// A position as text for the status bar, e.g. 48°09.150' N  011°35.520' E (minutes of arc in).
    static QString PositionText(double latMinutes, double lonMinutes);
    /// An angle in minutes of arc as a graticule label with decimals digits of minutes, e.g. 48°09.2'N.
    static QString GraticuleLabel(double minutes, bool isLongitude, int decimals);

private:
    static void PaintGraticule(QPainter& painter, const hostmap::MapView& view, const QSize& size, QPointF offset);
    static void PaintDrawing(QPainter& painter, const hostmap::MapView& view, const hostmap::Drawing& drawing,
                             QPointF offset, const QSize& size);
    static void PaintStations(QPainter& painter, const hostmap::MapScene& scene, QPointF offset);
    static void PaintObjects(QPainter& painter, const hostmap::MapScene& scene, QPointF offset);
    static void PaintScaleBar(QPainter& painter, const hostmap::MapView& view, const QSize& size);
};

} // namespace tarvio::mapwindow
