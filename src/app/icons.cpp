// SPDX-License-Identifier: MIT
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Shared by every drawing below. Each drawing works in the 24x24 pixel space of the pixmap that
// toolbarPicture makes.
const QColor Emerald(0x2E, 0x8B, 0x57);
const QColor Slate(0x4A, 0x5A, 0x68);

void calculator(QPainter &p)
{
    p.setBrush(QColor(0xE8, 0xF0, 0xEC));
    p.setPen(QPen(Slate, 1.5));
    p.drawRoundedRect(QRectF(4.5, 2.5, 15, 19), 2, 2);
    p.fillRect(QRectF(7, 5, 10, 4), Emerald);
    p.setPen(Qt::NoPen);
    p.setBrush(Slate);
    // A 3x3 grid of keys, 3.6 apart across and 3.3 down from (7,11). The last column runs from
    // 14.2 to 16.6, inside the body's edge at 19.5.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(7 + c * 3.6, 11 + r * 3.3, 2.4, 2.2));
}

void upgrade(QPainter &p)
{
    p.setPen(QPen(Emerald, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree: the arc starts at 30° and sweeps 280°, leaving an 80°
    // gap at the upper right where the arrow head is drawn.
    p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(18.5, 2.5);
    head.lineTo(21.5, 9.5);
    head.lineTo(14.5, 8.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Emerald);
    p.drawPath(head);
}

void people(QPainter &p)
{
    p.setPen(Qt::NoPen);
    // The back figure is drawn first, so the front one covers where they overlap.
    p.setBrush(Slate.lighter(140));
    p.drawEllipse(QRectF(13, 4, 7, 7));
    p.drawRoundedRect(QRectF(11, 12, 11, 9), 4, 4);
    p.setBrush(Emerald);
    p.drawEllipse(QRectF(5, 5, 8, 8));
    p.drawRoundedRect(QRectF(2, 14, 14, 8), 4, 4);
}

void fuel(QPainter &p)
{
    p.setPen(QPen(Slate, 1.5));
    p.setBrush(Emerald);
    p.drawRoundedRect(QRectF(3.5, 3.5, 11, 18), 2, 2);
    p.fillRect(QRectF(5.5, 6, 7, 5), QColor(0xE8, 0xF0, 0xEC));
    p.setBrush(Qt::NoBrush);
    // An open line, not a closed shape, since the brush was cleared just before.
    p.drawPolyline(QPolygonF(
        {QPointF(14.5, 9), QPointF(19, 9), QPointF(19, 18), QPointF(21, 18), QPointF(21, 7), QPointF(18, 4)}));
}

void help(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Emerald);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    // The "?" is centred in the same rectangle as the circle, so it sits in its middle.
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

void home(QPainter &p)
{
    QPainterPath roof;
    roof.moveTo(12, 2.5);
    roof.lineTo(22, 11.5);
    roof.lineTo(2, 11.5);
    roof.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Emerald);
    p.drawPath(roof);
    p.setBrush(QColor(0xE8, 0xF0, 0xEC));
    p.setPen(QPen(Slate, 1.5));
    p.drawRect(QRectF(5.5, 11.5, 13, 10));
    p.fillRect(QRectF(10, 15, 4, 6.5), Slate);
}

void vehicle(QPainter &p)
{
    p.setPen(QPen(Slate, 1.2));
    p.setBrush(Emerald);
    QPainterPath body;
    body.moveTo(2.5, 16.5);
    body.lineTo(2.5, 11.5);
    body.lineTo(6, 11.5);
    body.lineTo(9, 6.5);
    body.lineTo(16, 6.5);
    body.lineTo(19, 11.5);
    body.lineTo(21.5, 12.5);
    body.lineTo(21.5, 16.5);
    body.closeSubpath();
    p.drawPath(body);
    p.fillRect(QRectF(10, 8, 5, 3.5), QColor(0xE8, 0xF0, 0xEC));
    p.setBrush(Slate);
    p.drawEllipse(QRectF(4.5, 14.5, 5, 5));
    p.drawEllipse(QRectF(14.5, 14.5, 5, 5));
}

} // namespace

QIcon toolbarPicture(int index)
{
    QPixmap pm(24, 24);
    // Filled first, because a new QPixmap's contents are undefined. The fill gives every drawing a
    // transparent ground.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0:
        calculator(p);
        break;
    case 1:
        upgrade(p);
        break;
    case 2:
        people(p);
        break;
    case 7:
        fuel(p);
        break;
    case 11:
        help(p);
        break;
    case 15:
        home(p);
        break;
    case 20:
        vehicle(p);
        break;
    // Any other index leaves the pixmap fully transparent, so the icon shows nothing.
    default:
        break;
    }
    // The painter is ended before the pixmap is turned into the icon.
    p.end();
    return QIcon(pm);
}
