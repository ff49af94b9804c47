// SPDX-License-Identifier: MIT
#include "app/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Shared by the splash picture, the logo and its text, and the drop shape.
const QColor emerald(0x2E, 0x8B, 0x57);
const QColor slate(0x70, 0x80, 0x90);

// A filled drop, symmetric about the vertical through centre: the tip lies size above it and the
// rounded base 0.8 × size below, so it stands 1.8 × size high. The painter is left with no pen and
// this brush.
void drawFuelDrop(QPainter &p, QPointF centre, qreal size, const QColor &colour)
{
    QPainterPath drop;
    drop.moveTo(centre.x(), centre.y() - size);
    drop.cubicTo(centre.x() + size * 0.9, centre.y() - size * 0.1, centre.x() + size * 0.7, centre.y() + size * 0.8,
                 centre.x(), centre.y() + size * 0.8);
    drop.cubicTo(centre.x() - size * 0.7, centre.y() + size * 0.8, centre.x() - size * 0.9, centre.y() - size * 0.1,
                 centre.x(), centre.y() - size);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(drop);
}

} // namespace

// The diagonal gradient covers the whole pixmap, so none of the unset pixels of the new pixmap
// shows.
QPixmap splashPicture(QSize size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0xE8, 0xF5, 0xEE));
    g.setColorAt(1, QColor(0xB8, 0xD8, 0xC8));
    p.fillRect(pm.rect(), g);
    // A drop of size 50, centred 80 px from the left edge at half the height; the caption's box
    // starts right of it, at x = 160.
    drawFuelDrop(p, QPointF(80, size.height() / 2.0), 50, emerald);
    p.setPen(slate);
    QFont f;
    f.setPixelSize(14);
    p.setFont(f);
    // The box reaches to 20 px short of the right edge, and the caption wraps inside it.
    p.drawText(QRect(160, 130, size.width() - 180, 60), Qt::AlignLeft | Qt::TextWordWrap,
               QStringLiteral("车辆加油记录与油耗统计"));
    return pm;
}

// A vertical gradient, then a white glow fading out from a point a fifth across and three tenths
// down.
QPixmap homeBackgroundPicture(QSize size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xF4, 0xFA, 0xF6));
    g.setColorAt(1, QColor(0xC9, 0xE2, 0xD3));
    p.fillRect(pm.rect(), g);
    QRadialGradient glow(size.width() * 0.2, size.height() * 0.3, size.width() * 0.5);
    glow.setColorAt(0, QColor(255, 255, 255, 160));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(pm.rect(), glow);
    // Five faint drops along the line at 85 % of the height, at 10 %, 30 %, 50 %, 70 % and 90 % of
    // the width.
    for (int i = 0; i < 5; ++i)
        drawFuelDrop(p, QPointF(size.width() * (0.1 + 0.2 * i), size.height() * 0.85), 18,
                     QColor(0x2E, 0x8B, 0x57, 40));
    return pm;
}

QPixmap logoPicture()
{
    QPixmap pm(160, 45);
    // Filled transparent first, so only the drop and the name show on the toolbar.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawFuelDrop(p, QPointF(20, 24), 16, emerald);
    QFont f;
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.setPen(emerald.darker(120));
    p.drawText(QRect(42, 0, 118, 45), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Velmora"));
    return pm;
}

// A 72 × 28 button face whose gradient runs from a lighter tint at the top to the given colour at
// the bottom.
QPixmap buttonPicture(const QString &caption, const QColor &colour)
{
    QPixmap pm(72, 28);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 28);
    g.setColorAt(0, colour.lighter(130));
    g.setColorAt(1, colour);
    p.setPen(colour.darker(130));
    p.setBrush(g);
    // Set in by half a pixel at 71 × 27, so the 1 px outline falls on pixel centres and stays
    // within the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, 71, 27), 6, 6);
    QFont f;
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The caption is centred over the whole pixmap, not shortened when it is long.
    p.drawText(pm.rect(), Qt::AlignCenter, caption);
    return pm;
}
