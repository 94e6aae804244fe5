/*
 * PaintPicture for builds that cannot draw SVG. It loads the prerendered 1x or 2x PNG for the
 * picture name and scales it into the target.
 */
#include "ui/pictures/Pictures.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

void PaintPicture(QPainter &painter, const QString &picture, const QRectF &target,
                  Qt::AspectRatioMode mode)
{
    // The 2x rendering where the device has more than one pixel per point, else 1x.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QPixmap pixmap;
    // Any ratio above 1 picks the @2x file, so a ratio of 1.5 draws the 2x image scaled down. A
    // missing @2x file falls back to the plain .png.
    if (ratio > 1.0)
        pixmap.load(picture + QStringLiteral("@2x.png"));
    if (pixmap.isNull())
        pixmap.load(picture + QStringLiteral(".png"));
    if (pixmap.isNull())
        return;
    QRectF area = target;
    if (mode != Qt::IgnoreAspectRatio) {
        // For example, a 100x50 pixmap drawn into a 40x40 target with KeepAspectRatio scales to
        // 40x20. It is then centred, leaving 10 empty above and below.
        const QSizeF size = QSizeF(pixmap.size()).scaled(target.size(), mode);
        area = QRectF(QPointF(), size);
        area.moveCenter(target.center());
    }
    // The caller's render hints are restored afterwards, so smooth scaling applies only to this
    // one draw.
    const QPainter::RenderHints hints = painter.renderHints();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(area, pixmap, QRectF(pixmap.rect()));
    painter.setRenderHints(hints);
}
