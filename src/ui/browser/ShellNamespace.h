#pragma once

#include <QModelIndex>
#include <QObject>
#include <QStringList>

class QAbstractItemModel;
class QPoint;
class QWidget;

// What the browser shows of the system's namespace: the model of the folder tree, from its root
// down, and the items' own context menu where the system has one. One backend per platform:
// posix/PosixShellNamespace (the file system from "/"; the browser shows its own menus) and
// win32/Win32ShellNamespace (the shell's namespace from the Desktop, with the shell's menu).
class ShellNamespace : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The tree's folders: column 0 holds each one's name and icon.
    virtual QAbstractItemModel *model() const = 0;
    // The node at the top of the tree, opened at start.
    virtual QModelIndex rootIndex() const = 0;
    // The node of the folder `path` names (as pathOf gives it, or as the user writes it), the
    // tree loaded down to it; invalid when no folder has that name.
    virtual QModelIndex folderIndex(const QString &path) = 0;
    // The node's path: the parsing name of its folder, the full path for the file system's.
    virtual QString pathOf(const QModelIndex &node) const = 0;
    // Whether a folder saved earlier can be opened now.
    virtual bool canOpen(const QString &path) = 0;

    enum class MenuResult {
        NoMenu,     // the system has no menu of its own: the browser shows its own
        Closed,     // the menu closed without a command
        CommandRun, // a command ran, which may have changed the folder
        Rename,     // the user chose to rename the item: the view edits its name
    };
    // Shows the system's context menu for `paths` (items of one folder) at `globalPos`, owned by
    // `owner`'s window, and runs the command chosen from it.
    virtual MenuResult showContextMenu(QWidget *owner, const QStringList &paths,
                                       const QPoint &globalPos) = 0;

    // Shows the system's own properties of `paths` (items of one folder), owned by `owner`'s
    // window. False where the system has none: the browser shows its own.
    virtual bool showProperties(QWidget *owner, const QStringList &paths) = 0;

signals:
    // Folders of the tree were loaded (in the background), so nodes may have moved.
    void foldersLoaded();
};

// The namespace of the platform this program runs on, owned by parent.
ShellNamespace *CreateShellNamespace(QObject *parent);
