#include "ui/browser/ShellNamespace.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>

namespace {

// The file system from "/", read in the background by Qt's model; nothing is watched, so the
// tree shows the folders as they were when it read them.
class PosixShellNamespace : public ShellNamespace
{
public:
    explicit PosixShellNamespace(QObject *parent)
        : ShellNamespace(parent)
        , FModel(new QFileSystemModel(this))
    {
        FModel->setOptions(QFileSystemModel::DontWatchForChanges);
        FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
        FModel->setReadOnly(true);
        FModel->setRootPath(QStringLiteral("/"));
        connect(FModel, &QFileSystemModel::directoryLoaded, this, &ShellNamespace::foldersLoaded);
    }

    QAbstractItemModel *model() const override { return FModel; }

    QModelIndex rootIndex() const override { return FModel->index(QStringLiteral("/")); }

    QModelIndex folderIndex(const QString &path) override
    {
        // index() also reaches a folder below a hidden one, which the tree then shows.
        const QModelIndex index = FModel->index(QDir::cleanPath(QDir(path).absolutePath()));
        return index.isValid() && FModel->isDir(index) ? index : QModelIndex();
    }

    QString pathOf(const QModelIndex &node) const override { return FModel->filePath(node); }

    // An absolute path to a folder that can be read.
    bool canOpen(const QString &path) override
    {
        if (!QDir::isAbsolutePath(path))
            return false;
        const QFileInfo info(path);
        return info.isDir() && info.isReadable() && info.isExecutable();
    }

    MenuResult showContextMenu(QWidget *, const QStringList &, const QPoint &) override
    {
        return MenuResult::NoMenu;
    }

    bool showProperties(QWidget *, const QStringList &) override { return false; }

private:
    QFileSystemModel *FModel;
};

} // namespace

ShellNamespace *CreateShellNamespace(QObject *parent)
{
    return new PosixShellNamespace(parent);
}
