#include "platform/DesktopServices.h"

#include <gtest/gtest.h>

TEST(DesktopServices, ClipboardRoundTrip)
{
    auto desktop = CreateDesktopServices();
    const QString text = QString::fromUtf8("Code 7: Æblegrød\r\nsecond line");
    desktop->setClipboardText(text);
    EXPECT_EQ(desktop->clipboardText(), text);
}

TEST(DesktopServices, InvalidAddressIsNotHandedOver)
{
    auto desktop = CreateDesktopServices();
    EXPECT_FALSE(desktop->openUrl(QUrl()));
    EXPECT_FALSE(desktop->openUrl(QUrl("http://exa mple.example/", QUrl::StrictMode)));
}
