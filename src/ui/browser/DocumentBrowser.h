#pragma once

#include "docscan/DocumentFilter.h"
#include "ui/browser/DocumentEntry.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DesktopServices;
class DocumentListModel;
class DocumentListView;
class FolderLister;
class QAction;
class QMenu;
class QModelIndex;
class QSplitter;
class QTreeView;
class ShellNamespace;

// The document browser of the selection page: the folder tree on the left,
// the list of the current folder's documents on the right.
//
// The list holds only the regular, non-hidden files whose names end in
// exactly ".pdf" and that pass the marker test. Listing runs the tests off the
// user-interface thread, smallest file first, and shows each document as its
// test ends, in its place in name order; the wait cursor stays until the
// folder is done. A newer listing replaces an older one, whose results never
// appear. Nothing is watched or cached: the list changes when the folder is
// listed again.
//
// The page's buttons follow the selection through selectionButtonsChanged;
// the folder shown in the tree follows through lastDirectoryChanged.
class DocumentBrowser : public QWidget
{
    Q_OBJECT
public:
    // Shows the report of a saved folder that cannot be opened.
    using MessageReporter = std::function<void(QWidget *parent, const QString &text)>;

    explicit DocumentBrowser(DesktopServices &desktop, QWidget *parent = nullptr);
    ~DocumentBrowser() override;

    // The marker test; set before the first listing (tests put a fake here).
    void setDocumentTest(DocumentTest test);
    // The folders the list reads (the platform's by default), from the next listing on.
    void setDocumentFolder(std::shared_ptr<const DocumentFolder> folder);
    void setMessageReporter(MessageReporter reporter);

    // Opens the tree at `dir`, expanded down to it, selected and scrolled into
    // view, and lists it. An empty text opens the home folder; a folder that
    // cannot be opened is reported ("Error setting path: ...") and the home
    // folder is opened instead. Returns once the report is done; the listing
    // itself goes on in the background.
    void setLastDirectory(const QString &dir);
    // The folder selected in the tree, empty when none is.
    QString lastDirectory() const { return FLastDirectory; }

    // The window tells whether the wizard shows Next now: Enter in the list
    // then belongs to Next and does not open the entry.
    void setWizardShowsNext(bool shown) { FWizardShowsNext = shown; }
    bool wizardShowsNext() const { return FWizardShowsNext; }

    // Selected entries of the list, folder-type entries included.
    int GetNoOfSelectedFiles() const;
    // Full paths of the selected entries that are not folders, in display order, with the
    // system's own separators: the batch shows them to the user as they stand.
    QStringList SelectedFiles() const;

    // The folder the list shows or is being listed, and whether a listing runs.
    QString listedFolder() const { return FListedFolder; }
    bool isListing() const;

    // Decides whether an enumerated entry is listed; runs on worker threads. cancel goes to
    // test, so that a listing that is no longer wanted stops inside a long file.
    // Names are read by folder's rules.
    static void ShellListView1AddFolder(const DocumentEntry &AFolder, bool &CanAdd,
                                        const DocumentTest &test,
                                        const std::atomic<bool> *cancel = nullptr,
                                        const DocumentFolder &folder = PlatformDocumentFolder());

    void ShellTreeView1Change();
    void ShellListView1Change();
    void ShellListView1Click();
    void ShellListView1MouseDown(Qt::MouseButton Button);
    void Largeicons1Click();
    void Smallicons1Click();
    void List1Click();
    void Details1Click();

    // The gestures, also reachable from the keyboard and the context menus.
    void openEntry(int row);
    void showEntryProperties();
    void moveSelectionToTrash();
    void goToParentFolder();
    void relist();

    DocumentListModel *listModel() const { return FListModel; }
    DocumentListView *listView() const { return ShellListView1; }
    QTreeView *treeView() const { return ShellTreeView1; }
    ShellNamespace *shellNamespace() const { return FNamespace; }

signals:
    // The selection page's buttons: Back, Next, Cancel, Help when true, Back, Cancel, Help when
    // false.
    void selectionButtonsChanged(bool showNext);
    void lastDirectoryChanged(const QString &dir);
    // A listing is done: every document it found is in the list.
    void listingFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void setButtons(bool showNext);
    QString treePath() const;
    // A file or folder with its default program, owned by the browser's window.
    void openWithItsProgram(const QString &path);
    bool selectTreePath(const QString &path);
    void selectTreeNode(const QModelIndex &index);
    void onTreeSelectionChanged();
    void onListingFinished(bool readable);
    void keepOpenedNodeInView();
    void listFolder(const QString &dir);
    void showListContextMenu(const QPoint &globalPos);
    void showTreeContextMenu(const QPoint &pos);
    int focusedSelectedRow() const;
    // Paths of the selected entries, folder-type entries included, in display order.
    QStringList selectedPaths() const;

    DesktopServices &FDesktop;
    MessageReporter FReportMessage;
    DocumentTest FDocumentTest;
    std::shared_ptr<const DocumentFolder> FFolder;

    QSplitter *Splitter1;
    QTreeView *ShellTreeView1;
    DocumentListView *ShellListView1;
    QMenu *PopupMenu1;
    QAction *Largeicons1;
    QAction *Smallicons1;
    QAction *List1;
    QAction *Details1;
    QMenu *FEntryMenu;
    QMenu *FFolderMenu;

    ShellNamespace *FNamespace; // the tree's folders and the items' own context menu
    DocumentListModel *FListModel;
    FolderLister *FLister;

    QString FLastDirectory;
    QString FListedFolder;
    QString FPendingScrollPath; // the node opened from outside, kept in view while the tree loads
    bool FWizardShowsNext = false;
};
