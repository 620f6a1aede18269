#include "ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace tarvio {

QIcon ProgramIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 64.0, size / 64.0);
        painter.setPen(QPen(QColor(0x1f, 0x3f, 0x6f), 4));
        painter.setBrush(QColor(0xf4, 0xf7, 0xfb));
        painter.drawEllipse(QRectF(4, 4, 56, 56));
        painter.setPen(QPen(QColor(0x1f, 0x5f, 0xa8), 3.5, Qt::SolidLine, Qt::RoundCap));
        const QPointF fix(36, 28);
        painter.drawLine(QPointF(10, 40), fix);
        painter.drawLine(QPointF(52, 50), fix);
        painter.drawLine(QPointF(24, 8), fix);
        painter.setPen(QPen(QColor(0x80, 0x10, 0x10), 2));
        painter.setBrush(QColor(0xd0, 0x20, 0x20));
        painter.drawEllipse(fix, 6, 6);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace tarvio
