#pragma once

#include <QByteArray>
#include <QByteArrayView>

// "%XX" (two hexadecimal digits, either case) becomes the byte XX; a "%" that is not
// followed by two hexadecimal digits stays as it is, and so does everything else ("+"
// included).
QByteArray PercentDecoded(QByteArrayView text);
