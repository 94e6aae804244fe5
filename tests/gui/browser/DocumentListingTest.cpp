// What the list shows: the filter rule, the folder it lists, and listings
// that are overtaken or cut short.
#include "BrowserFixture.h"
#include "docscan/DocumentFolder.h"

#include "docscan/DocumentIdentifiers.h"
#include "fakes/FakeDocumentFolder.h"
#include "support/Gate.h"
#include "ui/browser/FolderLister.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QScopeGuard>

#include <atomic>
#include <map>
#include <thread>

namespace {

TEST(DocumentBrowserFilter, ShellListView1AddFolderDecidesByNameKindAndMarkerTest)
{
    const struct
    {
        const char *path;
        bool isFolder;
        bool marked;
        bool listed;
    } cases[] = {
        {"/d/a.pdf", false, true, true},
        {"/d/a.pdf", false, false, false},
        {"/d/a.PDF", false, true, false},
        {"/d/a.pdf.txt", false, true, false},
        {"/d/x.pdf/readme", false, true, false},
        {"/d/noext", false, true, false},
        // Containers browsed like folders: listed with any extension but ".zip".
        {"/d/archive.cab", true, false, true},
        {"/d/archive.zip", true, false, false},
        {"/d/archive.ZIP", true, false, true},
        {"/d/plain", true, false, false},
        {"/d.x/plain", true, false, false},
    };
    for (const auto &c : cases) {
        int calls = 0;
        const DocumentTest test = [&](const QString &, const std::atomic<bool> *) {
            ++calls;
            return c.marked;
        };
        bool CanAdd = true;
        DocumentBrowser::ShellListView1AddFolder(
            DocumentEntry{QString::fromUtf8(c.path), c.isFolder, 0, {}, {}}, CanAdd, test);
        EXPECT_EQ(CanAdd, c.listed) << c.path;
        // The marker test opens the file: only a ".pdf" file may reach it.
        if (!IsListedDocumentName(QString::fromUtf8(c.path)) || c.isFolder) {
            EXPECT_EQ(calls, 0) << c.path;
        }
    }
}

// Where a name's extension starts is the folder seam's to say: with another platform's
// separators a container's extension is read from its own name only.
TEST(DocumentBrowserFilter, ContainersAreReadByTheFoldersNameRules)
{
    FakeDocumentFolder other;
    other.setSeparators(u"\\/:"_qs);
    const struct
    {
        const char *path;
        bool listedByOther;
        bool listedByPosix;
    } cases[] = {
        {"C:\\Archives\\maps.cab", true, true},
        {"C:\\maps.cab\\inner", false, true},
        {"C:\\maps.cab\\inner.zip", false, false},
        {"D:maps", false, false},
    };
    const DocumentTest never = [](const QString &, const std::atomic<bool> *) { return false; };
    // The platform's own folders read names by the platform's rules: Windows' are the other's.
    const bool posix = QDir::separator() == u'/';
    for (const auto &c : cases) {
        const DocumentEntry entry{QString::fromUtf8(c.path), true, 0, {}, {}};
        bool CanAdd = false;
        DocumentBrowser::ShellListView1AddFolder(entry, CanAdd, never, nullptr, other);
        EXPECT_EQ(CanAdd, c.listedByOther) << c.path;
        DocumentBrowser::ShellListView1AddFolder(entry, CanAdd, never);
        EXPECT_EQ(CanAdd, posix ? c.listedByPosix : c.listedByOther) << c.path;
    }
}

// After a folder change the cancelled listing stops reading its folder and looks up no other
// file: counted through the folder seam's fake, held inside the folder's reading while the
// change happens.
TEST(FolderListerCancel, CancelledListingReadsAndLooksUpNothingMore)
{
    auto folder = std::make_shared<FakeDocumentFolder>();
    const QString large = u"/fake/large"_qs;
    const QString small = u"/fake/small"_qs;
    for (int i = 0; i < 100; ++i)
        folder->addFile(large, u"large%1.pdf"_qs.arg(i), 1000 + i);
    folder->addFile(small, u"small.pdf"_qs, 10);

    auto reached = std::make_shared<Gate>();
    auto hold = std::make_shared<Gate>();
    std::atomic<int> largeEntries{0};
    std::atomic<int> largeLookups{0};
    std::atomic<int> largeTests{0};
    folder->onEntry([&, reached, hold](int read) {
        // Only the large folder has more than one entry.
        if (read >= 1)
            ++largeEntries;
        if (read == 5) {
            reached->release();
            hold->wait();
        }
    });
    folder->onFacts([&](const QString &path) {
        if (path.startsWith(large))
            ++largeLookups;
    });

    auto lister = std::make_unique<FolderLister>();
    lister->setDocumentFolder(folder);
    lister->setDocumentTest([&](const QString &path, const std::atomic<bool> *) {
        if (path.startsWith(large))
            ++largeTests;
        return true;
    });
    QStringList found;
    QObject::connect(lister.get(), &FolderLister::documentFound,
                     [&](const DocumentEntry &entry) { found.append(entry.path); });
    bool smallDone = false;
    QObject::connect(lister.get(), &FolderLister::finished, [&](const QString &dir, bool readable) {
        smallDone = dir == small && readable;
    });

    lister->start(large);
    ASSERT_TRUE(reached->waitFor(std::chrono::milliseconds(kHangLimitMs)));
    lister->start(small);
    ASSERT_TRUE(QTest::qWaitFor([&] { return smallDone; }, kHangLimitMs));
    hold->release();
    // The lister's end waits for the large folder's worker, which goes on from the gate.
    lister.reset();

    EXPECT_EQ(found, QStringList{AbsoluteDocumentPath(small) + u"/small.pdf"_qs});
    EXPECT_EQ(largeEntries.load(), 5);
    EXPECT_EQ(largeLookups.load(), 0);
    EXPECT_EQ(largeTests.load(), 0);
}

// A folder whose reading throws (as a file system's own failure might, or memory running out).
class ThrowingDocumentFolder : public FakeDocumentFolder
{
public:
    std::optional<QStringList> listFiles(const QString &,
                                         const std::function<bool(const QString &)> &,
                                         const std::atomic<bool> *, QString *) const override
    {
        throw std::runtime_error("the folder broke");
    }
};

// A listing that throws on the lister's thread ends as a folder that could not be read, and the
// program goes on to list the next one.
TEST(FolderListerFailure, AListingThatThrowsEndsAsUnreadable)
{
    auto lister = std::make_unique<FolderLister>();
    lister->setDocumentFolder(std::make_shared<ThrowingDocumentFolder>());
    std::optional<std::pair<QString, bool>> finished;
    QObject::connect(lister.get(), &FolderLister::finished,
                     [&](const QString &dir, bool readable) { finished.emplace(dir, readable); });
    lister->start(u"/fake/any"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, kHangLimitMs));
    EXPECT_EQ(*finished, std::make_pair(u"/fake/any"_qs, false));

    auto folder = std::make_shared<FakeDocumentFolder>();
    folder->addFile(u"/fake/good"_qs, u"a.pdf"_qs, 10);
    lister->setDocumentFolder(folder);
    lister->setDocumentTest([](const QString &, const std::atomic<bool> *) { return true; });
    finished.reset();
    lister->start(u"/fake/good"_qs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.has_value(); }, kHangLimitMs));
    EXPECT_EQ(*finished, std::make_pair(u"/fake/good"_qs, true));
}

TEST_F(BrowserFixture, ListIsSortedAsAFileManagerSortsNames)
{
    const QString dir = makeDir(QStringLiteral("docs"));
    for (const char *name : {"doc10.pdf", "doc2.pdf", "Doc1.pdf", "apple.pdf"})
        writeFile(dir + u'/' + QString::fromLatin1(name), markedPdfBytes());
    createBrowser();
    openAndWait(dir);
    EXPECT_EQ(listedNames(),
              (QStringList{u"apple.pdf"_qs, u"Doc1.pdf"_qs, u"doc2.pdf"_qs, u"doc10.pdf"_qs}));
}

TEST_F(BrowserFixture, ListChangesOnlyWhenListedAgainAndIsNeverCached)
{
    const QString dir = makeDir(QStringLiteral("docs"));
    writeFile(dir + u"/a.pdf"_qs, markedPdfBytes());
    writeFile(dir + u"/b.pdf"_qs, unmarkedPdfBytes());
    createBrowser();
    openAndWait(dir);
    ASSERT_EQ(listedNames(), QStringList{u"a.pdf"_qs});

    // b.pdf gains its markers, a.pdf loses them.
    writeFile(dir + u"/b.pdf"_qs, markedPdfBytes());
    writeFile(dir + u"/a.pdf"_qs, unmarkedPdfBytes());
    QTest::qWait(300);
    EXPECT_EQ(listedNames(), QStringList{u"a.pdf"_qs});

    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
    EXPECT_EQ(listedNames(), QStringList{u"b.pdf"_qs});
}

TEST_F(BrowserFixture, WaitCursorShowsWhileListingAndTreeStaysUsable)
{
    const QString dir = makeDir(QStringLiteral("docs"));
    writeFile(dir + u"/a.pdf"_qs, markedPdfBytes());
    std::atomic<bool> release{false};
    createBrowser([&](const QString &, const std::atomic<bool> *) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return true;
    });
    browser->setLastDirectory(dir);
    QTest::qWait(50);
    EXPECT_TRUE(browser->isListing());
    EXPECT_EQ(browser->listView()->cursor().shape(), Qt::WaitCursor);
    EXPECT_NE(browser->treeView()->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(browser->treeView()->isEnabled());
    EXPECT_EQ(browser->listModel()->rowCount(), 0);

    release = true;
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
    EXPECT_NE(browser->listView()->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(listedNames(), QStringList{u"a.pdf"_qs});
}

// A slow filter on a large folder: changing folders mid-scan stops its tests
// and none of its entries ever reach the list.
TEST_F(BrowserFixture, FolderChangeMidScanCancelsAndNeverShowsStaleEntries)
{
    const QString large = makeDir(QStringLiteral("large"));
    const QString small = makeDir(QStringLiteral("small"));
    for (int i = 0; i < 300; ++i)
        writeFile(large + QStringLiteral("/large%1.pdf").arg(i), QByteArray("x"));
    writeFile(small + u"/small1.pdf"_qs, QByteArray("x"));
    writeFile(small + u"/small2.pdf"_qs, QByteArray("x"));

    std::atomic<int> largeTests{0};
    std::atomic<int> largeTestsAfterSwitch{0};
    std::atomic<bool> switched{false};
    createBrowser([&](const QString &path, const std::atomic<bool> *) {
        if (path.startsWith(large)) {
            ++largeTests;
            if (switched)
                ++largeTestsAfterSwitch;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    });

    bool staleSeen = false;
    const auto lookForStale = [&] {
        for (const DocumentEntry &e : browser->listModel()->entries())
            staleSeen = staleSeen || !e.path.startsWith(small);
    };
    QObject::connect(browser->listModel(), &QAbstractItemModel::modelReset, browser.get(),
                     lookForStale);
    QObject::connect(browser->listModel(), &QAbstractItemModel::rowsInserted, browser.get(),
                     lookForStale);

    browser->setLastDirectory(large);
    ASSERT_TRUE(QTest::qWaitFor([&] { return largeTests > 0; }, kHangLimitMs));
    switched = true;
    browser->setLastDirectory(small);
    EXPECT_EQ(browser->listModel()->rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
    // Give a late result of the large folder every chance to arrive.
    QTest::qWait(500);

    EXPECT_FALSE(staleSeen);
    EXPECT_EQ(listedNames(), (QStringList{u"small1.pdf"_qs, u"small2.pdf"_qs}));
    EXPECT_EQ(browser->listedFolder(), QDir::toNativeSeparators(small));
    // Only the tests already under way when the folder changed may finish.
    EXPECT_LE(largeTestsAfterSwitch.load(), 2 * std::max(1, QThread::idealThreadCount()));
    EXPECT_LT(largeTests.load(), 300);
}

// Files whose marker tests end only when the test says so.
class GatedTests
{
public:
    explicit GatedTests(const QStringList &names, const QStringList &marked = {})
        : FMarked(marked)
    {
        for (const QString &name : names)
            FGates.emplace(name, false);
    }
    DocumentTest test()
    {
        return [this](const QString &path, const std::atomic<bool> *) {
            const QString name = QFileInfo(path).fileName();
            while (!FGates.at(name))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return FMarked.contains(name);
        };
    }
    void release(const QString &name) { FGates.at(name) = true; }
    void releaseAll()
    {
        for (auto &gate : FGates)
            gate.second = true;
    }

private:
    const QStringList FMarked;
    std::map<QString, std::atomic<bool>> FGates;
};

TEST_F(BrowserFixture, EachDocumentShowsAsItsTestEndsInNameOrderUntilTheFolderIsDone)
{
    const QString dir = makeDir(QStringLiteral("docs"));
    // Smallest first, so the tests start in this order, not in name order.
    const QStringList names{u"c.pdf"_qs, u"a.pdf"_qs, u"b.pdf"_qs, u"d.pdf"_qs};
    for (int i = 0; i < names.size(); ++i)
        writeFile(dir + u'/' + names[i], QByteArray(100 * (i + 1), 'x'));
    GatedTests tests(names, {u"a.pdf"_qs, u"b.pdf"_qs, u"c.pdf"_qs});
    // The workers read the gates: they end before the gates go.
    const auto releaseOnExit = qScopeGuard([&] {
        tests.releaseAll();
        browser.reset();
    });
    createBrowser(tests.test());
    browser->setLastDirectory(dir);
    const auto stillListing = [this] {
        EXPECT_TRUE(browser->isListing());
        EXPECT_EQ(browser->listView()->cursor().shape(), Qt::WaitCursor);
    };

    tests.release(u"c.pdf"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return listedNames() == QStringList{u"c.pdf"_qs}; },
                                kHangLimitMs));
    stillListing();
    // A document chosen now stays chosen while others come in before it.
    clickRow(0);
    ASSERT_EQ(browser->SelectedFiles(), QStringList{QDir::toNativeSeparators(dir + u"/c.pdf"_qs)});

    tests.release(u"a.pdf"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return listedNames().size() == 2; }, kHangLimitMs));
    EXPECT_EQ(listedNames(), (QStringList{u"a.pdf"_qs, u"c.pdf"_qs}));
    stillListing();
    tests.release(u"b.pdf"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return listedNames().size() == 3; }, kHangLimitMs));
    EXPECT_EQ(listedNames(), (QStringList{u"a.pdf"_qs, u"b.pdf"_qs, u"c.pdf"_qs}));
    // d.pdf is still under test.
    stillListing();

    QSignalSpy finished(browser.get(), &DocumentBrowser::listingFinished);
    tests.release(u"d.pdf"_qs);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_NE(browser->listView()->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(listedNames(), (QStringList{u"a.pdf"_qs, u"b.pdf"_qs, u"c.pdf"_qs}));
    EXPECT_EQ(browser->SelectedFiles(), QStringList{QDir::toNativeSeparators(dir + u"/c.pdf"_qs)});
}

TEST_F(BrowserFixture, SmallDocumentShowsWhileHugeOnesAreStillUnderTest)
{
    const QString dir = makeDir(QStringLiteral("docs"));
    QStringList names;
    for (int i = 1; i <= 4; ++i) {
        names.append(QStringLiteral("a-huge%1.pdf").arg(i));
        QFile huge(dir + u'/' + names.last());
        // Sparse: costs no disk.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 30));
    }
    names.append(u"z-small.pdf"_qs);
    writeFile(dir + u"/z-small.pdf"_qs, markedPdfBytes());
    GatedTests tests(names, {u"z-small.pdf"_qs});
    tests.release(u"z-small.pdf"_qs);
    // The workers read the gates: they end before the gates go.
    const auto releaseOnExit = qScopeGuard([&] {
        tests.releaseAll();
        browser.reset();
    });
    createBrowser(tests.test());
    browser->setLastDirectory(dir);

    // Named last, but tested first: it shows while every huge file is still under test.
    ASSERT_TRUE(QTest::qWaitFor([this] { return listedNames() == QStringList{u"z-small.pdf"_qs}; },
                                kHangLimitMs));
    EXPECT_TRUE(browser->isListing());
    tests.releaseAll();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
    EXPECT_EQ(listedNames(), QStringList{u"z-small.pdf"_qs});
}

TEST_F(BrowserFixture, ClosingDuringAListingStopsItsWorkers)
{
    const QString large = makeDir(QStringLiteral("large"));
    for (int i = 0; i < 200; ++i)
        writeFile(large + QStringLiteral("/large%1.pdf").arg(i), QByteArray("x"));
    std::atomic<int> tests{0};
    createBrowser([&](const QString &, const std::atomic<bool> *) {
        ++tests;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return true;
    });
    browser->setLastDirectory(large);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tests > 0; }, kHangLimitMs));

    browser.reset();
    const int afterClose = tests;
    QTest::qWait(300);
    EXPECT_EQ(tests.load(), afterClose);
    EXPECT_LT(afterClose, 200);
}

// The marker test of one endless file: changing folder and closing both stop it inside that
// file, so cancelled readers never pile up and closing never waits for one.
TEST_F(BrowserFixture, FolderChangeAndCloseStopTheTestInsideOneFile)
{
    const QString slow = makeDir(QStringLiteral("slow"));
    const QString other = makeDir(QStringLiteral("other"));
    writeFile(slow + u"/endless.pdf"_qs, markedPdfBytes());
    writeFile(other + u"/a.pdf"_qs, markedPdfBytes());
    std::atomic<int> reading{0};
    std::atomic<int> stoppedByCancel{0};
    createBrowser([&](const QString &path, const std::atomic<bool> *cancel) {
        if (!path.startsWith(slow))
            return true;
        ++reading;
        // Reads until its listing is cancelled; the deadline only turns a hang into a failure.
        const QDeadlineTimer deadline(kHangLimitMs);
        while (!(cancel && cancel->load()) && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (cancel && cancel->load())
            ++stoppedByCancel;
        --reading;
        return true;
    });

    browser->setLastDirectory(slow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading == 1; }, kHangLimitMs));
    browser->setLastDirectory(other);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
    EXPECT_EQ(listedNames(), QStringList{u"a.pdf"_qs});
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading == 0; }, kHangLimitMs));
    EXPECT_EQ(stoppedByCancel.load(), 1);

    browser->setLastDirectory(slow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading == 1; }, kHangLimitMs));
    browser.reset();
    EXPECT_EQ(reading.load(), 0);
    EXPECT_EQ(stoppedByCancel.load(), 2);
}

} // namespace
