#pragma once

#include <QRectF>
#include <QString>
#include <Qt>

class QPainter;

// The program's pictures, compiled in as resources: a picture is named by its resource path
// without an extension (":/kelvaro/pictures/logo"). Each build carries them in the form its
// platform's Qt can draw: SVG where Qt has its SVG module (drawn at any size), PNG rendered from
// the same SVG at build time, at 1x and 2x (name.png, name@2x.png), where it has not.
//
// Draws the picture into target; IgnoreAspectRatio fills it, KeepAspectRatio centres the
// picture within it. Draws nothing when there is no such picture.
void PaintPicture(QPainter &painter, const QString &picture, const QRectF &target,
                  Qt::AspectRatioMode mode = Qt::IgnoreAspectRatio);
