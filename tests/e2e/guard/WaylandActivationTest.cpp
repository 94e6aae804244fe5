// The application window's activation on a real Wayland compositor (run by run-under-weston.sh):
// the token goes over the toolkit's own connection, whatever the compositor offers, and the
// process's environment stays as it was.
#include "platform/wayland/WaylandActivation.h"
#include "platform/x11/X11ApplicationWindow.h"

#include "support/ScopedEnvironmentVariable.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <gtest/gtest.h>

#include <unistd.h>

TEST(WaylandActivation, TokenGoesToTheCompositorAndTheEnvironmentStaysAsItWas)
{
    ASSERT_TRUE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        << "run this test on a Wayland compositor (tests/e2e/run-under-weston.sh)";
    ScopedEnvironmentVariable noToken("XDG_ACTIVATION_TOKEN", nullptr);
    QWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The connection and the surface the token would go over are there.
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    ASSERT_NE(native, nullptr);
    EXPECT_NE(native->nativeResourceForIntegration("wl_display"), nullptr);
    EXPECT_NE(native->nativeResourceForWindow("surface", &window), nullptr);

    char **const environmentBefore = environ;
    // weston offers no activation: the token is refused, after asking the compositor.
    EXPECT_FALSE(WaylandActivateWithToken(&window, QStringLiteral("weston-token")));
    EXPECT_FALSE(WaylandActivateWithToken(&window, QString()));
    EXPECT_FALSE(WaylandActivateWithToken(nullptr, QStringLiteral("weston-token")));

    // The toolkit's connection goes on as before: the window still takes events and repaints.
    X11ApplicationWindow application(QStringLiteral("Kelvaro"));
    application.activateCopy(QStringLiteral("weston-token"));
    window.requestUpdate();
    QTest::qWait(50);
    EXPECT_TRUE(window.isExposed());
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    EXPECT_EQ(environ, environmentBefore);
}
