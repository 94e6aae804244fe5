#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as the POSIX backends of the folder and file seams carry them. A name is bytes; valid
// UTF-8 is decoded as text, and each byte that is not part of valid UTF-8 becomes the lone low
// surrogate U+DC00 plus the byte (U+DC80 to U+DCFF), which no decoded text holds. Encoding turns
// those back into their bytes, so every name decodes and encodes to the bytes it was.
QString DecodePosixFileName(QByteArrayView bytes);
QByteArray EncodePosixFileName(const QString &name);
