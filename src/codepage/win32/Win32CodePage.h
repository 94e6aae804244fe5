#pragma once

#include "codepage/SystemCodePage.h"

// The system's ANSI code page (CP_ACP), for identifier bytes and for text files without a mark.
class Win32CodePage : public SystemCodePage
{
public:
    QChar identifierChar(unsigned char byte) const override;
    QString textWithoutMark(QByteArrayView bytes) const override;
};
