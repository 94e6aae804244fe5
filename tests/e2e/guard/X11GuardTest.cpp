// The guard's X11 backend against a real X server (run by run-under-xvfb.sh). This process's
// Qt runs on xcb and plays the first copy; a second connection plays other programs and the
// second copy.
#include "guard/TJustOne.h"
#include "platform/x11/X11ApplicationWindow.h"
#include "platform/x11/X11Properties.h"
#include "platform/x11/X11WindowSystem.h"

#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Lets the unique_ptr `other` close the second connection with xcb_disconnect when the fixture is
// destroyed.
struct ConnectionDeleter
{
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};

class X11Guard : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run this test on an X server (tests/e2e/run-under-xvfb.sh)";
        // xcb_connect with a null display name uses DISPLAY, so this reaches the same server as
        // Qt. It returns an error connection rather than null, hence the has_error check.
        other.reset(xcb_connect(nullptr, nullptr));
        ASSERT_EQ(xcb_connection_has_error(other.get()), 0);
        // The first screen's root: every window made here is a top-level child of it.
        root = xcb_setup_roots_iterator(xcb_get_setup(other.get())).data->root;
    }

    // A top-level window of another client, unmapped unless mapped.
    xcb_window_t createWindow(bool mapped = false)
    {
        // The id comes from the second connection, so the window belongs to that client and not to
        // this process's Qt.
        const xcb_window_t w = xcb_generate_id(other.get());
        xcb_create_window(other.get(), XCB_COPY_FROM_PARENT, w, root, 10, 10, 100, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (mapped)
            xcb_map_window(other.get(), w);
        // Flushed so the server has the window before Qt's connection or X11WindowSystem asks
        // about it.
        xcb_flush(other.get());
        return w;
    }
    void setProperty(xcb_window_t w, const char *property, const char *type,
                     const QByteArray &value)
    {
        // Format 8 with the length in bytes taken from value.size(), so embedded nulls such as
        // WM_CLASS's separators are written too.
        xcb_change_property(other.get(), XCB_PROP_MODE_REPLACE, w,
                            X11InternAtom(other.get(), property), X11InternAtom(other.get(), type),
                            8, static_cast<uint32_t>(value.size()), value.constData());
        xcb_flush(other.get());
    }
    void setLongs(xcb_window_t w, const char *property, const char *type,
                  std::initializer_list<quint32> longs)
    {
        // Copied into a vector for contiguous data; with format 32 the length counts elements, not
        // bytes.
        const std::vector<quint32> values(longs);
        xcb_change_property(other.get(), XCB_PROP_MODE_REPLACE, w,
                            X11InternAtom(other.get(), property), X11InternAtom(other.get(), type),
                            32, static_cast<uint32_t>(values.size()), values.data());
        xcb_flush(other.get());
    }
    // The second copy: its own application window, named as every copy's is.
    xcb_window_t createCopyApplicationWindow()
    {
        // Left unmapped, as the test of the real application window expects it to be.
        const xcb_window_t w = createWindow();
        X11SetWindowClass(other.get(), w, "kelvaro", ApplicationWindowClass);
        X11SetWindowTitle(other.get(), w, QStringLiteral("Kelvaro"));
        xcb_flush(other.get());
        return w;
    }

    // The root's children, bottom-most first.
    QList<xcb_window_t> stackingOrder()
    {
        QList<xcb_window_t> order;
        // QueryTree lists children bottom-to-top. The reply is malloc'ed, hence std::free, and a
        // null reply gives an empty list.
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(other.get(), xcb_query_tree(other.get(), root), nullptr);
        if (tree != nullptr) {
            const xcb_window_t *children = xcb_query_tree_children(tree);
            order = QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree));
            std::free(tree);
        }
        return order;
    }

    std::unique_ptr<xcb_connection_t, ConnectionDeleter> other;
    xcb_window_t root = 0;
};

// Collects every handle visited; returning true from the callback keeps the enumeration going.
QList<WindowHandle> allWindows(WindowSystem &windows)
{
    QList<WindowHandle> list;
    windows.enumerateWindows([&list](WindowHandle w) {
        list.append(w);
        return true;
    });
    return list;
}

} // namespace

TEST_F(X11Guard, ApplicationWindowIsTheOnlyWindowWithItsClassAndTitle)
{
    // Qt would give each of these the application's class and, with a display name set,
    // the title "Kelvaro" too.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Kelvaro"));
    X11ApplicationWindow application(QStringLiteral("Kelvaro"));
    QWindow untitled;
    untitled.show();
    QWindow titled;
    titled.setTitle(QStringLiteral("Kelvaro"));
    titled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&titled));

    X11WindowSystem windows(other.get(), 0);
    QList<WindowHandle> matches;
    // Only class and title together decide a match, as the guard looks for copies.
    for (WindowHandle w : allWindows(windows)) {
        if (windows.className(w) == QLatin1String(ApplicationWindowClass) &&
            windows.title(w) == QStringLiteral("Kelvaro"))
            matches.append(w);
    }
    // "titled" has the title but the class Qt gives its windows, so a single match shows that
    // ApplicationWindowClass differs from that class.
    EXPECT_EQ(matches, QList<WindowHandle>{application.winId()});
    EXPECT_FALSE(application.isVisible());
    // Reset because later tests run in the same QGuiApplication.
    QGuiApplication::setApplicationDisplayName(QString());
}

TEST_F(X11Guard, ReadsClassAndTitleAsOtherProgramsSetThem)
{
    const QString long300 = QString(300, QLatin1Char('x'));
    struct Case
    {
        const char *what;
        QByteArray wmClass;
        QByteArray netWmName; // UTF8_STRING; empty: not set
        QByteArray wmName;
        const char *wmNameType;
        QString expectedClass;
        QString expectedTitle;
    };
    // WM_CLASS holds the instance, a null, then the class. The expected class is the second field,
    // even without its closing null, and it is empty when only the instance is there. In the last
    // case 300 'x' are expected to come back as the first 255.
    const Case cases[] = {
        {"UTF-8 name preferred", QByteArray("inst\0Cls\0", 9), "K\xc3\xa6lvaro \xe2\x9c\x93",
         "ignored", "STRING", "Cls", QStringLiteral(u"Kælvaro ✓")},
        {"Latin-1 WM_NAME alone", QByteArray("inst\0Cls\0", 9), "", "K\xe6lvaro", "STRING", "Cls",
         QStringLiteral(u"Kælvaro")},
        {"class without its closing null", QByteArray("inst\0Cls", 8), "", "t", "STRING", "Cls",
         "t"},
        {"instance only", QByteArray("inst\0", 5), "", "t", "STRING", "", "t"},
        {"names cut at 255", QByteArray("i\0", 2) + long300.toLatin1(), long300.toUtf8(), "",
         "STRING", long300.left(255), long300.left(255)},
    };
    X11WindowSystem windows(other.get(), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window for each case, so properties from an earlier case cannot linger.
        const xcb_window_t w = createWindow();
        setProperty(w, "WM_CLASS", "STRING", c.wmClass);
        // An empty netWmName leaves _NET_WM_NAME unset, so the title has to come from WM_NAME.
        if (!c.netWmName.isEmpty())
            setProperty(w, "_NET_WM_NAME", "UTF8_STRING", c.netWmName);
        if (!c.wmName.isEmpty())
            setProperty(w, "WM_NAME", c.wmNameType, c.wmName);
        EXPECT_EQ(windows.className(w), c.expectedClass);
        EXPECT_EQ(windows.title(w), c.expectedTitle);
    }
    // A window that is gone has no names.
    const xcb_window_t gone = createWindow();
    // The window is destroyed before being asked about, so the reads must cope with a window that
    // no longer exists.
    xcb_destroy_window(other.get(), gone);
    xcb_flush(other.get());
    EXPECT_EQ(windows.className(gone), QString());
    EXPECT_EQ(windows.title(gone), QString());
}

TEST_F(X11Guard, EnumeratesMappedAndUnmappedTopLevelWindows)
{
    const xcb_window_t hidden = createWindow();
    const xcb_window_t shown = createWindow(true);
    X11WindowSystem windows(other.get(), 0);
    const QList<WindowHandle> list = allWindows(windows);
    EXPECT_TRUE(list.contains(hidden));
    EXPECT_TRUE(list.contains(shown));
    // Only the root's children are listed, not the root itself.
    EXPECT_FALSE(list.contains(root));

    int visits = 0;
    // A false return stops the walk: the first call makes 1 < 2 and goes on, the second makes 2 <
    // 2 and stops. This needs at least two windows, which hidden and shown provide.
    windows.enumerateWindows([&visits](WindowHandle) { return ++visits < 2; });
    EXPECT_EQ(visits, 2);
}

TEST_F(X11Guard, MinimisedIsIconicOrHidden)
{
    X11WindowSystem windows(other.get(), 0);
    const xcb_window_t normal = createWindow(true);
    // Per ICCCM the first WM_STATE value is 1 for a normal window and 3 for an iconic one.
    setLongs(normal, "WM_STATE", "WM_STATE", {1, 0});
    const xcb_window_t iconic = createWindow();
    setLongs(iconic, "WM_STATE", "WM_STATE", {3, 0});
    const xcb_window_t hidden = createWindow();
    // HIDDEN is not the first atom, so the whole list must be searched.
    setLongs(hidden, "_NET_WM_STATE", "ATOM",
             {X11InternAtom(other.get(), "_NET_WM_STATE_ABOVE"),
              X11InternAtom(other.get(), "_NET_WM_STATE_HIDDEN")});
    EXPECT_FALSE(windows.isMinimised(normal));
    EXPECT_TRUE(windows.isMinimised(iconic));
    EXPECT_TRUE(windows.isMinimised(hidden));
    // A window with neither property is not minimised.
    EXPECT_FALSE(windows.isMinimised(createWindow()));

    // Restoring maps an iconic window again.
    windows.restore(iconic);
    // The iconic window was created unmapped, and without a window manager nothing else maps it,
    // so viewable shows that restore mapped it.
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        other.get(), xcb_get_window_attributes(other.get(), iconic), nullptr);
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
    std::free(attributes);
}

TEST_F(X11Guard, ForeignWindowIsFocusedWithoutAWindowManager)
{
    X11WindowSystem windows(other.get(), 0);
    const xcb_window_t w = createWindow(true);
    // Gives the server time to map the window before focus is set on it.
    QTest::qWait(50);
    windows.makeForeground(w);
    // Asked through the other connection, so the answer comes from the server and not from Qt's
    // idea of the focus.
    xcb_get_input_focus_reply_t *focus =
        xcb_get_input_focus_reply(other.get(), xcb_get_input_focus(other.get()), nullptr);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->focus, w);
    std::free(focus);
}

TEST_F(X11Guard, SecondCopyBringsTheFirstCopysWindowForward)
{
    // Runs once with the modal about box hidden and once with it shown, since the window that must
    // come forward differs.
    for (const bool aboutOpen : {false, true}) {
        SCOPED_TRACE(aboutOpen ? "about box open" : "main window alone");
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Kelvaro"));
        X11ApplicationWindow application(QStringLiteral("Kelvaro"));
        QWindow mainWindow;
        mainWindow.setTitle(QStringLiteral("Kelvaro"));
        mainWindow.show();
        QWindow about;
        about.setTransientParent(&mainWindow);
        about.setModality(Qt::WindowModal);
        about.setFlags(Qt::Dialog);
        if (aboutOpen)
            about.show();
        // Something else has the focus now.
        const xcb_window_t elsewhere = createWindow(true);
        QTest::qWait(50);
        // The focus is moved through the other client, so this process's windows are not active
        // when the second copy starts.
        xcb_set_input_focus(other.get(), XCB_INPUT_FOCUS_PARENT, elsewhere, XCB_CURRENT_TIME);
        xcb_flush(other.get());
        QTest::qWait(50);

        const xcb_window_t secondCopyWindow = createCopyApplicationWindow();
        // The second copy's view of the display, over the other connection and with its own
        // application window.
        X11WindowSystem secondCopy(other.get(), secondCopyWindow);
        TJustOne guard(nullptr, secondCopy);
        EXPECT_TRUE(guard.AnotherCopyRunning());
        // Two application windows match: this process's and the second copy's.
        EXPECT_EQ(NumFound, 2);
        EXPECT_EQ(LastFound, application.winId());
        // With the window-modal about box open, it, not the main window, must become active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(aboutOpen ? &about : &mainWindow));
        // Raised over the other program's window, the about box over the main window.
        QTest::qWait(50);
        const QList<xcb_window_t> order = stackingOrder();
        // The higher the index, the higher the window in the stack; a window that is missing gets
        // -1.
        const auto place = [&order](WId w) { return order.indexOf(static_cast<xcb_window_t>(w)); };
        EXPECT_GT(place(mainWindow.winId()), order.indexOf(elsewhere));
        if (aboutOpen) {
            EXPECT_GT(place(about.winId()), place(mainWindow.winId()));
        }
        QGuiApplication::setApplicationDisplayName(QString());
        // The second copy ends.
        xcb_destroy_window(other.get(), secondCopyWindow);
        xcb_flush(other.get());
    }
}

TEST_F(X11Guard, DesktopWindowSystemOnXcbSeesThisCopy)
{
    X11ApplicationWindow application(QStringLiteral("Kelvaro"));
    // Alone on the display: the guard counts this copy's own window and lets it run.
    TJustOne guard(nullptr);
    EXPECT_FALSE(guard.AnotherCopyRunning());
    EXPECT_EQ(NumFound, 1);
    EXPECT_EQ(MyClassName, QLatin1String(ApplicationWindowClass));
    EXPECT_EQ(MyAppName, QStringLiteral("Kelvaro"));

    // A second copy appears: this one now yields.
    createCopyApplicationWindow();
    TJustOne again(nullptr);
    EXPECT_TRUE(again.AnotherCopyRunning());
}
