/*
 * Checks the desktop services CreateDesktopServices makes: clipboard text comes back unchanged,
 * and an empty link or path is refused.
 */
#include "platform/DesktopServices.h"

#include <gtest/gtest.h>

TEST(DesktopServices, ClipboardRoundTrip)
{
    auto desktop = CreateDesktopServices();
    // Non-ASCII letters and a CRLF break check that nothing is re-encoded or normalised on the
    // way.
    const QString text = QString::fromUtf8("Code 7: Æblegrød\r\nsecond line");
    desktop->setClipboardText(text);
    EXPECT_EQ(desktop->clipboardText(), text);
}

TEST(DesktopServices, NothingToOpenIsNotHandedOver)
{
    auto desktop = CreateDesktopServices();
    EXPECT_FALSE(desktop->openLink(QString(), DesktopServices::NoOwner));
    EXPECT_FALSE(desktop->openPath(QString(), DesktopServices::NoOwner));
}
