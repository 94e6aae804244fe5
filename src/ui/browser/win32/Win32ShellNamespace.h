#pragma once

#include "ui/browser/ShellNamespace.h"

#include <QStringList>

#include <functional>
#include <memory>

#include <windows.h>

#include <shtypes.h>

class ShellFolderModel;

// The shell's namespace from the Desktop down, as Explorer's folder pane shows it: the user's
// folders, This PC with its drives, the shell's own names and icons; the folders the shell hides
// stay hidden. Paths are the shell's parsing names ("C:\Users\...", "::{...}" for the shell's
// virtual folders). The context menu is the shell's own (its verbs and the installed shell
// extensions).
class Win32ShellNamespace : public ShellNamespace
{
    Q_OBJECT
public:
    // Whether the folder of an absolute ID list has subfolders. The shell may take until it gives
    // up to tell (a network drive that is gone, an optical drive without a disc), so the tree
    // asks on a worker thread, in a COM apartment of its own, and shows an expander until the
    // answer comes.
    using SubfolderQuestion = std::function<bool(PCIDLIST_ABSOLUTE folder)>;

    explicit Win32ShellNamespace(QObject *parent = nullptr);
    // With another question than the shell's (tests ask through a fake).
    explicit Win32ShellNamespace(SubfolderQuestion hasSubfolders, QObject *parent = nullptr);
    ~Win32ShellNamespace() override;

    QAbstractItemModel *model() const override;
    QModelIndex rootIndex() const override;
    QModelIndex folderIndex(const QString &path) override;
    QString pathOf(const QModelIndex &node) const override;
    bool canOpen(const QString &path) override;
    MenuResult showContextMenu(QWidget *owner, const QStringList &paths,
                               const QPoint &globalPos) override;
    bool showProperties(QWidget *owner, const QStringList &paths) override;

    // The entries of the shell's context menu for `paths` as it would show them (separators and
    // the submenus' own entries left out, "&" kept); empty when the shell gives none.
    static QStringList contextMenuEntries(const QStringList &paths);

private:
    bool FComStarted = false;
    ShellFolderModel *FModel;
};
