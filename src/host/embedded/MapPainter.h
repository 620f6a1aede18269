#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

class QPainter;

namespace tarvio::embedded {

class World;
struct Drawing;
struct MapView;

/// Paints the embedded host's map: background, latitude/longitude graticule with labels, the
/// placed objects with their names, the drawings, the stations as dots with their call-signs
/// and a scale bar.
class MapPainter {
public:
    /// Paints world through its view onto painter, over an area of size (pixels); offset
    /// (pixels) shifts the content while the map is being dragged.
    static void Paint(QPainter& painter, const World& world, const QSize& size, QPointF offset = {});

    /// A position as text for the status bar, e.g. 48°09.150' N  011°35.520' E (minutes of arc in).
    static QString PositionText(double latMinutes, double lonMinutes);
    /// An angle in minutes of arc as a graticule label with decimals digits of minutes, e.g. 48°09.2'N.
    static QString GraticuleLabel(double minutes, bool isLongitude, int decimals);

private:
    static void PaintGraticule(QPainter& painter, const MapView& view, const QSize& size, QPointF offset);
    static void PaintDrawing(QPainter& painter, const MapView& view, const Drawing& drawing, QPointF offset,
                             const QSize& size);
    static void PaintStations(QPainter& painter, const World& world, QPointF offset);
    static void PaintObjects(QPainter& painter, const World& world, QPointF offset);
    static void PaintScaleBar(QPainter& painter, const MapView& view, const QSize& size);
};

} // namespace tarvio::embedded
