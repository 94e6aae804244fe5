#pragma once

#include "codepage/SystemCodePage.h"

// A code page that shows it was asked: every identifier byte 0x80 up becomes '#', and a text
// file without a mark becomes "fake:" and its size in bytes.
class FakeCodePage : public SystemCodePage
{
public:
    QChar identifierChar(unsigned char) const override { return u'#'; }
    QString textWithoutMark(QByteArrayView bytes) const override
    {
        return QStringLiteral("fake:") + QString::number(bytes.size());
    }
};
