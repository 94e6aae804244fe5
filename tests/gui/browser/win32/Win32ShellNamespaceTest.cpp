#include "ui/browser/win32/Win32ShellNamespace.h"
#include "fakes/FakeDesktopServices.h"
#include "support/HangLimit.h"
#include "ui/browser/DocumentBrowser.h"

#include <QAbstractItemModel>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <windows.h>

#include <shlobj.h>

// The shell's own namespace and context menu, as the system (here Wine's shell) gives them.

namespace {

QString knownFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(::SHGetFolderPathW(nullptr, csidl, nullptr, 0, path))
               ? QString::fromWCharArray(path)
               : QString();
}

// Some shells end a folder's parsing name with "\".
QString withoutEndSeparator(QString path)
{
    if (path.size() > 3 && path.endsWith(u'\\'))
        path.chop(1);
    return path;
}

const QString ThisPC = QStringLiteral("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}");

class ShellNamespaceTest : public ::testing::Test
{
protected:
    Win32ShellNamespace shell;
    QAbstractItemModel *model = shell.model();

    // The subfolders of node, read as the tree reads them when it opens it.
    QList<QModelIndex> children(const QModelIndex &node)
    {
        if (model->canFetchMore(node))
            model->fetchMore(node);
        QList<QModelIndex> found;
        for (int row = 0; row < model->rowCount(node); ++row)
            found.append(model->index(row, 0, node));
        return found;
    }

    QStringList childPaths(const QModelIndex &node)
    {
        QStringList paths;
        for (const QModelIndex &child : children(node))
            paths.append(withoutEndSeparator(shell.pathOf(child)));
        return paths;
    }

    QModelIndex childWithPath(const QModelIndex &node, const QString &path)
    {
        for (const QModelIndex &child : children(node)) {
            if (shell.pathOf(child).compare(path, Qt::CaseInsensitive) == 0)
                return child;
        }
        return {};
    }

    // The paths from node's parent up to the top.
    QStringList pathsAbove(const QModelIndex &node)
    {
        QStringList paths;
        for (QModelIndex up = node.parent(); up.isValid(); up = up.parent())
            paths.append(shell.pathOf(up).toLower());
        return paths;
    }
};

// A scratch folder of the Windows file system, with its path as the shell writes it.
struct ScratchFolder
{
    QTemporaryDir dir;
    QString path = QDir::toNativeSeparators(dir.path());

    QString makeFolder(const QString &name, bool hidden = false)
    {
        const QString folder = path + u'\\' + name;
        EXPECT_TRUE(QDir().mkpath(folder));
        if (hidden)
            ::SetFileAttributesW(reinterpret_cast<const wchar_t *>(folder.utf16()),
                                 FILE_ATTRIBUTE_HIDDEN);
        return folder;
    }
    QString makeFile(const QString &name)
    {
        QFile file(path + u'\\' + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        return QDir::toNativeSeparators(file.fileName());
    }
};

} // namespace

TEST_F(ShellNamespaceTest, TheDesktopIsTheOneTopNodeWithThisPCAndTheUsersFoldersBeneath)
{
    ASSERT_EQ(model->rowCount(), 1);
    const QModelIndex desktop = shell.rootIndex();
    EXPECT_EQ(desktop, model->index(0, 0));
    EXPECT_EQ(desktop.data().toString(), u"Desktop"_qs);
    EXPECT_EQ(shell.pathOf(desktop), knownFolder(CSIDL_DESKTOPDIRECTORY));
    EXPECT_FALSE(desktop.data(Qt::DecorationRole).value<QIcon>().isNull());

    const QStringList top = childPaths(desktop);
    EXPECT_TRUE(top.contains(ThisPC, Qt::CaseInsensitive)) << top.join(u' ').toStdString();
    EXPECT_TRUE(top.contains(knownFolder(CSIDL_PERSONAL), Qt::CaseInsensitive))
        << top.join(u' ').toStdString();
}

TEST_F(ShellNamespaceTest, ThisPCHoldsTheDrivesByTheShellsNames)
{
    const QModelIndex pc = childWithPath(shell.rootIndex(), ThisPC);
    ASSERT_TRUE(pc.isValid());
    const QModelIndex c = childWithPath(pc, u"C:\\"_qs);
    ASSERT_TRUE(c.isValid()) << childPaths(pc).join(u' ').toStdString();
    EXPECT_TRUE(c.data().toString().contains(u"(C:)"_qs)) << c.data().toString().toStdString();
    EXPECT_FALSE(c.data(Qt::DecorationRole).value<QIcon>().isNull());
}

TEST_F(ShellNamespaceTest, APathOpensTheTreeDownToItsFolderWithBackslashes)
{
    const QString profile = knownFolder(CSIDL_PROFILE);
    const QString thisPC = ThisPC.toLower();
    const QString desktop = knownFolder(CSIDL_DESKTOPDIRECTORY).toLower();
    const struct
    {
        QString written;
        QString path;
        QStringList above;
    } cases[] = {
        {u"C:\\"_qs, u"C:\\"_qs, {thisPC, desktop}},
        {u"C:/"_qs, u"C:\\"_qs, {thisPC, desktop}},
        {u"c:\\users"_qs, u"C:\\users"_qs, {u"c:\\"_qs, thisPC, desktop}},
        {u"C:/users"_qs, u"C:\\users"_qs, {u"c:\\"_qs, thisPC, desktop}},
        {profile, profile, {u"c:\\users"_qs, u"c:\\"_qs, thisPC, desktop}},
        {ThisPC, ThisPC, {desktop}}, // a virtual folder, by its parsing name
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        EXPECT_TRUE(shell.canOpen(c.written));
        const QModelIndex node = shell.folderIndex(c.written);
        ASSERT_TRUE(node.isValid());
        EXPECT_EQ(shell.pathOf(node).compare(c.path, Qt::CaseInsensitive), 0)
            << shell.pathOf(node).toStdString();
        EXPECT_EQ(pathsAbove(node), c.above);
        // What the tree gives as the path opens the same node again.
        EXPECT_EQ(shell.folderIndex(shell.pathOf(node)), node);
    }
}

TEST_F(ShellNamespaceTest, WhatNamesNoFolderOpensNothing)
{
    ScratchFolder scratch;
    const QString file = scratch.makeFile(u"a.pdf"_qs);
    for (const QString &path :
         {scratch.path + u"\\gone"_qs, file, u"Q:\\"_qs, QString(), u"relative\\dir"_qs}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(shell.canOpen(path));
        EXPECT_FALSE(shell.folderIndex(path).isValid());
    }
}

TEST_F(ShellNamespaceTest, FoldersOnlyInTheFoldersOwnOrderAndNoHiddenOnes)
{
    ScratchFolder scratch;
    const QString b = scratch.makeFolder(u"b"_qs);
    const QString a = scratch.makeFolder(u"A"_qs);
    const QString c = scratch.makeFolder(u"c"_qs);
    const QString hidden = scratch.makeFolder(u"secret"_qs, true);
    scratch.makeFile(u"file.pdf"_qs);
    const QModelIndex node = shell.folderIndex(scratch.path);
    ASSERT_TRUE(node.isValid());
    EXPECT_EQ(childPaths(node), (QStringList{a, b, c}));
    QStringList names;
    for (const QModelIndex &child : children(node))
        names.append(child.data().toString());
    EXPECT_EQ(names, (QStringList{u"A"_qs, u"b"_qs, u"c"_qs}));

    // A path still leads into a hidden folder, which the tree then shows.
    const QModelIndex secret = shell.folderIndex(hidden);
    ASSERT_TRUE(secret.isValid());
    EXPECT_EQ(secret.parent(), node);
    EXPECT_EQ(shell.pathOf(secret), hidden);
}

TEST_F(ShellNamespaceTest, TheShellsContextMenuForFilesAndFolders)
{
    ScratchFolder scratch;
    const QString first = scratch.makeFile(u"a.pdf"_qs);
    const QString second = scratch.makeFile(u"b.pdf"_qs);
    const QString folder = scratch.makeFolder(u"sub"_qs);
    // Wine's shell offers these verbs (Windows adds its own, "Send to", "Open with" and the
    // installed extensions').
    const QStringList verbs{u"&Open"_qs, u"&Copy"_qs, u"&Delete"_qs, u"&Rename"_qs,
                            u"&Properties"_qs};
    for (const QStringList &items :
         {QStringList{first}, QStringList{first, second}, QStringList{folder}}) {
        SCOPED_TRACE(items.join(u' ').toStdString());
        const QStringList entries = Win32ShellNamespace::contextMenuEntries(items);
        for (const QString &verb : verbs)
            EXPECT_TRUE(entries.contains(verb)) << entries.join(u'|').toStdString();
    }
    EXPECT_TRUE(
        Win32ShellNamespace::contextMenuEntries({scratch.path + u"\\gone.pdf"_qs}).isEmpty());
}

namespace {

// Whether a folder has subfolders, answered as a network drive that is gone answers it: not
// before the test lets it. It records which folders it was asked about, on which threads, and
// whether each thread had a COM apartment.
class BlockingSubfolderQuestion
{
public:
    ~BlockingSubfolderQuestion() { release(); }

    // The question the namespace asks; folders named "empty" have no subfolders.
    Win32ShellNamespace::SubfolderQuestion question() const
    {
        return [state = FState](PCIDLIST_ABSOLUTE folder) {
            wchar_t *name = nullptr;
            QString path;
            if (SUCCEEDED(::SHGetNameFromIDList(folder, SIGDN_DESKTOPABSOLUTEPARSING, &name))) {
                path = QString::fromWCharArray(name);
                ::CoTaskMemFree(name);
            }
            APTTYPE type;
            APTTYPEQUALIFIER qualifier;
            const bool apartment = SUCCEEDED(::CoGetApartmentType(&type, &qualifier));
            std::unique_lock lock(state->mutex);
            state->asked.append(path);
            state->threads.insert(std::this_thread::get_id());
            state->withoutApartment += apartment ? 0 : 1;
            state->changed.notify_all();
            // Bounded, so that a broken build fails instead of hanging.
            state->changed.wait_for(lock, std::chrono::milliseconds(kHangLimitMs),
                                    [&] { return state->released; });
            return !path.endsWith(u"\\empty"_qs, Qt::CaseInsensitive);
        };
    }

    void release()
    {
        const std::lock_guard lock(FState->mutex);
        FState->released = true;
        FState->changed.notify_all();
    }

    bool waitUntilAsked()
    {
        std::unique_lock lock(FState->mutex);
        return FState->changed.wait_for(lock, std::chrono::milliseconds(kHangLimitMs),
                                        [&] { return !FState->asked.isEmpty(); });
    }

    QStringList asked() const
    {
        const std::lock_guard lock(FState->mutex);
        return FState->asked;
    }
    std::set<std::thread::id> threads() const
    {
        const std::lock_guard lock(FState->mutex);
        return FState->threads;
    }
    int withoutApartment() const
    {
        const std::lock_guard lock(FState->mutex);
        return FState->withoutApartment;
    }

private:
    // Shared with the namespace's worker, which may outlive the test's objects.
    struct State
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        QStringList asked;
        std::set<std::thread::id> threads;
        int withoutApartment = 0;
    };
    std::shared_ptr<State> FState = std::make_shared<State>();
};

} // namespace

// The tree reads folders while the question whether each has subfolders blocks on a worker:
// every folder shows an expander until its answer comes, then the one without subfolders loses
// it. The window's thread never waits for the question.
TEST(ShellTreeWorker, AsksForSubfoldersOnAWorkerAndShowsTheExpanderUntilTheAnswer)
{
    ScratchFolder scratch;
    const QString empty = scratch.makeFolder(u"empty"_qs);
    const QString full = scratch.makeFolder(u"full"_qs);
    scratch.makeFolder(u"full\\inner"_qs);
    BlockingSubfolderQuestion slow;
    Win32ShellNamespace shell(slow.question());
    QAbstractItemModel *model = shell.model();

    // Opening the tree down to the scratch folder, and that folder, while the first question
    // is still blocked.
    const QModelIndex node = shell.folderIndex(scratch.path);
    ASSERT_TRUE(node.isValid());
    if (model->canFetchMore(node))
        model->fetchMore(node);
    ASSERT_TRUE(slow.waitUntilAsked());
    const QModelIndex emptyNode = shell.folderIndex(empty);
    const QModelIndex fullNode = shell.folderIndex(full);
    ASSERT_TRUE(emptyNode.isValid());
    ASSERT_TRUE(fullNode.isValid());
    EXPECT_EQ(emptyNode.parent(), node);
    EXPECT_TRUE(model->hasChildren(emptyNode));
    EXPECT_TRUE(model->hasChildren(fullNode));
    EXPECT_EQ(slow.asked().size(), 1) << slow.asked().join(u' ').toStdString();

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    slow.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !model->hasChildren(emptyNode); }, kHangLimitMs));
    EXPECT_TRUE(model->hasChildren(fullNode));
    bool told = false;
    for (const QList<QVariant> &signal : changed)
        told |= signal.at(0).toModelIndex() == emptyNode;
    EXPECT_TRUE(told);

    EXPECT_TRUE(slow.asked().contains(empty, Qt::CaseInsensitive))
        << slow.asked().join(u' ').toStdString();
    EXPECT_TRUE(slow.asked().contains(full, Qt::CaseInsensitive));
    EXPECT_EQ(slow.threads().size(), 1u);
    EXPECT_EQ(slow.threads().count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(slow.withoutApartment(), 0);
}

// A dialog window of this program, shown by the shell; null when there is none.
HWND shellDialog()
{
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM result) -> BOOL {
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            wchar_t className[16] = {};
            ::GetClassNameW(window, className, 16);
            if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window) ||
                QString::fromWCharArray(className) != u"#32770"_qs)
                return TRUE;
            *reinterpret_cast<HWND *>(result) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(ShellNamespaceTest, PropertiesAreTheShellsOwnSheet)
{
    ScratchFolder scratch;
    const QString file = scratch.makeFile(u"a.pdf"_qs);
    // The sheet may be modal: another thread closes it once it shows.
    std::atomic<bool> closed{false};
    QString title;
    std::thread closer([&] {
        const QDeadlineTimer limit(kHangLimitMs);
        while (!limit.hasExpired()) {
            if (const HWND sheet = shellDialog()) {
                wchar_t text[256] = {};
                ::GetWindowTextW(sheet, text, 256);
                title = QString::fromWCharArray(text);
                ::PostMessageW(sheet, WM_CLOSE, 0, 0);
                closed = true;
                return;
            }
            QThread::yieldCurrentThread();
        }
    });
    EXPECT_TRUE(shell.showProperties(nullptr, {file}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.load() && !shellDialog(); }, kHangLimitMs));
    closer.join();
    EXPECT_TRUE(title.contains(u"a.pdf"_qs)) << title.toStdString();
}

// A visible window of this program of the class className (the shell's menus are "#32768",
// its dialogs "#32770"); null when there is none.
HWND windowOfClass(const QString &className)
{
    struct Search
    {
        QString className;
        HWND found = nullptr;
    } search{className};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *search = reinterpret_cast<Search *>(data);
            DWORD process = 0;
            ::GetWindowThreadProcessId(window, &process);
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, 16);
            if (process != ::GetCurrentProcessId() || !::IsWindowVisible(window) ||
                QString::fromWCharArray(name) != search->className)
                return TRUE;
            search->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Wine's name in its own file system for a Windows path ("/tmp/..." for "Z:\tmp\..."); empty
// on Windows itself.
QByteArray unixPath(const QString &path)
{
    using Convert = char *(CDECL *)(const wchar_t *);
    const auto convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        return {};
    char *name = convert(reinterpret_cast<const wchar_t *>(path.utf16()));
    const QByteArray result(name ? name : "");
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

// The Delete of the shell's menu, as the browser shows it for a listed document: the document
// leaves its folder, and the menu reports a command run (on which the browser lists the folder
// again). Wine's shell moves it into the freedesktop trash of XDG_DATA_HOME, here the test's own.
TEST_F(ShellNamespaceTest, TheShellsDeleteMovesTheDocumentToTheTrash)
{
    ScratchFolder scratch;
    const QString file = scratch.makeFile(u"doomed.pdf"_qs);
    QTemporaryDir data;
    const QByteArray dataHome = unixPath(QDir::toNativeSeparators(data.path()));
    ASSERT_FALSE(dataHome.isEmpty()) << "runs under Wine, whose shell has a freedesktop trash";
    qputenv("XDG_DATA_HOME", dataHome);

    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    // The menu runs its own loop, and the shell asks before it deletes: another thread chooses
    // Delete by its key once the menu shows, then Yes once the question does.
    std::atomic<bool> chosen{false}, confirmed{false};
    std::thread user([&] {
        const QDeadlineTimer limit(kHangLimitMs);
        while (!limit.hasExpired() && !confirmed) {
            if (!chosen) {
                if (const HWND menu = windowOfClass(u"#32768"_qs)) {
                    ::PostMessageW(menu, WM_CHAR, L'd', 0);
                    chosen = true;
                }
            } else if (const HWND question = windowOfClass(u"#32770"_qs)) {
                ::PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
                confirmed = true;
            }
            QThread::msleep(20);
        }
    });
    const ShellNamespace::MenuResult result =
        shell.showContextMenu(&owner, {file}, owner.geometry().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(file); }, kHangLimitMs));
    user.join();
    qunsetenv("XDG_DATA_HOME");

    EXPECT_EQ(result, ShellNamespace::MenuResult::CommandRun);
    EXPECT_TRUE(chosen);
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(data.filePath(u"Trash/files/doomed.pdf"_qs)))
        << QDir(data.filePath(u"Trash/files"_qs)).entryList().join(u' ').toStdString();
}

// The browser itself on the shell's namespace: the folder it opens at and the one it stores.
TEST(Win32DocumentBrowser, OpensAtTheSavedFolderAndStoresTheShellsPath)
{
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    const struct
    {
        QString saved;
        QString opened;
        bool reported;
    } cases[] = {
        {u"C:\\users"_qs, u"C:\\users"_qs, false},
        {u"C:/users"_qs, u"C:\\users"_qs, false},
        {u"C:\\"_qs, u"C:\\"_qs, false},
        {ThisPC, ThisPC, false},
        {u"C:\\no such folder"_qs, home, true},
        {u"Q:\\"_qs, home, true},
        {QString(), home, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saved.toStdString());
        FakeDesktopServices desktop;
        QStringList messages;
        DocumentBrowser browser(desktop);
        browser.setDocumentTest([](const QString &, const std::atomic<bool> *) { return false; });
        browser.setMessageReporter([&](QWidget *, const QString &text) { messages.append(text); });
        browser.setLastDirectory(c.saved);
        EXPECT_EQ(browser.lastDirectory().compare(c.opened, Qt::CaseInsensitive), 0)
            << browser.lastDirectory().toStdString();
        EXPECT_EQ(messages, c.reported ? QStringList{u"Error setting path: \"%1\""_qs.arg(c.saved)}
                                       : QStringList());
        EXPECT_EQ(browser.treeView()->model()->rowCount(), 1); // the Desktop
    }
}

TEST(Win32DocumentBrowser, BackspaceClimbsToThisPCAndTheDesktop)
{
    FakeDesktopServices desktop;
    DocumentBrowser browser(desktop);
    browser.setDocumentTest([](const QString &, const std::atomic<bool> *) { return false; });
    browser.setLastDirectory(u"C:\\users"_qs);
    QStringList climbed;
    for (int i = 0; i < 4; ++i) {
        browser.goToParentFolder();
        climbed.append(browser.lastDirectory().toLower());
    }
    const QString top = knownFolder(CSIDL_DESKTOPDIRECTORY).toLower();
    EXPECT_EQ(climbed, (QStringList{u"c:\\"_qs, ThisPC.toLower(), top, top}));
}
