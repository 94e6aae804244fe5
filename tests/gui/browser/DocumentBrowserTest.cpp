// The browser as the selection page uses it: the buttons that follow the
// selection, the selected files, view styles, the last folder and the gestures.
#include "BrowserFixture.h"

#include "ui/browser/PropertiesDialog.h"
#include "ui/browser/ShellNamespace.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QTextDocument>
#include <QTimer>

namespace {

// A browser opened on docs (a.pdf, b.pdf, c.pdf), with a second folder other holding z.pdf;
// buttons records each showNext value from selectionButtonsChanged and is cleared after setup, so
// a test sees only the changes it causes.
class SelectionFixture : public BrowserFixture
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        docs = makeDir(QStringLiteral("docs"));
        other = makeDir(QStringLiteral("other"));
        for (const char *name : {"a.pdf", "b.pdf", "c.pdf"})
            writeFile(docs + u'/' + QString::fromLatin1(name), markedPdfBytes());
        writeFile(other + u"/z.pdf"_qs, markedPdfBytes());
        createBrowser();
        // The browser is the context object, so the connection ends when createBrowser or TearDown
        // destroys it.
        QObject::connect(browser.get(), &DocumentBrowser::selectionButtonsChanged, browser.get(),
                         [this](bool showNext) { buttons.append(showNext); });
        openAndWait(docs);
        ASSERT_EQ(browser->listModel()->rowCount(), 3);
        buttons.clear();
    }

    // Runs the reparenting before BrowserFixture::TearDown deletes the browser through its
    // unique_ptr.
    void TearDown() override
    {
        // The fixture owns the browser: take it back before the window goes.
        if (window)
            browser->setParent(nullptr);
        BrowserFixture::TearDown();
    }

    // False both when the last emission was false and when nothing has been emitted since the last
    // clear.
    bool nextShown() const { return !buttons.isEmpty() && buttons.last(); }

    // Puts the browser in a window that counts the Enter keys reaching it, as
    // the wizard's window would take them for Next.
    void placeInWindow()
    {
        // Key events the view does not accept travel up to the parent window, where enterCounter
        // sees them.
        window = std::make_unique<QWidget>();
        browser->setParent(window.get());
        window->installEventFilter(&enterCounter);
        window->resize(800, 500);
        window->show();
    }

    // Counts only Qt::Key_Return presses and returns false, so the event still goes on to the
    // window.
    struct EnterCounter : QObject
    {
        int &count;
        explicit EnterCounter(int &c)
            : count(c)
        {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return)
                ++count;
            return false;
        }
    };
    // Declared before enterCounter, so it is initialised before enterCounter binds a reference to
    // it.
    int enterKeysAtWindow = 0;
    EnterCounter enterCounter{enterKeysAtWindow};
    // Stays null unless placeInWindow runs; declared after enterCounter, so the window is
    // destroyed before the filter it uses.
    std::unique_ptr<QWidget> window;

    QString docs;
    QString other;
    QList<bool> buttons;
};

TEST_F(SelectionFixture, SelectingADocumentShowsNextAndChangingFolderHidesIt)
{
    // Row 1 is b.pdf.
    clickRow(1);
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(browser->GetNoOfSelectedFiles(), 1);
    // With the system's separators (on Windows C:\docs\b.pdf), as the user reads them later.
    EXPECT_EQ(browser->SelectedFiles(), QStringList{QDir::toNativeSeparators(docs + u"/b.pdf"_qs)});

    // At the moment the tree's change is announced, the old folder's list and
    // selection are already gone.
    int rowsSeen = -1;
    // The non-empty and negative starting values show whether the slot ran at all.
    QStringList filesSeen{u"unset"_qs};
    QObject::connect(browser.get(), &DocumentBrowser::lastDirectoryChanged, browser.get(), [&] {
        rowsSeen = browser->listModel()->rowCount();
        filesSeen = browser->SelectedFiles();
    });
    // Drops the emission from the click, so only what the folder change emits is compared.
    buttons.clear();
    browser->setLastDirectory(other);
    EXPECT_EQ(rowsSeen, 0);
    EXPECT_TRUE(filesSeen.isEmpty());
    // Exactly one emission, hiding Next.
    EXPECT_EQ(buttons, QList<bool>{false});
    EXPECT_EQ(browser->lastDirectory(), QDir::toNativeSeparators(other));
}

TEST_F(SelectionFixture, ClickOnEmptySpaceHidesNext)
{
    clickRow(0);
    ASSERT_TRUE(nextShown());
    clickEmptySpace();
    EXPECT_EQ(browser->GetNoOfSelectedFiles(), 0);
    EXPECT_FALSE(nextShown());
}

// Inside the pressed signal the count is already 1, so the press has made its selection before
// pressed fires.
TEST_F(SelectionFixture, MouseDownCountsTheSelectionThePressMade)
{
    QList<int> countsAtPress;
    QObject::connect(browser->listView(), &DocumentListView::pressed, browser.get(),
                     [&] { countsAtPress.append(browser->GetNoOfSelectedFiles()); });
    const QRect rect = view()->visualRect(browser->listModel()->index(2, 0));
    QTest::mousePress(view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(countsAtPress, QList<int>{1});
    EXPECT_TRUE(nextShown());
    // Completes the click so no press is left pending in the view.
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

TEST_F(SelectionFixture, KeyboardDeselectHidesNextAtOnce)
{
    clickRow(0);
    ASSERT_TRUE(nextShown());
    view()->setFocus();
    // Ctrl+Space toggles the current row: this press deselects it and the next one selects it
    // again.
    QTest::keyClick(view(), Qt::Key_Space, Qt::ControlModifier);
    ASSERT_EQ(browser->GetNoOfSelectedFiles(), 0);
    EXPECT_FALSE(nextShown());
    QTest::keyClick(view(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(nextShown());
}

// Whatever takes the selected documents out of the list takes Next with them, so Next never
// leads to an empty confirmation page.
TEST_F(SelectionFixture, NextGoesWithTheSelectedDocumentsWhateverRemovesThem)
{
    // Three ways b.pdf can leave the list while selected, each run on a freshly restored folder.
    const struct
    {
        const char *how;
        std::function<void(DocumentBrowser &, const QString &docs)> remove;
    } ways[] = {
        {"trash", [](DocumentBrowser &b, const QString &) { b.moveSelectionToTrash(); }},
        {"renamed away, then F5",
         [](DocumentBrowser &b, const QString &docs) {
             // Renamed to .txt, b is expected to drop out of the listing rather than show as a new
             // entry.
             ASSERT_TRUE(QFile::rename(docs + u"/b.pdf"_qs, docs + u"/b.txt"_qs));
             b.relist();
         }},
        {"deleted, then F5",
         [](DocumentBrowser &b, const QString &docs) {
             ASSERT_TRUE(QFile::remove(docs + u"/b.pdf"_qs));
             b.relist();
         }},
    };
    // Each pass writes b.pdf again, removes any b.txt left by the previous pass and relists, so
    // every way starts from the same three files.
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        writeFile(docs + u"/b.pdf"_qs, markedPdfBytes());
        QFile::remove(docs + u"/b.txt"_qs);
        browser->relist();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
        ASSERT_EQ(listedNames(), (QStringList{u"a.pdf"_qs, u"b.pdf"_qs, u"c.pdf"_qs}));
        clickRow(1);
        ASSERT_TRUE(nextShown());
        // Next must go at once, while the new listing may still be running, not only after it
        // ends.
        way.remove(*browser, docs);
        EXPECT_FALSE(nextShown());
        ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
        EXPECT_EQ(listedNames(), (QStringList{u"a.pdf"_qs, u"c.pdf"_qs}));
        EXPECT_EQ(browser->GetNoOfSelectedFiles(), 0);
        EXPECT_FALSE(nextShown());
    }
}

TEST_F(SelectionFixture, SelectedFilesFollowDisplayOrderNotClickOrder)
{
    // Clicking c.pdf first and a.pdf second, yet the list below has a.pdf first.
    clickRow(2);
    clickRow(0, Qt::ControlModifier);
    EXPECT_EQ(browser->GetNoOfSelectedFiles(), 2);
    EXPECT_EQ(browser->SelectedFiles(),
              (QStringList{QDir::toNativeSeparators(docs + u"/a.pdf"_qs),
                           QDir::toNativeSeparators(docs + u"/c.pdf"_qs)}));
}

// The entries are set straight on the model; only box.cab has its second field set to true.
TEST_F(SelectionFixture, FolderTypeEntriesCountButAreNotSelectedFiles)
{
    // The file system offers no containers browsed like folders; put one in directly.
    browser->listModel()->setEntries({
        DocumentEntry{docs + u"/a.pdf"_qs, false, 1, {}, {}},
        DocumentEntry{docs + u"/box.cab"_qs, true, 0, {}, {}},
        DocumentEntry{docs + u"/c.pdf"_qs, false, 1, {}, {}},
    });
    // The entry counts as a selection and shows Next, but gives no path in SelectedFiles.
    clickRow(1);
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(browser->GetNoOfSelectedFiles(), 1);
    EXPECT_TRUE(browser->SelectedFiles().isEmpty());

    view()->setFocus();
    // Ctrl+A selects all three rows; SelectedFiles still holds only the two PDFs, in row order.
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(browser->GetNoOfSelectedFiles(), 3);
    EXPECT_EQ(browser->SelectedFiles(),
              (QStringList{QDir::toNativeSeparators(docs + u"/a.pdf"_qs),
                           QDir::toNativeSeparators(docs + u"/c.pdf"_qs)}));
}

TEST_F(SelectionFixture, ViewStylesKeepEntriesAndSelection)
{
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    const QStringList selected = browser->SelectedFiles();
    ASSERT_EQ(selected.size(), 2);

    // Each view style as its menu offers it: the action's object name, its caption, the style set,
    // and the icon view's mode and flow.
    const struct
    {
        const char *action;
        const char *caption;
        DocumentListView::ViewStyle style;
        QListView::ViewMode mode;
        QListView::Flow flow;
    } styles[] = {
        {"Details1", "Details", DocumentListView::ViewStyle::Details, QListView::ListMode,
         QListView::TopToBottom},
        {"Largeicons1", "Large icons", DocumentListView::ViewStyle::LargeIcons, QListView::IconMode,
         QListView::LeftToRight},
        {"Smallicons1", "Small icons", DocumentListView::ViewStyle::SmallIcons, QListView::ListMode,
         QListView::LeftToRight},
        {"List1", "List", DocumentListView::ViewStyle::List, QListView::ListMode,
         QListView::TopToBottom},
    };
    auto *menu = browser->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    ASSERT_NE(menu, nullptr);
    // The view menu holds exactly these four actions.
    ASSERT_EQ(menu->actions().size(), 4);
    for (const auto &s : styles) {
        QAction *action = nullptr;
        // Found by object name; with several matches the last one wins.
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String(s.action))
                action = a;
        ASSERT_NE(action, nullptr) << s.action;
        EXPECT_EQ(action->text(), QString::fromLatin1(s.caption));
        action->trigger();
        EXPECT_EQ(browser->listView()->viewStyle(), s.style) << s.action;
        EXPECT_TRUE(view()->isVisible()) << s.action;
        // Details uses its own view, so mode and flow are checked only for the styles shown in the
        // icon view.
        if (s.style != DocumentListView::ViewStyle::Details) {
            EXPECT_EQ(browser->listView()->iconView()->viewMode(), s.mode) << s.action;
            EXPECT_EQ(browser->listView()->iconView()->flow(), s.flow) << s.action;
        }
        EXPECT_EQ(browser->listModel()->rowCount(), 3) << s.action;
        // Switching styles keeps both the entries and the two selected files.
        EXPECT_EQ(browser->SelectedFiles(), selected) << s.action;
    }
}

TEST_F(SelectionFixture, DetailsShowsNameSizeTypeAndDateColumns)
{
    // Details1Click switches to the details view, which then becomes the active view.
    browser->Details1Click();
    auto *details = browser->listView()->detailsView();
    ASSERT_EQ(details, view());
    QStringList headers;
    for (int c = 0; c < details->model()->columnCount(); ++c)
        headers.append(details->model()->headerData(c, Qt::Horizontal).toString());
    EXPECT_EQ(headers, (QStringList{u"Name"_qs, u"Size"_qs, u"Type"_qs, u"Date modified"_qs}));
    const QAbstractItemModel *m = details->model();
    EXPECT_EQ(m->index(0, 0).data().toString(), u"a.pdf"_qs);
    EXPECT_FALSE(m->index(0, 1).data().toString().isEmpty());
    // The type text depends on the locale, so it is compared with the MIME database's comment
    // rather than a fixed word.
    EXPECT_EQ(m->index(0, 2).data().toString(),
              QMimeDatabase().mimeTypeForName(u"application/pdf"_qs).comment());
    EXPECT_FALSE(m->index(0, 3).data().toString().isEmpty());

    // A click in the details view reaches the same handlers.
    clickRow(1);
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(browser->SelectedFiles(), QStringList{QDir::toNativeSeparators(docs + u"/b.pdf"_qs)});
}

// Enter opens the entry only while the wizard shows no Next; with Next
// showing, the key goes on to the window untouched.
TEST_F(SelectionFixture, EnterOpensTheEntryOnlyWhileNextIsHidden)
{
    // The window must exist first so that enterCounter sees the keys that reach it.
    placeInWindow();
    clickRow(1);
    // The click alone has made the browser report Next as shown.
    ASSERT_TRUE(browser->wizardShowsNext());
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_TRUE(desktop.openedPaths.isEmpty());
    // The view did not take the key: it reached the window once and opened nothing.
    EXPECT_EQ(enterKeysAtWindow, 1);

    // With Next hidden, the same key opens the file and stays in the browser, so the count below
    // stays at 1.
    browser->setWizardShowsNext(false);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(desktop.openedPaths, QStringList{docs + u"/b.pdf"_qs});
    // A path of its own, not a link, owned by the window the browser sits in.
    EXPECT_TRUE(desktop.openedLinks.isEmpty());
    // The owner is the window's id, since the browser is now a child of that window.
    EXPECT_EQ(desktop.pathOwners, QList<WId>{window->winId()});
    EXPECT_EQ(enterKeysAtWindow, 1);
}

TEST_F(SelectionFixture, DoubleClickOpensTheFileWithItsProgram)
{
    // Row 2 is c.pdf.
    const QRect rect = view()->visualRect(browser->listModel()->index(2, 0));
    // The events a real double-click delivers: press, release, double-click, release.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseRelease(view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(desktop.openedPaths, QStringList{docs + u"/c.pdf"_qs});
    EXPECT_TRUE(desktop.openedLinks.isEmpty());
    // Without placeInWindow the browser is its own top-level window, so it owns the opened path.
    EXPECT_EQ(desktop.pathOwners, QList<WId>{browser->winId()});
}

// The Enter that commits a new name neither opens the file nor presses Next.
TEST_F(SelectionFixture, RenameInPlaceRenamesTheFileAndKeepsItsEnter)
{
    placeInWindow();
    // The renamed entry keeps row 0, so the second pass renames renamed1.pdf to renamed2.pdf.
    for (const bool nextShown : {true, false}) {
        const QString oldPath = browser->listModel()->entry(0).path;
        const QString newName = nextShown ? u"renamed1.pdf"_qs : u"renamed2.pdf"_qs;
        clickRow(0);
        browser->setWizardShowsNext(nextShown);
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_F2);
        auto *editor = view()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        // Selects the whole old name so the typed text replaces it completely.
        editor->selectAll();
        QTest::keyClicks(editor, newName);
        QTest::keyClick(editor, Qt::Key_Return);
        // Editing ends once the new name is committed; the checks below wait for that.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !browser->listView()->isEditing(); }, kHangLimitMs));

        EXPECT_FALSE(QFile::exists(oldPath));
        EXPECT_TRUE(QFile::exists(docs + u'/' + newName));
        EXPECT_EQ(browser->listModel()->entry(0).path, docs + u'/' + newName);
        EXPECT_EQ(browser->SelectedFiles(),
                  QStringList{QDir::toNativeSeparators(docs + u'/' + newName)});
        // Across both passes no Enter has reached the window, with Next shown or hidden.
        EXPECT_EQ(enterKeysAtWindow, 0);
        EXPECT_TRUE(desktop.openedPaths.isEmpty());
    }
}

// Each name is tried on row 0 (a.pdf); only the unchanged name is accepted, and the file stays
// where it is every time.
TEST_F(SelectionFixture, RenameRefusesNamesThatLeaveTheFolderOrReplaceAFile)
{
    ASSERT_TRUE(QDir(docs).mkdir(u"sub"_qs));
    const struct
    {
        const char *name;
        bool renamed;
    } cases[] = {
        {"", false},          {".", false},        {"..", false},   {"b.pdf", false},
        {"sub/a.pdf", false}, {"../a.pdf", false}, {"a.pdf", true}, // unchanged
    };
    DocumentListModel *model = browser->listModel();
    for (const auto &c : cases) {
        EXPECT_EQ(model->renameEntry(0, QString::fromUtf8(c.name)), c.renamed) << c.name;
        EXPECT_EQ(model->entry(0).path, docs + u"/a.pdf"_qs) << c.name;
    }
    EXPECT_TRUE(QFile::exists(docs + u"/a.pdf"_qs));
    // b.pdf keeps its original size, so the rename onto it did not replace it.
    EXPECT_EQ(QFile(docs + u"/b.pdf"_qs).size(), markedPdfBytes().size());
    // The "../a.pdf" case moved nothing up into root.
    EXPECT_FALSE(QFile::exists(root.filePath(u"a.pdf"_qs)));
    // The "sub/a.pdf" case put nothing into sub.
    EXPECT_TRUE(QDir(docs + u"/sub"_qs).isEmpty());
}

// Adds a right-click that sends the press, an explicit context-menu event and the release, plus
// lookups of menus and actions by object name.
class ContextMenuTest : public SelectionFixture
{
protected:
    void rightClickAt(const QPoint &pos)
    {
        QTest::mousePress(view()->viewport(), Qt::RightButton, Qt::NoModifier, pos);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos,
                                view()->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view()->viewport(), &event);
        QTest::mouseRelease(view()->viewport(), Qt::RightButton, Qt::NoModifier, pos);
    }
    // Returns null when no menu has that name.
    QMenu *menu(const char *name) { return browser->findChild<QMenu *>(QString::fromLatin1(name)); }
    QAction *action(const char *menuName, const char *name)
    {
        for (QAction *a : menu(menuName)->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        // No action of that name in the menu.
        return nullptr;
    }
};

TEST_F(ContextMenuTest, RightClickOnEntryShowsEntryMenuAndOnNothingTheViewMenu)
{
    // Row 1 is b.pdf; the right-click both selects it and opens the entry menu.
    rightClickAt(view()->visualRect(browser->listModel()->index(1, 0)).center());
    // sendEvent has returned while the menu is still visible, so the menu does not run a blocking
    // loop of its own.
    EXPECT_TRUE(menu("EntryMenu")->isVisible());
    EXPECT_FALSE(menu("PopupMenu1")->isVisible());
    EXPECT_EQ(browser->SelectedFiles(), QStringList{QDir::toNativeSeparators(docs + u"/b.pdf"_qs)});
    // Closed by hand before the next right-click.
    menu("EntryMenu")->hide();

    // A right-click on empty space clears the selection, hides Next and offers the view menu
    // instead.
    rightClickAt(QPoint(view()->viewport()->width() - 5, view()->viewport()->height() - 5));
    EXPECT_EQ(browser->GetNoOfSelectedFiles(), 0);
    EXPECT_TRUE(menu("PopupMenu1")->isVisible());
    EXPECT_FALSE(menu("EntryMenu")->isVisible());
    EXPECT_FALSE(nextShown());
    menu("PopupMenu1")->hide();
}

TEST_F(ContextMenuTest, MoveToTrashRemovesTheFilesAndListsTheFolderAgain)
{
    clickRow(0);
    // Selects a.pdf and c.pdf and leaves b.pdf unselected.
    clickRow(2, Qt::ControlModifier);
    QAction *trash = action("EntryMenu", "EntryTrash");
    ASSERT_NE(trash, nullptr);
    trash->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));

    EXPECT_FALSE(QFile::exists(docs + u"/a.pdf"_qs));
    EXPECT_FALSE(QFile::exists(docs + u"/c.pdf"_qs));
    EXPECT_EQ(listedNames(), QStringList{u"b.pdf"_qs});
    // The trash is the one below the fixture's home, through the XDG_DATA_HOME set in SetUp.
    EXPECT_TRUE(QFile::exists(home + u"/.local/share/Trash/files/a.pdf"_qs));
}

TEST_F(ContextMenuTest, OpenOpensEverySelectedFile)
{
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    action("EntryMenu", "EntryOpen")->trigger();
    // Each selected file is opened, in row order.
    EXPECT_EQ(desktop.openedPaths, (QStringList{docs + u"/a.pdf"_qs, docs + u"/b.pdf"_qs}));
    // Opening does not re-list: the selection stays.
    EXPECT_EQ(browser->GetNoOfSelectedFiles(), 2);
}

TEST_F(ContextMenuTest, AltEnterShowsTheEntrysProperties)
{
    clickRow(2);
    view()->setFocus();
    // Alt+Return shows properties instead of opening the entry.
    QTest::keyClick(view(), Qt::Key_Return, Qt::AltModifier);
    auto *dialog = browser->findChild<PropertiesDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->path(), docs + u"/c.pdf"_qs);
    EXPECT_EQ(dialog->valueOf(u"Name"_qs), u"c.pdf"_qs);
    // The size is shown as a locale-formatted byte count somewhere in the value.
    EXPECT_TRUE(dialog->valueOf(u"Size"_qs).contains(QLocale().toString(markedPdfBytes().size())));
    EXPECT_TRUE(desktop.openedPaths.isEmpty());
    dialog->close();
}

TEST_F(ContextMenuTest, TreeRightClickSelectsTheFolderAndOffersOpenAndProperties)
{
    QTreeView *tree = browser->treeView();
    const QModelIndex otherNode = browser->shellNamespace()->folderIndex(other);
    ASSERT_TRUE(otherNode.isValid());
    // Scrolled into view first, so its rectangle lies in the viewport.
    tree->scrollTo(otherNode);
    const QPoint pos = tree->visualRect(otherNode).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, tree->viewport()->mapToGlobal(pos));
    // The context-menu event on a tree node alone makes it the browser's folder.
    QApplication::sendEvent(tree->viewport(), &event);

    EXPECT_EQ(browser->lastDirectory(), QDir::toNativeSeparators(other));
    ASSERT_TRUE(menu("FolderMenu")->isVisible());
    action("FolderMenu", "FolderOpen")->trigger();
    // Open hands over the folder's path, not a link.
    EXPECT_EQ(desktop.openedPaths, QStringList{other});
    EXPECT_TRUE(desktop.openedLinks.isEmpty());
    action("FolderMenu", "FolderProperties")->trigger();
    auto *dialog = browser->findChild<PropertiesDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->path(), other);
    dialog->close();
}

TEST_F(SelectionFixture, BackspaceGoesToTheParentFolder)
{
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Backspace);
    // docs is directly below root, so its parent is root, both as the last folder and as the
    // listed one.
    EXPECT_EQ(browser->lastDirectory(), QDir::toNativeSeparators(QFileInfo(docs).absolutePath()));
    EXPECT_EQ(browser->listedFolder(), QDir::toNativeSeparators(QFileInfo(docs).absolutePath()));
}

// ---- the last folder ----

TEST_F(BrowserFixture, OpensAtTheLastFolderExpandedAndSelected)
{
    // Three levels deep, so several ancestors must be expanded.
    const QString dir = makeDir(QStringLiteral("a/b/c"));
    createBrowser();
    // Set up before setLastDirectory so the one emission it causes is caught.
    QSignalSpy changed(browser.get(), &DocumentBrowser::lastDirectoryChanged);
    browser->setLastDirectory(dir);

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(browser->lastDirectory(), QDir::toNativeSeparators(dir));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QDir::toNativeSeparators(dir));
    QTreeView *tree = browser->treeView();
    ShellNamespace *shell = browser->shellNamespace();
    EXPECT_EQ(shell->pathOf(tree->currentIndex()), QDir::toNativeSeparators(dir));
    // Every ancestor of the current node, up to the top, must be expanded.
    for (QModelIndex up = tree->currentIndex().parent(); up.isValid(); up = up.parent())
        EXPECT_TRUE(tree->isExpanded(up)) << shell->pathOf(up).toStdString();
    EXPECT_EQ(browser->listedFolder(), QDir::toNativeSeparators(dir));
}

// The folders above fill and sort after the node was selected; it must still
// be in view once they have.
TEST_F(BrowserFixture, OpenedFolderStaysInViewWhileTheTreeLoads)
{
    // Enough sibling folders that d100 lies far below the top of the tree.
    for (int i = 0; i < 120; ++i)
        makeDir(QStringLiteral("many/d%1").arg(i, 3, 10, QChar(u'0')));
    const QString target = makeDir(QStringLiteral("many/d100/inner"));
    // The window opens the browser before it shows the page, or after.
    for (const bool shownFirst : {true, false}) {
        // createBrowser shows the browser; the false pass hides it again before choosing the
        // folder.
        createBrowser();
        if (!shownFirst)
            browser->hide();
        browser->setLastDirectory(target);
        browser->show();
        QTreeView *tree = browser->treeView();
        QAbstractItemModel *model = tree->model();
        ShellNamespace *shell = browser->shellNamespace();
        // folderIndex gives d100, and its parent is the many folder.
        const QModelIndex many = shell->folderIndex(QFileInfo(target).absolutePath()).parent();
        // Waits until all 120 siblings are in the model.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(many) == 120; }, kHangLimitMs));
        // Gives the tree time to finish sorting and laying out after the count is reached.
        QTest::qWait(500);
        const QRect node = tree->visualRect(tree->currentIndex());
        EXPECT_EQ(shell->pathOf(tree->currentIndex()), QDir::toNativeSeparators(target));
        // The current node's rectangle must lie wholly inside the viewport.
        EXPECT_TRUE(tree->viewport()->rect().contains(node)) << shownFirst << " " << node.y();
    }
}

TEST_F(BrowserFixture, SavedFolderThatCannotBeOpenedIsReportedAndHomeOpens)
{
    // A file, not a folder, for the second case.
    const QString file = root.filePath(u"plain.txt"_qs);
    writeFile(file, "x");
    const struct
    {
        QString saved;
        bool reported;
    } cases[] = {
        {root.filePath(u"gone"_qs), true},
        {file, true},
        {u"C:\\"_qs, true}, // a text that names no folder here
        {u"relative/dir"_qs, true},
        {QString(), false}, // an empty setting opens home silently
    };
    for (const auto &c : cases) {
        messages.clear();
        // A new browser for each case, so nothing carries over between them.
        createBrowser();
        browser->setLastDirectory(c.saved);
        // The report quotes the saved text exactly as it was stored.
        if (c.reported)
            EXPECT_EQ(messages, QStringList{u"Error setting path: \"%1\""_qs.arg(c.saved)})
                << c.saved.toStdString();
        else
            EXPECT_TRUE(messages.isEmpty());
        // Every case falls back to the home folder.
        EXPECT_EQ(browser->lastDirectory(), QDir::toNativeSeparators(home))
            << c.saved.toStdString();
        // The listed folder is compared with home as stored here, without separator conversion.
        EXPECT_EQ(browser->listedFolder(), home) << c.saved.toStdString();
    }
}

TEST_F(BrowserFixture, FolderInsideAHiddenFolderStillOpens)
{
    // The tree hides hidden folders, yet a saved folder inside one still opens.
    const QString dir = makeDir(QStringLiteral(".hidden/inner"));
    writeFile(dir + u"/a.pdf"_qs, markedPdfBytes());
    createBrowser();
    openAndWait(dir);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(browser->lastDirectory(), QDir::toNativeSeparators(dir));
    EXPECT_EQ(listedNames(), QStringList{u"a.pdf"_qs});
}

TEST_F(BrowserFixture, FolderChosenInTheTreeIsWhereTheNextStartOpens)
{
    const QString first = makeDir(QStringLiteral("first"));
    const QString second = makeDir(QStringLiteral("second"));
    createBrowser();
    browser->setLastDirectory(first);
    QTreeView *tree = browser->treeView();
    const QModelIndex node = browser->shellNamespace()->folderIndex(second);
    // Scrolled first so the click lands on the node.
    tree->scrollTo(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualRect(node).center());
    // The tree click alone changed the last folder, as it would be saved for the next start.
    const QString saved = browser->lastDirectory();
    EXPECT_EQ(saved, QDir::toNativeSeparators(second));

    // Replaces the first browser, like a new start, and opens the saved folder.
    createBrowser();
    browser->setLastDirectory(saved);
    EXPECT_EQ(browser->shellNamespace()->pathOf(browser->treeView()->currentIndex()),
              QDir::toNativeSeparators(second));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BrowserFixture, TreeShowsFoldersOnlyAndNoHiddenOnes)
{
    const QString dir = makeDir(QStringLiteral("t"));
    makeDir(QStringLiteral("t/visible"));
    makeDir(QStringLiteral("t/.secret"));
    writeFile(dir + u"/file.pdf"_qs, markedPdfBytes());
    createBrowser();
    browser->setLastDirectory(dir);
    QAbstractItemModel *model = browser->treeView()->model();
    const QModelIndex node = browser->shellNamespace()->folderIndex(dir);
    // fetchMore asks the model to load the folder's children.
    model->fetchMore(node);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(node) > 0; }, kHangLimitMs));
    // Extra time for any later rows, so a hidden folder or a file would have shown up.
    QTest::qWait(200);
    QStringList children;
    for (int r = 0; r < model->rowCount(node); ++r)
        children.append(model->index(r, 0, node).data().toString());
    // Only the visible subfolder: no file, no hidden folder.
    EXPECT_EQ(children, QStringList{u"visible"_qs});
}

// A file name is text, whatever it holds: markup in it neither styles nor loads anything.
TEST_F(BrowserFixture, FileNamesFullOfMarkupAreShownAsText)
{
    const QString dir = makeDir(QStringLiteral("m"));
    // Markup, an image reference and an entity, all as plain characters of a file name.
    const QString name = u"<b>bold<img src=pic.png> &amp;.pdf"_qs;
    writeFile(dir + u'/' + name, markedPdfBytes());
    createBrowser();
    openAndWait(dir);
    ASSERT_EQ(listedNames(), QStringList{name});

    // The list and its tool tip.
    const QModelIndex index = browser->listModel()->index(0, DocumentListModel::NameColumn);
    EXPECT_EQ(index.data().toString(), name);
    const QString tip = index.data(Qt::ToolTipRole).toString();
    QTextDocument shown;
    // The tip is read the way Qt would render it, so its plain text equals the path only if any
    // markup in it was escaped.
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    EXPECT_EQ(shown.toPlainText(), dir + u'/' + name);

    // The properties.
    clickRow(0);
    // Opens the properties of the selected row.
    browser->showEntryProperties();
    auto *dialog = browser->findChild<PropertiesDialog *>();
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QLabel *>(u"Name"_qs);
    ASSERT_NE(field, nullptr);
    // The name label must show its text as plain text.
    EXPECT_EQ(field->textFormat(), Qt::PlainText);
    EXPECT_EQ(field->text(), name);
    dialog->close();
}

// The report of a saved folder that cannot be opened names the folder from the settings as
// text, in a box whose text can be copied.
TEST_F(BrowserFixture, TheSavedFolderReportShowsTheFolderAsText)
{
    // Built without createBrowser, so no message reporter is set and the real message box appears.
    browser = std::make_unique<DocumentBrowser>(desktop); // the real message box
    const QString saved = root.filePath(u"<b>gone<img src=x.png>"_qs);
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextInteractionFlags flags;
    // Fires inside the message box's modal loop, records what the box shows and closes it, which
    // lets setLastDirectory return.
    QTimer::singleShot(0, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            format = box->textFormat();
            flags = box->textInteractionFlags();
            box->close();
        }
    });
    // Blocks until the queued callback has closed the box; without a box, the captured values stay
    // at their defaults and the checks below fail.
    browser->setLastDirectory(saved);
    EXPECT_EQ(text, u"Error setting path: \"%1\""_qs.arg(saved));
    EXPECT_EQ(format, Qt::PlainText);
    // The text can be selected, and so copied, with both mouse and keyboard.
    EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByKeyboard));
}

} // namespace
