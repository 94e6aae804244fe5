#include "ui/browser/win32/Win32ShellNamespace.h"

#include "docscan/win32/Win32FileSystemPath.h"
#include "ui/browser/ScreenPosition.h"

#include <QAbstractItemModel>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <windows.h>

#include <shlobj.h>
#include <shlwapi.h>

namespace {

// The context menu's commands are numbered from here; 0 is "no command".
constexpr UINT FirstCommand = 1;
constexpr UINT LastCommand = 0x7FFF;

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// A text the shell allocated, taken over and freed.
QString takeText(wchar_t *text)
{
    const QString result = text ? QString::fromWCharArray(text) : QString();
    ::CoTaskMemFree(text);
    return result;
}

struct IdListFree
{
    void operator()(ITEMIDLIST *list) const { ::CoTaskMemFree(list); }
};
// An ID list of the shell's allocation, freed when it goes.
using IdList = std::unique_ptr<ITEMIDLIST, IdListFree>;

bool isEmpty(PCUIDLIST_RELATIVE list)
{
    return !list || list->mkid.cb == 0;
}

// A shell interface, released when it goes.
template<class T>
class Com
{
public:
    Com() = default;
    Com(const Com &) = delete;
    Com &operator=(const Com &) = delete;
    ~Com()
    {
        if (FPointer)
            FPointer->Release();
    }
    void **put() { return reinterpret_cast<void **>(&FPointer); }
    T *get() const { return FPointer; }
    T *operator->() const { return FPointer; }
    explicit operator bool() const { return FPointer != nullptr; }

private:
    T *FPointer = nullptr;
};

// The ID list of a parsing name or a path ("/" read as "\"); null when the shell knows no
// such item. With wantFolder, only a folder's (or a container's the shell browses).
IdList parse(const QString &path, bool wantFolder)
{
    if (path.isEmpty())
        return {};
    PIDLIST_ABSOLUTE list = nullptr;
    SFGAOF attributes = SFGAO_FOLDER;
    if (FAILED(::SHParseDisplayName(wide(QDir::toNativeSeparators(path)), nullptr, &list,
                                    attributes, &attributes)))
        return {};
    IdList result(list);
    if (!wantFolder)
        return result;
    if (!(attributes & SFGAO_FOLDER))
        return {};
    // A folder of the file system must be there: the parser also takes a drive that is not. Its
    // path comes at any length, in a text the shell allocates.
    wchar_t *fileSystemPath = nullptr;
    if (SUCCEEDED(::SHGetNameFromIDList(result.get(), SIGDN_FILESYSPATH, &fileSystemPath))) {
        const QString folder = takeText(fileSystemPath);
        const DWORD found = ::GetFileAttributesW(wide(FileSystemPath(folder)));
        if (found == INVALID_FILE_ATTRIBUTES || !(found & FILE_ATTRIBUTE_DIRECTORY))
            return {};
    }
    return result;
}

QString parsingName(PCIDLIST_ABSOLUTE list)
{
    wchar_t *name = nullptr;
    if (FAILED(::SHGetNameFromIDList(list, SIGDN_DESKTOPABSOLUTEPARSING, &name)))
        return {};
    return takeText(name);
}

// The folder of an absolute ID list; the Desktop for the empty one.
bool bindFolder(PCIDLIST_ABSOLUTE list, Com<IShellFolder> &folder)
{
    Com<IShellFolder> desktop;
    if (FAILED(::SHGetDesktopFolder(reinterpret_cast<IShellFolder **>(desktop.put()))))
        return false;
    if (isEmpty(list))
        return SUCCEEDED(desktop->QueryInterface(IID_IShellFolder, folder.put()));
    return SUCCEEDED(desktop->BindToObject(list, nullptr, IID_IShellFolder, folder.put()));
}

QIcon shellIcon(PCIDLIST_ABSOLUTE list)
{
    SHFILEINFOW info{};
    if (!::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(list), 0, &info, sizeof info,
                          SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON) ||
        !info.hIcon)
        return {};
    const QIcon icon(QPixmap::fromImage(QImage::fromHICON(info.hIcon)));
    ::DestroyIcon(info.hIcon);
    return icon;
}

} // namespace

// One folder of the tree: its absolute ID list, the shell's name and parsing name, and its
// subfolders once they were read.
struct ShellNode
{
    ShellNode *parent = nullptr;
    int row = 0;
    IdList list;
    QString name;
    QString path;
    QIcon icon;
    bool iconRead = false;
    bool mayHaveChildren = true;
    bool subfoldersAsked = false; // the worker has not told yet whether it has subfolders
    bool read = false;
    std::vector<std::unique_ptr<ShellNode>> children;
};

namespace {

// Whether the shell's folder `folder` has subfolders, as its parent folder tells it; true when it
// cannot tell (opening the folder then tells).
bool shellHasSubfolders(PCIDLIST_ABSOLUTE folder)
{
    Com<IShellFolder> parent;
    PCUITEMID_CHILD child = nullptr;
    if (FAILED(::SHBindToParent(folder, IID_IShellFolder, parent.put(), &child)))
        return true;
    SFGAOF attributes = SFGAO_HASSUBFOLDER;
    if (FAILED(parent->GetAttributesOf(1, &child, &attributes)))
        return true;
    return (attributes & SFGAO_HASSUBFOLDER) != 0;
}

} // namespace

// Asks the slow question on a thread of its own, in a COM apartment of its own: the folders
// travel as ID lists, each answer goes back to the receiver's thread. The thread is left to end
// by itself when the model goes, since a question may block until the system gives up.
class SubfolderWorker
{
public:
    using Answer = std::function<void(ShellNode *node, bool hasSubfolders)>;

    SubfolderWorker(Win32ShellNamespace::SubfolderQuestion question, QObject *receiver,
                    Answer answer)
        : FState(std::make_shared<State>())
    {
        FState->question = std::move(question);
        FState->receiver = receiver;
        FState->answer = std::move(answer);
    }
    SubfolderWorker(const SubfolderWorker &) = delete;
    SubfolderWorker &operator=(const SubfolderWorker &) = delete;
    ~SubfolderWorker()
    {
        {
            const std::lock_guard lock(FState->mutex);
            FState->receiver = nullptr;
            FState->stop = true;
            FState->pending.clear();
        }
        FState->wake.notify_all();
        if (FThread.joinable())
            FThread.detach();
    }

    // Asks about `node`'s folder; its answer comes through the receiver's event loop.
    void ask(ShellNode *node, PCIDLIST_ABSOLUTE folder)
    {
        IdList copy(::ILCloneFull(folder));
        if (!copy)
            return;
        {
            const std::lock_guard lock(FState->mutex);
            FState->pending.push_back({node, std::move(copy)});
        }
        FState->wake.notify_one();
        if (!FThread.joinable())
            FThread = std::thread(run, FState);
    }

private:
    struct Request
    {
        ShellNode *node = nullptr;
        IdList folder;
    };
    struct State
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Request> pending;
        bool stop = false;
        QObject *receiver = nullptr; // null once the model goes
        Answer answer;
        Win32ShellNamespace::SubfolderQuestion question;
    };

    static void run(std::shared_ptr<State> state)
    {
        const bool started =
            SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        for (;;) {
            Request request;
            {
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->stop || !state->pending.empty(); });
                if (state->stop)
                    break;
                request = std::move(state->pending.front());
                state->pending.pop_front();
            }
            const bool answer = state->question(request.folder.get());
            const std::lock_guard lock(state->mutex);
            if (!state->receiver)
                break;
            QMetaObject::invokeMethod(
                state->receiver,
                [state, node = request.node, answer] { state->answer(node, answer); },
                Qt::QueuedConnection);
        }
        if (started)
            ::CoUninitialize();
    }

    std::shared_ptr<State> FState;
    std::thread FThread;
};

// The shell's folders from the Desktop down, each folder's subfolders read when the tree first
// opens it (or a path leads through it), in the folder's own order.
class ShellFolderModel : public QAbstractItemModel
{
public:
    ShellFolderModel(QObject *parent, Win32ShellNamespace::SubfolderQuestion hasSubfolders)
        : QAbstractItemModel(parent)
        , FSubfolders(std::move(hasSubfolders), this,
                      [this](ShellNode *node, bool answer) { subfoldersTold(node, answer); })
    {
        FTop.read = true;
        PIDLIST_ABSOLUTE root = nullptr;
        if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &root)))
            return;
        auto desktop = std::make_unique<ShellNode>();
        desktop->parent = &FTop;
        desktop->list.reset(root);
        SHFILEINFOW info{};
        if (::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(root), 0, &info, sizeof info,
                             SHGFI_PIDL | SHGFI_DISPLAYNAME))
            desktop->name = QString::fromWCharArray(info.szDisplayName);
        desktop->path = parsingName(root);
        FTop.children.push_back(std::move(desktop));
    }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override
    {
        const ShellNode *node = nodeOf(parent);
        if (column != 0 || row < 0 || row >= int(node->children.size()))
            return {};
        return createIndex(row, 0, node->children[size_t(row)].get());
    }

    QModelIndex parent(const QModelIndex &child) const override
    {
        return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.column() > 0 ? 0 : int(nodeOf(parent)->children.size());
    }

    int columnCount(const QModelIndex & = {}) const override { return 1; }

    bool hasChildren(const QModelIndex &parent = {}) const override
    {
        const ShellNode *node = nodeOf(parent);
        return node->read ? !node->children.empty() : node->mayHaveChildren;
    }

    bool canFetchMore(const QModelIndex &parent) const override { return !nodeOf(parent)->read; }

    void fetchMore(const QModelIndex &parent) override { read(nodeOf(parent)); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        ShellNode *node = nodeOf(index);
        switch (role) {
        case Qt::DisplayRole:
            return node->name;
        case Qt::DecorationRole:
            if (!node->iconRead) {
                node->icon = shellIcon(node->list.get());
                node->iconRead = true;
            }
            return node->icon;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QString pathOf(const QModelIndex &index) const
    {
        return index.isValid() ? nodeOf(index)->path : QString();
    }

    QModelIndex rootIndex() const
    {
        return FTop.children.empty() ? QModelIndex() : indexOf(FTop.children.front().get());
    }

    // The node of the folder `target`, reading the folders on the way down to it. A folder the
    // enumeration leaves out (a hidden one) is added where its path leads through it.
    QModelIndex find(PCIDLIST_ABSOLUTE target)
    {
        if (FTop.children.empty())
            return {};
        ShellNode *node = FTop.children.front().get();
        for (;;) {
            PCUIDLIST_RELATIVE rest = ::ILFindChild(node->list.get(), target);
            if (!rest)
                return {};
            if (isEmpty(rest))
                return indexOf(node);
            read(node);
            const IdList first(::ILCloneFirst(rest));
            IdList next(::ILCombine(node->list.get(), first.get()));
            if (!next)
                return {};
            const auto match =
                std::find_if(node->children.begin(), node->children.end(), [&](const auto &child) {
                    return ::ILIsEqual(child->list.get(), next.get());
                });
            node = match != node->children.end() ? match->get()
                                                 : addChild(node, makeNode(node, std::move(next)));
        }
    }

    // The node whose parsing name is `path`, among the folders read so far and the Desktop's
    // own: the shell's virtual folders ("::{...}") that its parser does not take back.
    QModelIndex findRead(const QString &path)
    {
        if (FTop.children.empty())
            return {};
        read(FTop.children.front().get());
        std::vector<ShellNode *> pending{FTop.children.front().get()};
        while (!pending.empty()) {
            ShellNode *node = pending.back();
            pending.pop_back();
            if (node->path.compare(path, Qt::CaseInsensitive) == 0)
                return indexOf(node);
            for (const auto &child : node->children)
                pending.push_back(child.get());
        }
        return {};
    }

private:
    // The worker's answer for node: its expander goes when it has no subfolders. A folder read
    // meanwhile knows better.
    void subfoldersTold(ShellNode *node, bool hasSubfolders)
    {
        node->subfoldersAsked = false;
        if (node->read || node->mayHaveChildren == hasSubfolders)
            return;
        node->mayHaveChildren = hasSubfolders;
        const QModelIndex index = indexOf(node);
        emit dataChanged(index, index);
    }

    ShellNode *nodeOf(const QModelIndex &index) const
    {
        return index.isValid() ? static_cast<ShellNode *>(index.internalPointer())
                               : const_cast<ShellNode *>(&FTop);
    }

    QModelIndex indexOf(const ShellNode *node) const
    {
        return node == &FTop || !node ? QModelIndex()
                                      : createIndex(node->row, 0, const_cast<ShellNode *>(node));
    }

    static std::unique_ptr<ShellNode> makeNode(ShellNode *parent, IdList list)
    {
        auto node = std::make_unique<ShellNode>();
        node->parent = parent;
        node->list = std::move(list);
        node->path = parsingName(node->list.get());
        SHFILEINFOW info{};
        if (::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(node->list.get()), 0, &info, sizeof info,
                             SHGFI_PIDL | SHGFI_DISPLAYNAME))
            node->name = QString::fromWCharArray(info.szDisplayName);
        return node;
    }

    ShellNode *addChild(ShellNode *parent, std::unique_ptr<ShellNode> child)
    {
        const int row = int(parent->children.size());
        beginInsertRows(indexOf(parent), row, row);
        child->row = row;
        parent->children.push_back(std::move(child));
        endInsertRows();
        return parent->children.back().get();
    }

    // The subfolders of node, as the shell enumerates them without the hidden ones, sorted by
    // the folder's own comparison of their names.
    void read(ShellNode *node)
    {
        if (node->read)
            return;
        node->read = true;
        Com<IShellFolder> folder;
        Com<IEnumIDList> items;
        if (!bindFolder(node->list.get(), folder) ||
            folder->EnumObjects(nullptr, SHCONTF_FOLDERS,
                                reinterpret_cast<IEnumIDList **>(items.put())) != S_OK ||
            !items) {
            node->mayHaveChildren = false;
            return;
        }
        std::vector<std::unique_ptr<ShellNode>> found;
        PITEMID_CHILD item = nullptr;
        while (items->Next(1, &item, nullptr) == S_OK) {
            const IdList own(item);
            PCUITEMID_CHILD one = item;
            // Only what the item's ID list tells at once here: whether a folder has subfolders
            // may take until the system gives up (a network drive that is gone, an optical drive
            // without a disc), so the worker asks that while the expander shows.
            SFGAOF attributes = SFGAO_FOLDER;
            if (FAILED(folder->GetAttributesOf(1, &one, &attributes)) ||
                !(attributes & SFGAO_FOLDER))
                continue;
            auto child = std::make_unique<ShellNode>();
            child->parent = node;
            child->list.reset(::ILCombine(node->list.get(), item));
            child->path = parsingName(child->list.get());
            STRRET name;
            wchar_t *text = nullptr;
            if (SUCCEEDED(folder->GetDisplayNameOf(item, SHGDN_INFOLDER, &name)) &&
                SUCCEEDED(::StrRetToStrW(&name, item, &text)))
                child->name = takeText(text);
            child->subfoldersAsked = true;
            found.push_back(std::move(child));
        }
        std::stable_sort(found.begin(), found.end(), [&](const auto &a, const auto &b) {
            const HRESULT order =
                folder->CompareIDs(0, ::ILFindLastID(a->list.get()), ::ILFindLastID(b->list.get()));
            return SUCCEEDED(order) && short(HRESULT_CODE(order)) < 0;
        });
        if (found.empty()) {
            node->mayHaveChildren = false;
            return;
        }
        beginInsertRows(indexOf(node), 0, int(found.size()) - 1);
        for (auto &child : found) {
            child->row = int(node->children.size());
            node->children.push_back(std::move(child));
        }
        endInsertRows();
        for (const auto &child : node->children) {
            if (child->subfoldersAsked)
                FSubfolders.ask(child.get(), child->list.get());
        }
    }

    ShellNode FTop;              // above the Desktop, the model's invisible root
    SubfolderWorker FSubfolders; // goes first: no answer reaches a node that is gone
};

namespace {

// The shell's context menu for items of one folder, filled and ready to show.
class ItemMenu
{
public:
    ItemMenu(const QStringList &paths, HWND owner)
    {
        std::vector<IdList> items;
        for (const QString &path : paths) {
            items.push_back(parse(path, false));
            if (!items.back())
                return;
        }
        Com<IShellFolder> folder;
        if (items.empty() ||
            FAILED(::SHBindToParent(items.front().get(), IID_IShellFolder, folder.put(), nullptr)))
            return;
        std::vector<PCUITEMID_CHILD> children;
        for (const IdList &item : items)
            children.push_back(::ILFindLastID(item.get()));
        if (FAILED(folder->GetUIObjectOf(owner, UINT(children.size()), children.data(),
                                         IID_IContextMenu, nullptr, FMenu.put())))
            return;
        FHandle = ::CreatePopupMenu();
        // Rename where the items allow it (the shell asks them); the view that shows the item
        // renames it.
        if (FHandle && FAILED(FMenu->QueryContextMenu(FHandle, 0, FirstCommand, LastCommand,
                                                      CMF_NORMAL | CMF_CANRENAME))) {
            ::DestroyMenu(FHandle);
            FHandle = nullptr;
        }
        FMenu->QueryInterface(IID_IContextMenu3, FMenu3.put());
        if (!FMenu3)
            FMenu->QueryInterface(IID_IContextMenu2, FMenu2.put());
    }
    ItemMenu(const ItemMenu &) = delete;
    ItemMenu &operator=(const ItemMenu &) = delete;
    ~ItemMenu()
    {
        if (FHandle)
            ::DestroyMenu(FHandle);
    }

    HMENU handle() const { return FHandle; }

    // The entries' texts, separators and submenus' entries left out.
    QStringList entries() const
    {
        QStringList texts;
        const int count = FHandle ? ::GetMenuItemCount(FHandle) : 0;
        for (int position = 0; position < count; ++position) {
            // Asked without a buffer first, the call tells the text's length.
            MENUITEMINFOW item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_FTYPE | MIIM_STRING;
            if (!::GetMenuItemInfoW(FHandle, UINT(position), TRUE, &item) ||
                (item.fType & MFT_SEPARATOR) || item.cch == 0)
                continue;
            std::vector<wchar_t> text(item.cch + 1, L'\0');
            item.dwTypeData = text.data();
            item.cch = UINT(text.size());
            if (::GetMenuItemInfoW(FHandle, UINT(position), TRUE, &item) && text[0])
                texts.append(QString::fromWCharArray(text.data(), qsizetype(item.cch)));
        }
        return texts;
    }

    // The language-independent verb of a command ("delete", "rename", ...), empty when none.
    QString verb(UINT command) const
    {
        wchar_t verb[64] = {};
        if (FAILED(FMenu->GetCommandString(command - FirstCommand, GCS_VERBW, nullptr,
                                           reinterpret_cast<char *>(verb), 63)))
            return {};
        return QString::fromWCharArray(verb);
    }

    // Runs a command of the menu: by its number, or by its verb (MAKEINTRESOURCE for a
    // number), at the point where the menu was opened.
    bool invoke(LPCSTR verb, LPCWSTR wideVerb, HWND owner, const POINT *at = nullptr) const
    {
        CMINVOKECOMMANDINFOEX info{};
        info.cbSize = sizeof info;
        info.fMask = CMIC_MASK_UNICODE | (at ? CMIC_MASK_PTINVOKE : 0);
        info.hwnd = owner;
        info.lpVerb = verb;
        info.lpVerbW = wideVerb;
        info.nShow = SW_SHOWNORMAL;
        if (at)
            info.ptInvoke = *at;
        return SUCCEEDED(FMenu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO *>(&info)));
    }

    // The menu's own messages while it is open (submenus filled when they open, entries the
    // extensions draw themselves).
    bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *result) const
    {
        if (FMenu3)
            return SUCCEEDED(FMenu3->HandleMenuMsg2(message, wParam, lParam, result));
        if (FMenu2 && message != WM_MENUCHAR) {
            *result = 0;
            return SUCCEEDED(FMenu2->HandleMenuMsg(message, wParam, lParam));
        }
        return false;
    }

private:
    Com<IContextMenu> FMenu;
    Com<IContextMenu2> FMenu2;
    Com<IContextMenu3> FMenu3;
    HMENU FHandle = nullptr;
};

// Hands the open menu the messages its owner window receives for it.
class MenuMessages : public QAbstractNativeEventFilter
{
public:
    MenuMessages(const ItemMenu &menu, HWND owner)
        : FMenu(menu)
        , FOwner(owner)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~MenuMessages() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *result) override
    {
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->hwnd != FOwner)
            return false;
        switch (msg->message) {
        case WM_INITMENUPOPUP:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_MENUCHAR: {
            LRESULT answer = 0;
            if (!FMenu.handleMessage(msg->message, msg->wParam, msg->lParam, &answer))
                return false;
            *result = answer;
            return true;
        }
        default:
            return false;
        }
    }

private:
    const ItemMenu &FMenu;
    HWND FOwner;
};

// The system's window that owns what the shell shows for `owner` (null for none). False when
// the toolkit draws the owner off screen (the tests' platform): there is no window to own the
// shell's menu or sheet, and the browser shows its own.
bool systemOwner(QWidget *owner, HWND &hwnd)
{
    hwnd = nullptr;
    if (!owner)
        return true;
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return false;
    hwnd = reinterpret_cast<HWND>(owner->window()->winId());
    return true;
}

// The screens as Qt lays them out, with each monitor's origin as the system has it.
QList<ScreenLayout> screenLayouts()
{
    QHash<QString, QPoint> origins;
    ::EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            MONITORINFOEXW info{};
            info.cbSize = sizeof info;
            if (::GetMonitorInfoW(monitor, &info))
                reinterpret_cast<QHash<QString, QPoint> *>(data)->insert(
                    QString::fromWCharArray(info.szDevice),
                    QPoint(info.rcMonitor.left, info.rcMonitor.top));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&origins));
    QList<ScreenLayout> layouts;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        layouts.append({logical, origins.value(screen->name(), logical.topLeft()),
                        screen->devicePixelRatio()});
    }
    return layouts;
}

} // namespace

Win32ShellNamespace::Win32ShellNamespace(QObject *parent)
    : Win32ShellNamespace(shellHasSubfolders, parent)
{}

Win32ShellNamespace::Win32ShellNamespace(SubfolderQuestion hasSubfolders, QObject *parent)
    : ShellNamespace(parent)
{
    // The shell's folders are COM objects of this thread's apartment (the windows platform has
    // started it already; without it, this starts it).
    const HRESULT started = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    FComStarted = SUCCEEDED(started);
    FModel = new ShellFolderModel(this, std::move(hasSubfolders));
}

Win32ShellNamespace::~Win32ShellNamespace()
{
    delete FModel;
    if (FComStarted)
        ::CoUninitialize();
}

QAbstractItemModel *Win32ShellNamespace::model() const
{
    return FModel;
}

QModelIndex Win32ShellNamespace::rootIndex() const
{
    return FModel->rootIndex();
}

QModelIndex Win32ShellNamespace::folderIndex(const QString &path)
{
    const IdList target = parse(path, true);
    return target ? FModel->find(target.get()) : FModel->findRead(path);
}

QString Win32ShellNamespace::pathOf(const QModelIndex &node) const
{
    return FModel->pathOf(node);
}

bool Win32ShellNamespace::canOpen(const QString &path)
{
    return parse(path, true) != nullptr || FModel->findRead(path).isValid();
}

ShellNamespace::MenuResult Win32ShellNamespace::showContextMenu(QWidget *owner,
                                                                const QStringList &paths,
                                                                const QPoint &globalPos)
{
    HWND hwnd = nullptr;
    if (!systemOwner(owner, hwnd))
        return MenuResult::NoMenu;
    const ItemMenu menu(paths, hwnd);
    if (!menu.handle() || !hwnd)
        return MenuResult::Closed;
    // The system's own position of the click that opened the menu where there was one: Qt's
    // logical positions scale screen by screen, each monitor at its own density.
    const DWORD message = ::GetMessagePos();
    const QPoint position = MenuScreenPosition(
        globalPos, QPoint(short(LOWORD(message)), short(HIWORD(message))), screenLayouts());
    const POINT at{position.x(), position.y()};
    UINT command = 0;
    {
        const MenuMessages messages(menu, hwnd);
        command = UINT(::TrackPopupMenuEx(menu.handle(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x,
                                          at.y, hwnd, nullptr));
    }
    if (command < FirstCommand)
        return MenuResult::Closed;
    // Renaming belongs to the view that shows the item.
    if (menu.verb(command).compare(u"rename", Qt::CaseInsensitive) == 0)
        return MenuResult::Rename;
    menu.invoke(MAKEINTRESOURCEA(command - FirstCommand), MAKEINTRESOURCEW(command - FirstCommand),
                hwnd, &at);
    return MenuResult::CommandRun;
}

bool Win32ShellNamespace::showProperties(QWidget *owner, const QStringList &paths)
{
    HWND hwnd = nullptr;
    if (!systemOwner(owner, hwnd))
        return false;
    const ItemMenu menu(paths, hwnd);
    return menu.handle() && menu.invoke("properties", L"properties", hwnd);
}

QStringList Win32ShellNamespace::contextMenuEntries(const QStringList &paths)
{
    const bool started = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    const QStringList entries = ItemMenu(paths, nullptr).entries();
    if (started)
        ::CoUninitialize();
    return entries;
}

ShellNamespace *CreateShellNamespace(QObject *parent)
{
    return new Win32ShellNamespace(parent);
}
