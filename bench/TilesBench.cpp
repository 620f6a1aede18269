// The map tiles: painting an 800 x 600 view from tiles in memory, with 1,000 lines on top drawn
// as the map painter draws them (QPainter lines without smoothing, widths 1 to 4).
#include "support/TempFolder.h"
#include "tiles/TileLayer.h"
#include "tiles/TileSourceFactory.h"
#include "tiles/math/TileProjection.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using namespace tarvio::tiles;

/// A view pixelWidth x pixelHeight centred on (lat, lon) (degrees) at zoom's scale times factor.
LinearView ViewAt(double lat, double lon, int zoom, double factor)
{
    LinearView view;
    view.pixelWidth = 800;
    view.pixelHeight = 600;
    view.lonSpan = LonSpanForZoom(zoom, view.pixelWidth) * factor;
    view.latSpan = view.lonSpan / view.pixelWidth * std::cos(lat * std::numbers::pi / 180) * view.pixelHeight;
    view.westLon = lon * 60 - view.lonSpan / 2;
    view.southLat = lat * 60 - view.latSpan / 2;
    return view;
}

/// A tile that looks a little like a map: a light ground with a grid of darker streets.
QByteArray MapLikePng(const TileId& tile)
{
    QImage image(kTileSize, kTileSize, QImage::Format_RGB32);
    image.fill(QColor(242, 239, 233));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(200, 190, 170), 5));
    for (int i = 16 + (tile.x * 7) % 32; i < kTileSize; i += 48) {
        painter.drawLine(i, 0, i, kTileSize);
        painter.drawLine(0, i, kTileSize, i);
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// A layer showing view whose tiles are all in memory, read from a folder made for it.
struct LoadedLayer {
    tarvio::test::TempFolder folder;
    std::unique_ptr<TileLayer> layer;
    bool loaded = false;

    explicit LoadedLayer(const LinearView& view)
    {
        const int zoom = ZoomForView(view, TileLayerOptions{}.maxTilesPerView);
        for (const TilePlacement& placement : TilesCovering(view, zoom)) {
            const QString dir = QStringLiteral("%1/%2/%3")
                                    .arg(QString::fromStdString(folder.Path().string()))
                                    .arg(placement.tile.z)
                                    .arg(placement.tile.x);
            QDir().mkpath(dir);
            QFile file(QStringLiteral("%1/%2.png").arg(dir).arg(placement.tile.y));
            file.open(QIODevice::WriteOnly);
            file.write(MapLikePng(placement.tile));
        }
        TileSettings settings;
        settings.source = QString::fromStdString(folder.File("{z}/{x}/{y}.png"));
        layer = std::make_unique<TileLayer>(MakeTileSource(settings).source, QStringLiteral("© test contributors"));
        layer->SetView(view);
        const QDeadlineTimer deadline(30000);
        while (layer->Waiting() > 0 && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        loaded = layer->Waiting() == 0 && layer->Status().isEmpty();
    }
};

/// Lines as many replots leave them: from points spread over the view, 1,000 pixels long in all
/// directions, widths 1 to 4, three colours.
struct Line {
    QPointF from;
    QPointF to;
    QPen pen;
};
std::vector<Line> Lines(const LinearView& view, int count)
{
    std::vector<Line> lines;
    const QColor colours[] = {QColor(200, 0, 0), QColor(0, 120, 0), QColor(0, 0, 200)};
    for (int i = 0; i < count; ++i) {
        // Positions in minutes of arc, turned into pixels with the view's maths as the painter does.
        const double lon = view.westLon + view.lonSpan * ((i * 37) % 100) / 100.0;
        const double lat = view.southLat + view.latSpan * ((i * 53) % 100) / 100.0;
        const double angle = i * 0.7;
        const double endLon = lon + 1000 * std::sin(angle) * view.Kx();
        const double endLat = lat + 1000 * std::cos(angle) * view.Ky();
        lines.push_back({QPointF(view.ToPixelX(lon), view.ToPixelY(lat)), QPointF(view.ToPixelX(endLon), view.ToPixelY(endLat)),
                         QPen(colours[i % 3], 1 + i % 4, Qt::SolidLine, Qt::FlatCap)});
    }
    return lines;
}

void PaintView(benchmark::State& state, double scale, int lineCount)
{
    const LinearView view = ViewAt(48.15, 11.58, 15, scale);
    LoadedLayer loaded(view);
    if (!loaded.loaded) {
        state.SkipWithError("the tiles did not load");
        return;
    }
    const std::vector<Line> lines = Lines(view, lineCount);
    QImage image(view.pixelWidth, view.pixelHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor(244, 241, 232)); // the graticule's background
        loaded.layer->Paint(painter);
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const Line& line : lines) {
            painter.setPen(line.pen);
            painter.drawLine(line.from, line.to);
        }
        TileLayer::PaintAttribution(painter, image.rect(), loaded.layer->Attribution());
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["tiles"] = static_cast<double>(loaded.layer->Cached());
    state.counters["lines"] = lineCount;
}

// The target: under 16 ms. Tiles at their own scale (the zoom snapped to the level).
void BM_PaintTilesAnd1000Lines(benchmark::State& state) { PaintView(state, 1.0, 1000); }
BENCHMARK(BM_PaintTilesAnd1000Lines)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Between two levels the tiles are stretched and smoothed: the slowest case.
void BM_PaintStretchedTilesAnd1000Lines(benchmark::State& state) { PaintView(state, 1.3, 1000); }
BENCHMARK(BM_PaintStretchedTilesAnd1000Lines)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The tiles alone.
void BM_PaintTiles(benchmark::State& state) { PaintView(state, 1.0, 0); }
BENCHMARK(BM_PaintTiles)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
