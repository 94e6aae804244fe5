/*
 * A two-pane browser: a tree of the shell namespace on the left and, on the right, the documents
 * of the folder chosen there. Choosing a tree node clears the list and starts a FolderLister in
 * the background. Each entry that passes the document test arrives through documentFound and goes
 * into the model as it comes. Every change to the list or its selection recounts the selected rows
 * and emits selectionButtonsChanged only when the answer to "anything selected?" flips, and that
 * drives the wizard's Next. A tree change also emits lastDirectoryChanged. Context menus try the
 * namespace's own menu first and fall back to the browser's. An event filter on the views adds
 * keyboard commands and keeps a newly opened tree node scrolled into view.
 */
#include "ui/browser/DocumentBrowser.h"

#include "platform/DesktopServices.h"
#include "ui/browser/DocumentListModel.h"
#include "ui/browser/DocumentListView.h"
#include "ui/browser/FolderLister.h"
#include "ui/browser/PropertiesDialog.h"
#include "ui/browser/ShellNamespace.h"
#include "ui/widgets/PlainMessage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

namespace {

// The tree pane's starting width in pixels. With the stretch factors set below, only the list
// grows when the window is resized.
constexpr int TreeWidth = 215;

QFont browserFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

// Copies the active highlight colours into the inactive group, so the chosen folder or document
// stays highlighted after focus moves to another widget, such as a wizard button.
void keepSelectionVisible(QWidget *w)
{
    QPalette p = w->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    w->setPalette(p);
}

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// FFolder uses shared_ptr's aliasing constructor with an empty owner, so it points at the
// platform's document folder without owning or deleting it. setDocumentFolder can later replace it
// with an owned one.
DocumentBrowser::DocumentBrowser(DesktopServices &desktop, QWidget *parent)
    : QWidget(parent)
    , FDesktop(desktop)
    , FReportMessage(ShowPlainMessage)
    , FDocumentTest(ExistsQVInfoTag)
    , FFolder(std::shared_ptr<const DocumentFolder>(), &PlatformDocumentFolder())
{
    const QFont font = browserFont();

    FNamespace = CreateShellNamespace(this);
    QAbstractItemModel *treeModel = FNamespace->model();

    FListModel = new DocumentListModel(this);
    FLister = new FolderLister(this);
    // Must come after FLister is created, because it hands the lister a test built from
    // FDocumentTest and FFolder.
    setDocumentTest(FDocumentTest);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);

    ShellTreeView1 = new QTreeView(Splitter1);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setModel(treeModel);
    // Only the name column stays visible.
    for (int column = 1; column < treeModel->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShellTreeView1->setHeaderHidden(true);
    ShellTreeView1->setSortingEnabled(true);
    ShellTreeView1->sortByColumn(0, Qt::AscendingOrder);
    ShellTreeView1->setFrameShape(QFrame::NoFrame);
    // The namespace's root ("/", the Desktop) is the one node at the top.
    ShellTreeView1->setRootIsDecorated(false);
    ShellTreeView1->setIndentation(19);
    ShellTreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ShellTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShellTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    ShellTreeView1->setFont(font);
    ShellTreeView1->setMinimumWidth(40);
    keepSelectionVisible(ShellTreeView1);
    // Opens the root so its children show from the start.
    ShellTreeView1->expand(FNamespace->rootIndex());

    ShellListView1 = new DocumentListView(Splitter1);
    ShellListView1->setObjectName(QStringLiteral("ShellListView1"));
    ShellListView1->setModel(FListModel);
    ShellListView1->setFont(font);

    Splitter1->addWidget(ShellTreeView1);
    Splitter1->addWidget(ShellListView1);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({TreeWidth, 1000});

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter1);

    createMenus();

    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DocumentBrowser::onTreeSelectionChanged);
    connect(ShellTreeView1, &QWidget::customContextMenuRequested, this,
            &DocumentBrowser::showTreeContextMenu);
    // The folders up the path load in the background and push the opened
    // node down as they fill and sort; it is kept in view until the user
    // takes over the tree.
    connect(FNamespace, &ShellNamespace::foldersLoaded, this,
            &DocumentBrowser::keepOpenedNodeInView);
    connect(treeModel, &QAbstractItemModel::rowsInserted, this,
            &DocumentBrowser::keepOpenedNodeInView);
    connect(treeModel, &QAbstractItemModel::layoutChanged, this,
            &DocumentBrowser::keepOpenedNodeInView);
    // The tree, its viewport and its scroll bar are all filtered, so a click, wheel turn or key on
    // any of them ends the automatic scrolling. A viewport resize schedules a scroll.
    ShellTreeView1->installEventFilter(this);
    ShellTreeView1->viewport()->installEventFilter(this);
    ShellTreeView1->verticalScrollBar()->installEventFilter(this);

    connect(FLister, &FolderLister::documentFound, FListModel, &DocumentListModel::insertEntry);
    // The path sent with finished is ignored; only whether the folder could be read matters.
    connect(FLister, &FolderLister::finished, this,
            [this](const QString &, bool readable) { onListingFinished(readable); });

    connect(ShellListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DocumentBrowser::ShellListView1Change);
    connect(FListModel, &QAbstractItemModel::dataChanged, this,
            &DocumentBrowser::ShellListView1Change);
    // A new listing takes the selection away without a selection signal.
    connect(FListModel, &QAbstractItemModel::modelReset, this,
            &DocumentBrowser::ShellListView1Change);
    connect(FListModel, &QAbstractItemModel::rowsRemoved, this,
            &DocumentBrowser::ShellListView1Change);
    connect(ShellListView1, &DocumentListView::pressed, this,
            &DocumentBrowser::ShellListView1MouseDown);
    connect(ShellListView1, &DocumentListView::clicked, this,
            &DocumentBrowser::ShellListView1Click);
    connect(ShellListView1, &DocumentListView::entryDoubleClicked, this,
            [this](const QModelIndex &index) { openEntry(index.row()); });
    connect(ShellListView1, &DocumentListView::contextMenuRequested, this,
            &DocumentBrowser::showListContextMenu);
    // Every inner view of the list gets the filter, so the keys handled in eventFilter work in
    // whichever one has focus.
    for (QAbstractItemView *view : ShellListView1->views())
        view->installEventFilter(this);
}

// Taken down so that nothing reaches this half-destroyed widget: the lister
// first (it cancels and waits for its workers, which never touch the
// models), then every connection into this widget, then the views before the
// models they show.
DocumentBrowser::~DocumentBrowser()
{
    // Deleted and nulled first, so isListing returns false for the rest of the teardown.
    delete FLister;
    FLister = nullptr;
    for (QObject *source :
         {static_cast<QObject *>(FNamespace), static_cast<QObject *>(FNamespace->model()),
          static_cast<QObject *>(FListModel),
          static_cast<QObject *>(ShellTreeView1->selectionModel()),
          static_cast<QObject *>(ShellListView1->selectionModel()),
          static_cast<QObject *>(ShellTreeView1), static_cast<QObject *>(ShellListView1)})
        source->disconnect(this);
    // A view being destroyed still sends events (focus, hide) through the filter, which would
    // then call into a half-destroyed view.
    for (QObject *watched : {static_cast<QObject *>(ShellTreeView1),
                             static_cast<QObject *>(ShellTreeView1->viewport()),
                             static_cast<QObject *>(ShellTreeView1->verticalScrollBar())})
        watched->removeEventFilter(this);
    for (QAbstractItemView *view : ShellListView1->views())
        view->removeEventFilter(this);
    delete Splitter1;
}

void DocumentBrowser::createMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each style action calls a handler that switches the list view to one display style.
    const auto addStyle = [this](const char *name, const QString &caption,
                                 void (DocumentBrowser::*handler)()) {
        QAction *action = PopupMenu1->addAction(caption, this, handler);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    Largeicons1 = addStyle("Largeicons1", tr("Large icons"), &DocumentBrowser::Largeicons1Click);
    Smallicons1 = addStyle("Smallicons1", tr("Small icons"), &DocumentBrowser::Smallicons1Click);
    List1 = addStyle("List1", tr("List"), &DocumentBrowser::List1Click);
    Details1 = addStyle("Details1", tr("Details"), &DocumentBrowser::Details1Click);

    FEntryMenu = new QMenu(this);
    FEntryMenu->setObjectName(QStringLiteral("EntryMenu"));
    FEntryMenu
        ->addAction(tr("Open"), this,
                    [this] {
                        // Opens the selected rows in model order.
                        for (int row = 0; row < FListModel->rowCount(); ++row) {
                            if (ShellListView1->selectionModel()->isRowSelected(row))
                                openEntry(row);
                        }
                    })
        ->setObjectName(QStringLiteral("EntryOpen"));
    FEntryMenu
        ->addAction(tr("Rename"), this, [this] { ShellListView1->editName(focusedSelectedRow()); })
        ->setObjectName(QStringLiteral("EntryRename"));
    FEntryMenu->addAction(tr("Move to Trash"), this, &DocumentBrowser::moveSelectionToTrash)
        ->setObjectName(QStringLiteral("EntryTrash"));
    FEntryMenu->addSeparator();
    FEntryMenu->addAction(tr("Properties"), this, &DocumentBrowser::showEntryProperties)
        ->setObjectName(QStringLiteral("EntryProperties"));

    FFolderMenu = new QMenu(this);
    FFolderMenu->setObjectName(QStringLiteral("FolderMenu"));
    FFolderMenu
        ->addAction(tr("Open"), this,
                    [this] {
                        // treePath is empty when no tree node is selected, and then both folder
                        // actions do nothing.
                        const QString dir = treePath();
                        if (!dir.isEmpty())
                            openWithItsProgram(dir);
                    })
        ->setObjectName(QStringLiteral("FolderOpen"));
    FFolderMenu
        ->addAction(tr("Properties"), this,
                    [this] {
                        const QString dir = treePath();
                        if (!dir.isEmpty())
                            (new PropertiesDialog(dir, this))->show();
                    })
        ->setObjectName(QStringLiteral("FolderProperties"));
}

void DocumentBrowser::setDocumentTest(DocumentTest test)
{
    FDocumentTest = std::move(test);
    // The lambda captures copies of the test and the folder pointer, so the lister's workers never
    // read this widget's members. The shared_ptr copy keeps an owned folder alive while a worker
    // still uses it, and each later setter builds a new lambda.
    FLister->setDocumentTest([test = FDocumentTest, folder = FFolder](
                                 const QString &path, const std::atomic<bool> *cancel) {
        bool CanAdd = true;
        // Every path the lister finds is checked here as a non-folder entry with its other fields
        // left empty.
        ShellListView1AddFolder(DocumentEntry{path, false, 0, {}, {}}, CanAdd, test, cancel,
                                *folder);
        return CanAdd;
    });
}

void DocumentBrowser::setDocumentFolder(std::shared_ptr<const DocumentFolder> folder)
{
    FFolder = std::move(folder);
    FLister->setDocumentFolder(FFolder);
    // The current test captured the old folder, so it is rebuilt around the new one.
    setDocumentTest(FDocumentTest);
}

void DocumentBrowser::setMessageReporter(MessageReporter reporter)
{
    FReportMessage = std::move(reporter);
}

void DocumentBrowser::ShellListView1AddFolder(const DocumentEntry &AFolder, bool &CanAdd,
                                              const DocumentTest &test,
                                              const std::atomic<bool> *cancel,
                                              const DocumentFolder &folder)
{
    // Rejected unless one of the branches below accepts it.
    CanAdd = false;
    if (AFolder.isFolder) {
        // A container browsed like a folder is listed when it has an extension
        // other than ".zip". Plain folders never reach the list.
        const QStringView extension = folder.extension(AFolder.path);
        // The extension includes its dot. For example, "pack.abc" browsed as a folder gives ".abc"
        // and is listed, while "pack.zip" or a name without an extension is not.
        CanAdd = !extension.isEmpty() && extension != u".zip";
        return;
    }
    // The name check runs before the test, so the test only sees names that pass it. An empty test
    // rejects every file. The cancel flag is passed on so the test can stop early when the listing
    // is cancelled.
    CanAdd = IsListedDocumentName(AFolder.path, folder) && test && test(AFolder.path, cancel);
}

void DocumentBrowser::setLastDirectory(const QString &dir)
{
    // The fallbacks work in order: an empty path goes to the home folder with no message; a path
    // the namespace cannot open shows a message and goes home; if the home folder is not in the
    // tree either, the filesystem root is used.
    QString target = dir;
    if (dir.isEmpty()) {
        target = QDir::homePath();
    } else if (!FNamespace->canOpen(dir)) {
        if (FReportMessage)
            FReportMessage(this, tr("Error setting path: \"%1\"").arg(dir));
        target = QDir::homePath();
    }
    if (!selectTreePath(target))
        selectTreePath(QDir::rootPath());
}

bool DocumentBrowser::selectTreePath(const QString &path)
{
    const QModelIndex index = FNamespace->folderIndex(path);
    if (!index.isValid())
        return false;
    selectTreeNode(index);
    return true;
}

void DocumentBrowser::selectTreeNode(const QModelIndex &index)
{
    // Expands every ancestor so the node can be seen; the node itself stays collapsed.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        ShellTreeView1->expand(up);
    // Remembered so that later loads that shift the rows keep this node in view.
    FPendingScrollPath = FNamespace->pathOf(index);
    ShellTreeView1->setCurrentIndex(index);
    ShellTreeView1->scrollTo(index);
}

void DocumentBrowser::keepOpenedNodeInView()
{
    // No path means nobody is being followed, and the signals that call this do nothing.
    if (FPendingScrollPath.isEmpty())
        return;
    const QModelIndex current = ShellTreeView1->currentIndex();
    // Once the current node is no longer the one opened, following stops for good, until the next
    // selectTreeNode.
    if (!current.isValid() || FNamespace->pathOf(current) != FPendingScrollPath) {
        FPendingScrollPath.clear();
        return;
    }
    ShellTreeView1->scrollTo(current);
}

QString DocumentBrowser::treePath() const
{
    const QModelIndexList selected = ShellTreeView1->selectionModel()->selectedIndexes();
    // The tree allows one selection, so this is that node's path, or an empty string when nothing
    // is selected.
    return selected.isEmpty() ? QString() : FNamespace->pathOf(selected.first());
}

void DocumentBrowser::onTreeSelectionChanged()
{
    // The list is emptied, selection and all, before the recount, so Next
    // hides and SelectedFiles never returns a file of the previous folder.
    listFolder(treePath());
    ShellTreeView1Change();
}

void DocumentBrowser::listFolder(const QString &dir)
{
    // Kept so relist can repeat the same listing.
    FListedFolder = dir;
    FListModel->clear();
    // An empty folder cancels any listing still running and takes the wait cursor away, leaving
    // the list empty.
    if (dir.isEmpty()) {
        FLister->cancel();
        ShellListView1->unsetCursor();
        return;
    }
    FLister->start(dir);
    // The wait cursor stays until onListingFinished removes it.
    ShellListView1->setCursor(Qt::WaitCursor);
}

void DocumentBrowser::relist()
{
    listFolder(FListedFolder);
}

bool DocumentBrowser::isListing() const
{
    return FLister && FLister->isBusy();
}

void DocumentBrowser::onListingFinished(bool readable)
{
    // The documents are in the list already, each since its test ended.
    if (!readable)
        FListModel->clear();
    ShellListView1->unsetCursor();
    emit listingFinished();
}

void DocumentBrowser::setButtons(bool showNext)
{
    // Emits only on a change: many selection changes that all leave files selected produce a
    // single signal.
    if (showNext == FWizardShowsNext)
        return;
    FWizardShowsNext = showNext;
    emit selectionButtonsChanged(showNext);
}

int DocumentBrowser::GetNoOfSelectedFiles() const
{
    int count = 0;
    // Counts folder entries too, while SelectedFiles skips them.
    for (int row = 0; row < FListModel->rowCount(); ++row) {
        if (ShellListView1->selectionModel()->isRowSelected(row))
            ++count;
    }
    return count;
}

QStringList DocumentBrowser::SelectedFiles() const
{
    QStringList files;
    for (int row = 0; row < FListModel->rowCount(); ++row) {
        const DocumentEntry &e = FListModel->entry(row);
        if (!e.isFolder && ShellListView1->selectionModel()->isRowSelected(row))
            files.append(QDir::toNativeSeparators(e.path));
    }
    return files;
}

void DocumentBrowser::ShellTreeView1Change()
{
    // The folder as the platform writes it ("C:\Users\..." on Windows), as it is stored.
    FLastDirectory = QDir::toNativeSeparators(treePath());
    emit lastDirectoryChanged(FLastDirectory);
    // The list has just been cleared for the new folder, so this recount hides Next.
    ShellListView1Click();
}

// The selection or an entry changed, for whatever reason (keys, a new listing after a file
// went to the trash or was renamed away): Next follows the selection both ways, so it never
// leads to an empty confirmation page.
void DocumentBrowser::ShellListView1Change()
{
    setButtons(GetNoOfSelectedFiles() > 0);
}

void DocumentBrowser::ShellListView1Click()
{
    setButtons(GetNoOfSelectedFiles() > 0);
}

void DocumentBrowser::ShellListView1MouseDown(Qt::MouseButton Button)
{
    // Any mouse button triggers the recount, not just the left one.
    Q_UNUSED(Button);
    ShellListView1Click();
}

void DocumentBrowser::Largeicons1Click()
{
    ShellListView1->setViewStyle(DocumentListView::ViewStyle::LargeIcons);
}

void DocumentBrowser::Smallicons1Click()
{
    ShellListView1->setViewStyle(DocumentListView::ViewStyle::SmallIcons);
}

void DocumentBrowser::List1Click()
{
    ShellListView1->setViewStyle(DocumentListView::ViewStyle::List);
}

void DocumentBrowser::Details1Click()
{
    ShellListView1->setViewStyle(DocumentListView::ViewStyle::Details);
}

int DocumentBrowser::focusedSelectedRow() const
{
    const QItemSelectionModel *selection = ShellListView1->selectionModel();
    // Prefers the focused row if it is selected, then the first selected row; gives -1 when
    // nothing is selected.
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row()))
        return current.row();
    for (int row = 0; row < FListModel->rowCount(); ++row) {
        if (selection->isRowSelected(row))
            return row;
    }
    return -1;
}

void DocumentBrowser::openEntry(int row)
{
    // Rows out of range, such as -1 from an invalid index, do nothing.
    if (row < 0 || row >= FListModel->rowCount())
        return;
    const DocumentEntry &e = FListModel->entry(row);
    // A folder entry moves the tree to it instead of opening it in another program.
    if (e.isFolder)
        selectTreePath(e.path);
    else
        openWithItsProgram(e.path);
}

void DocumentBrowser::openWithItsProgram(const QString &path)
{
    FDesktop.openPath(path, window()->winId());
}

void DocumentBrowser::showEntryProperties()
{
    const int row = focusedSelectedRow();
    if (row < 0)
        return;
    const QString path = FListModel->entry(row).path;
    // Falls back to the program's own dialog when the namespace shows none. The dialog is parented
    // to the browser.
    if (!FNamespace->showProperties(this, {path}))
        (new PropertiesDialog(path, this))->show();
}

QStringList DocumentBrowser::selectedPaths() const
{
    QStringList paths;
    for (int row = 0; row < FListModel->rowCount(); ++row) {
        if (ShellListView1->selectionModel()->isRowSelected(row))
            paths.append(FListModel->entry(row).path);
    }
    return paths;
}

void DocumentBrowser::moveSelectionToTrash()
{
    // Full paths of every selected row, folder entries included.
    const QStringList selected = selectedPaths();
    if (selected.isEmpty())
        return;
    for (const QString &path : selected) {
        // The trash is Qt's, which would move another file, or none: such a file stays.
        if (QtReachesDocumentPath(path))
            QFile::moveToTrash(path);
    }
    // Rebuilds the listing so that files sent to the trash disappear from it.
    relist();
}

void DocumentBrowser::goToParentFolder()
{
    const QModelIndexList selected = ShellTreeView1->selectionModel()->selectedIndexes();
    // Works only when the selected node has a parent; at the root, Backspace does nothing.
    if (!selected.isEmpty() && selected.first().parent().isValid())
        selectTreeNode(selected.first().parent());
}

void DocumentBrowser::showListContextMenu(const QPoint &globalPos)
{
    // With nothing selected, the menu offers only the view styles.
    if (GetNoOfSelectedFiles() == 0) {
        PopupMenu1->popup(globalPos);
        return;
    }
    switch (FNamespace->showContextMenu(this, selectedPaths(), globalPos)) {
    case ShellNamespace::MenuResult::NoMenu:
        FEntryMenu->popup(globalPos);
        break;
    case ShellNamespace::MenuResult::CommandRun:
        // A delete or paste changes the folder, which is not watched.
        relist();
        break;
    case ShellNamespace::MenuResult::Rename:
        ShellListView1->editName(focusedSelectedRow());
        break;
    case ShellNamespace::MenuResult::Closed:
        break;
    }
}

void DocumentBrowser::showTreeContextMenu(const QPoint &pos)
{
    // A right-click on empty tree space shows no menu.
    const QModelIndex index = ShellTreeView1->indexAt(pos);
    if (!index.isValid())
        return;
    // The node under the pointer becomes current first, so the menu applies to it even if another
    // node was selected.
    ShellTreeView1->setCurrentIndex(index);
    const QPoint globalPos = ShellTreeView1->viewport()->mapToGlobal(pos);
    const ShellNamespace::MenuResult result =
        FNamespace->showContextMenu(this, {FNamespace->pathOf(index)}, globalPos);
    if (result == ShellNamespace::MenuResult::NoMenu)
        FFolderMenu->popup(globalPos);
    else if (result == ShellNamespace::MenuResult::CommandRun)
        relist();
}

bool DocumentBrowser::eventFilter(QObject *watched, QEvent *event)
{
    const bool onTree = watched == ShellTreeView1 || watched == ShellTreeView1->viewport() ||
                        watched == ShellTreeView1->verticalScrollBar();
    // A press, wheel turn or key on the tree means the user has taken over, so the opened node is
    // no longer followed.
    if (onTree && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel ||
                   event->type() == QEvent::KeyPress))
        FPendingScrollPath.clear();
    // Opened before the page was shown or laid out: scroll once the view has its size.
    if (watched == ShellTreeView1->viewport() && event->type() == QEvent::Resize &&
        !FPendingScrollPath.isEmpty())
        QTimer::singleShot(0, this, &DocumentBrowser::keepOpenedNodeInView);
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);

    // On the tree itself only F5 is handled; every other key goes on to the tree.
    if (watched == ShellTreeView1) {
        if (key->key() == Qt::Key_F5) {
            relist();
            return true;
        }
        return false;
    }

    auto *view = qobject_cast<QAbstractItemView *>(watched);
    // The tree's viewport and scroll bar are not item views, so their keys stop here unhandled.
    if (!view)
        return false;
    // A key the rename editor passed on: Enter has committed the name and
    // must not go on to press Next or open the file.
    if (ShellListView1->isEditing())
        return isEnterKey(key->key());

    // The keypad flag is removed so keypad Enter counts the same as Return.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (isEnterKey(key->key()) && mods == Qt::AltModifier) {
        showEntryProperties();
        return true;
    }
    if (isEnterKey(key->key()) && mods == Qt::NoModifier) {
        // While Next shows, Enter is Next's: the view passes it on to the window.
        if (FWizardShowsNext)
            return false;
        // Opens the focused row: a folder moves the tree, a file opens in its program.
        openEntry(view->currentIndex().row());
        return true;
    }
    // Backspace goes to the parent folder in the tree.
    if (key->key() == Qt::Key_Backspace && mods == Qt::NoModifier) {
        goToParentFolder();
        return true;
    }
    if (key->key() == Qt::Key_F5 && mods == Qt::NoModifier) {
        relist();
        return true;
    }
    return false;
}
