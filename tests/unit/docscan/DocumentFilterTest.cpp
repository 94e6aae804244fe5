#include "docscan/DocumentFilter.h"

#include "support/QtPrinters.h"
#include "unit/docscan/DocumentSamples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>

namespace {

TEST(DocumentFilter, ListedDocumentNames)
{
    const struct
    {
        const char *name;
        bool listed;
    } cases[] = {
        {"a.pdf", true},
        {"a.tar.pdf", true},
        {"/home/u/x.y/a.pdf", true},
        {".pdf", true},
        {"a.PDF", false},
        {"a.Pdf", false},
        {"a.pdf.zip", false},
        {"a.pdfx", false},
        {"a.pdf ", false},
        {"pdf", false},
        {"a", false},
        {"/home/u/x.pdf/a", false},
        {"/home/u/x.pdf/", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsListedDocumentName(QString::fromUtf8(c.name)), c.listed) << c.name;
}

TEST(DocumentFilter, SortForDisplayOrdersNamesAsAFileManager)
{
    QStringList paths{u"/b/file10.pdf"_qs, u"/a/file2.pdf"_qs, u"/c/File1.pdf"_qs,
                      u"/z/alpha.pdf"_qs, u"/a/Beta.pdf"_qs};
    SortForDisplay(paths);
    EXPECT_EQ(paths, (QStringList{u"/z/alpha.pdf"_qs, u"/a/Beta.pdf"_qs, u"/c/File1.pdf"_qs,
                                  u"/a/file2.pdf"_qs, u"/b/file10.pdf"_qs}));
}

// A folder's small documents are found before its large ones are read through, and each one is
// announced as its test ends, not when the whole folder is done.
TEST(DocumentFilter, SmallestFilesAreTestedFirstAndEachIsFoundAsItsTestEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        qint64 size;
    } files[] = {{"a.pdf", 30000}, {"b.pdf", 10}, {"c.pdf", 20000}, {"d.pdf", 5000}};
    for (const auto &f : files)
        writeFile(dir.filePath(QString::fromLatin1(f.name)), QByteArray(f.size, 'x'));
    const QString unmarked = dir.filePath(u"c.pdf"_qs);

    QStringList events;
    const auto test = [&](const QString &path, const std::atomic<bool> *) {
        events.append(u"test "_qs + QFileInfo(path).fileName());
        return path != unmarked;
    };
    const auto found = [&](const QString &path) {
        events.append(u"found "_qs + QFileInfo(path).fileName());
    };
    const std::optional<QStringList> listed =
        ListMarkedDocuments(dir.path(), 1, nullptr, test, found);
    EXPECT_EQ(events,
              (QStringList{u"test b.pdf"_qs, u"found b.pdf"_qs, u"test d.pdf"_qs, u"found d.pdf"_qs,
                           u"test c.pdf"_qs, u"test a.pdf"_qs, u"found a.pdf"_qs}));
    EXPECT_EQ(listed, (QStringList{dir.filePath(u"a.pdf"_qs), dir.filePath(u"b.pdf"_qs),
                                   dir.filePath(u"d.pdf"_qs)}));
}

// A found-callback that throws, on the calling thread or on a worker, fails the listing with what
// was thrown: the program goes on and the other workers stop.
TEST(DocumentFilter, AFoundCallbackThatThrowsFailsTheListing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i < 6; ++i)
        writeFile(dir.filePath(u"doc%1.pdf"_qs.arg(i)), QByteArray(100 + i, 'x'));
    const auto passes = [](const QString &, const std::atomic<bool> *) { return true; };
    const struct
    {
        const char *name;
        std::function<void()> fail;
        QString error;
    } cases[] = {
        {"runtime_error", [] { throw std::runtime_error("the list broke"); }, u"the list broke"_qs},
        {"bad_alloc", [] { throw std::bad_alloc(); }, u"std::bad_alloc"_qs},
        {"not an exception class", [] { throw 42; }, u"an exception of no known type"_qs},
    };
    for (const int jobs : {1, 4}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", " << jobs << " jobs");
            std::atomic<int> calls{0};
            const auto found = [&](const QString &) {
                // The third document found throws.
                if (++calls == 3)
                    c.fail();
            };
            QString error;
            EXPECT_EQ(ListMarkedDocuments(dir.path(), jobs, nullptr, passes, found, &error),
                      std::nullopt);
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(DocumentFilter, FolderThatCannotBeReadGivesNullopt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(u"plain.pdf"_qs);
    writeFile(file, markedPdf());
    // As root, permissions do not stop reading; a missing folder and a file stand in.
    for (const QString &folder : {dir.filePath(u"missing"_qs), file, QString()})
        EXPECT_EQ(ListMarkedDocuments(folder, 2), std::nullopt) << folder.toStdString();
    EXPECT_EQ(ListMarkedDocuments(dir.path(), 2), QStringList{file});
}

TEST(DocumentFilter, EmptyFolderGivesEmptyList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(ListMarkedDocuments(dir.path(), 8), QStringList());
}

} // namespace
