#include "platform/WindowFrame.h"

#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeSettingsStore.h"
#include "ui/TfrmAboutBox.h"
#include "ui/TfrmRelicorMain.h"
#include "ui/WindowHeader.h"
#include "version/TVersionInfo.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <windows.h>

// These tests make real windows: they run on the windows platform, under a display.

namespace {

HWND nativeWindow(QWidget &widget)
{
    return reinterpret_cast<HWND>(widget.winId());
}

LONG_PTR styleOf(QWidget &widget)
{
    return ::GetWindowLongPtrW(nativeWindow(widget), GWL_STYLE);
}

QSize clientSize(QWidget &widget)
{
    RECT client;
    ::GetClientRect(nativeWindow(widget), &client);
    return QSize(client.right - client.left, client.bottom - client.top);
}

void processEvents()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A borderless window as the main window is: the style set when its native window is made,
// its bare surface the caption, one control on it.
class FramedWindow : public QWidget
{
public:
    FramedWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setFixedSize(300, 200);
        control = new QLabel(QStringLiteral("control"), this);
        control->setGeometry(100, 100, 80, 40);
        control->setAutoFillBackground(true);
    }

    QLabel *control;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::WinIdChange && windowHandle() && internalWinId())
            WindowFrame::SetMainWindowStyle(*windowHandle());
        return QWidget::event(event);
    }
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (windowHandle() &&
            WindowFrame::HandleFrameMessage(*windowHandle(), message, result,
                                            [this](QPoint point) { return !childAt(point); }))
            return true;
        return QWidget::nativeEvent(eventType, message, result);
    }
};

// The system's hit test at a point of the window's client area.
LRESULT hitTest(QWidget &window, QPoint client)
{
    POINT point{client.x(), client.y()};
    ::ClientToScreen(nativeWindow(window), &point);
    return ::SendMessageW(nativeWindow(window), WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
}

} // namespace

TEST(Win32WindowFrame, MainWindowIsAPopupWithoutDialogFrameAndKeepsItsClientSize)
{
    FramedWindow window;
    window.show();
    processEvents();
    EXPECT_TRUE(styleOf(window) & WS_POPUP);
    EXPECT_FALSE(styleOf(window) & WS_DLGFRAME);
    EXPECT_FALSE(styleOf(window) & WS_CAPTION);
    EXPECT_EQ(clientSize(window), QSize(300, 200) * window.devicePixelRatio());
}

TEST(Win32WindowFrame, BareSurfaceIsTheCaptionAndControlsKeepTheirClicks)
{
    FramedWindow window;
    window.show();
    processEvents();
    const struct
    {
        QPoint point;
        LRESULT hit;
    } cases[] = {
        {{5, 5}, HTCAPTION},     // the bare surface
        {{290, 190}, HTCAPTION}, // its far corner
        {{120, 110}, HTCLIENT},  // on the control
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(hitTest(window, c.point * window.devicePixelRatio()), c.hit);
    }
}

// The main window's header band and its caption answer "caption" as its bare surface does, so
// that the system's move starts at the press itself (a move started by the toolkit's later press
// event would begin wherever the mouse has got to by then); the band's two icons and the pages
// keep their clicks.
TEST(Win32WindowFrame, MainWindowHeaderBandIsTheCaptionButNotItsIcons)
{
    TfrmRelicorMain::Services services;
    services.settingsStore = std::make_unique<FakeSettingsStore>();
    services.desktopServices = std::make_unique<FakeDesktopServices>();
    services.connectionTest = [] { return false; };
    services.updateCheck = [] {};
    services.reportMessage = [](QWidget *, const QString &) {};
    services.quit = [] {};
    TfrmRelicorMain window(std::move(services));
    window.show();
    processEvents();
    auto *header = window.findChild<WindowHeader *>(QStringLiteral("JvGradientHeaderPanel1"));
    ASSERT_NE(header, nullptr);
    const struct
    {
        QWidget *part;
        QPoint point;
        LRESULT hit;
    } cases[] = {
        {header, {400, 20}, HTCAPTION},
        {header->captionLabel(), {5, 5}, HTCAPTION},
        {window.findChild<QWidget *>(QStringLiteral("imgServerIcon")), {5, 5}, HTCLIENT},
        {window.findChild<QWidget *>(QStringLiteral("imgCloseIcon")), {5, 5}, HTCLIENT},
        {window.findChild<QWidget *>(QStringLiteral("lblWarning")), {5, 5}, HTCLIENT},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.part, nullptr);
        SCOPED_TRACE(c.part->objectName().toStdString());
        ASSERT_TRUE(c.part->isVisible());
        EXPECT_EQ(hitTest(window, c.part->mapTo(&window, c.point) * window.devicePixelRatio()),
                  c.hit);
    }
}

TEST(Win32WindowFrame, AboutBoxIsExactlyAPopupWithBorderAroundItsClientArea)
{
    ASSERT_TRUE(WindowFrame::SystemDrawsPopupBorder());
    auto *box = new TfrmAboutBox(nullptr, [](TVersionInfo &) {});
    box->show();
    processEvents();
    // The system adds its state bits, and clips every top-level window by its siblings.
    EXPECT_EQ(styleOf(*box) & ~LONG_PTR(WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS),
              LONG_PTR(WS_POPUP | WS_BORDER));
    EXPECT_EQ(box->size(), QSize(582, 258));
    EXPECT_EQ(clientSize(*box), QSize(582, 258) * box->devicePixelRatio());
    RECT outer;
    ::GetWindowRect(nativeWindow(*box), &outer);
    EXPECT_EQ(outer.right - outer.left, 582 * box->devicePixelRatio() + 2);
    box->close();
    processEvents();
}
