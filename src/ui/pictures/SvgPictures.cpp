/*
 * PaintPicture for builds with the SVG module. It renders name.svg directly into the target at any
 * size and follows the requested aspect mode.
 */
#include "ui/pictures/Pictures.h"

#include <QSvgRenderer>

void PaintPicture(QPainter &painter, const QString &picture, const QRectF &target,
                  Qt::AspectRatioMode mode)
{
    QSvgRenderer renderer(picture + QStringLiteral(".svg"));
    renderer.setAspectRatioMode(mode);
    renderer.render(&painter, target);
}
