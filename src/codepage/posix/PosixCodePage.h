#pragma once

#include "codepage/SystemCodePage.h"

// Linux has no code page of the system's own; Windows-1252, the Western code page of the
// program's documents and of text files written on Windows, stands in for it.
// - An identifier byte is its Windows-1252 character.
// - A text file without a mark is UTF-8 (the locale's encoding) when its bytes are valid
//   UTF-8, else Windows-1252.
// The five bytes Windows-1252 leaves undefined (81, 8D, 8F, 90, 9D) give the control
// character of the same number, as Windows' own conversion does.
class PosixCodePage : public SystemCodePage
{
public:
    QChar identifierChar(unsigned char byte) const override;
    QString textWithoutMark(QByteArrayView bytes) const override;
};
