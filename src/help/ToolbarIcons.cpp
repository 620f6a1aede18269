#include "ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace tarvio {

namespace {

constexpr int kIconSize = 24; ///< pixels

const QColor kBlue(0x1f, 0x5f, 0xa8);
const QColor kRed(0xc0, 0x28, 0x28);
const QColor kGreen(0x2e, 0x7d, 0x32);
const QColor kBrown(0x8d, 0x5a, 0x2b);
const QColor kDark(0x30, 0x30, 0x30);

/// An arrow pointing left (direction -1) or right (direction 1), on a 24 x 24 grid.
void DrawArrow(QPainter& painter, int direction)
{
    QPolygonF arrow;
    const auto point = [direction](double x, double y) { return QPointF(12 + direction * (x - 12), y); };
    arrow << point(3, 12) << point(12, 3) << point(12, 8) << point(21, 8) << point(21, 16) << point(12, 16)
          << point(12, 21);
    painter.setPen(QPen(kBlue.darker(140), 1.2));
    painter.setBrush(kBlue);
    painter.drawPolygon(arrow);
}

void DrawStop(QPainter& painter)
{
    QPolygonF octagon;
    octagon << QPointF(8, 2) << QPointF(16, 2) << QPointF(22, 8) << QPointF(22, 16) << QPointF(16, 22)
            << QPointF(8, 22) << QPointF(2, 16) << QPointF(2, 8);
    painter.setPen(QPen(kRed.darker(140), 1.2));
    painter.setBrush(kRed);
    painter.drawPolygon(octagon);
    painter.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, 8), QPointF(16, 16));
    painter.drawLine(QPointF(16, 8), QPointF(8, 16));
}

void DrawRefresh(QPainter& painter)
{
    painter.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(4, 4, 16, 16), 90 * 16, 270 * 16);
    QPolygonF head;
    head << QPointF(12, 0.5) << QPointF(18, 4) << QPointF(12, 7.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGreen);
    painter.drawPolygon(head);
}

void DrawHome(QPainter& painter)
{
    QPolygonF roof;
    roof << QPointF(12, 2) << QPointF(23, 12) << QPointF(1, 12);
    painter.setPen(QPen(kRed.darker(140), 1.2));
    painter.setBrush(kRed);
    painter.drawPolygon(roof);
    painter.setPen(QPen(kBrown.darker(140), 1.2));
    painter.setBrush(QColor(0xf2, 0xe6, 0xc8));
    painter.drawRect(QRectF(4.5, 12, 15, 10));
    painter.setBrush(kBrown);
    painter.drawRect(QRectF(10, 15, 4.5, 7));
}

void DrawSearch(QPainter& painter)
{
    painter.setPen(QPen(kDark, 2.6));
    painter.setBrush(QColor(0xd6, 0xe8, 0xfa));
    painter.drawEllipse(QRectF(3, 3, 12.5, 12.5));
    painter.setPen(QPen(kDark, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(15, 15), QPointF(21, 21));
}

/// The drawing of key's icon, or nothing for an unknown key.
std::function<void(QPainter&)> DrawingOf(const QString& key)
{
    if (key == QLatin1String("Back"))
        return [](QPainter& painter) { DrawArrow(painter, 1); };
    if (key == QLatin1String("Forward"))
        return [](QPainter& painter) { DrawArrow(painter, -1); };
    if (key == QLatin1String("Stop"))
        return DrawStop;
    if (key == QLatin1String("Refresh"))
        return DrawRefresh;
    if (key == QLatin1String("Home"))
        return DrawHome;
    if (key == QLatin1String("Search"))
        return DrawSearch;
    return {};
}

} // namespace

QIcon ToolbarIcon(const QString& key)
{
    const auto draw = DrawingOf(key);
    QIcon icon;
    if (!draw)
        return icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(kIconSize * scale, kIconSize * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tarvio
