#include "docscan/DocumentFilter.h"

#include "SamplePdf.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray markedPdf()
{
    SamplePdfRecipe recipe;
    recipe.documentId = "D1";
    recipe.serviceId = "S1";
    return MakeSamplePdf(recipe);
}

QByteArray unmarkedPdf()
{
    SamplePdfRecipe recipe;
    recipe.fileOpenMarker = false;
    recipe.serviceId = "S1";
    return MakeSamplePdf(recipe);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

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

class MarkedDocumentsFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QByteArray marked = markedPdf();
        writeFile(path(u"marked.pdf"_qs), marked);
        writeFile(path(u"doc10.pdf"_qs), marked);
        writeFile(path(u"doc9.pdf"_qs), marked);
        writeFile(path(u"unmarked.pdf"_qs), unmarkedPdf());
        writeFile(path(u"UPPER.PDF"_qs), marked);
        writeFile(path(u"archive.zip"_qs), marked);
        writeFile(path(u"marked.pdf.txt"_qs), marked);
        writeFile(path(u".hidden.pdf"_qs), marked);
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(u"x.pdf"_qs)).constData(), 0600), 0);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(u"y.pdf"_qs));
        writeFile(path(u"y.pdf/inner.pdf"_qs), marked);
        ASSERT_TRUE(QFile::link(path(u"marked.pdf"_qs), path(u"link.pdf"_qs)));
        ASSERT_TRUE(QFile::link(path(u"x.pdf"_qs), path(u"fifolink.pdf"_qs)));
        ASSERT_TRUE(QFile::link(path(u"gone.pdf"_qs), path(u"dangling.pdf"_qs)));
        // A name that is not UTF-8 (Latin-1 "café.pdf") is a document like the others.
        QFile raw;
        ASSERT_TRUE(raw.open(::fopen(latin1Name().constData(), "w"), QIODevice::WriteOnly,
                             QFileDevice::AutoCloseHandle));
        raw.write(marked);
        raw.close();
    }

    // QTemporaryDir cannot remove what no QString names.
    void TearDown() override { ::unlink(latin1Name().constData()); }

    QByteArray latin1Name() const { return QFile::encodeName(m_dir.path()) + "/caf\xE9.pdf"; }
    // That name as the folder seam carries it: the byte 0xE9 on its own.
    QString latin1Path() const { return path(u"caf"_qs + QChar(0xDCE9) + u".pdf"_qs); }

    QString path(const QString &name) const { return QDir(m_dir.path()).absoluteFilePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(MarkedDocumentsFolder, ListsMarkedRegularPdfFilesInNameOrder)
{
    const QStringList expected{latin1Path(), path(u"doc9.pdf"_qs), path(u"doc10.pdf"_qs),
                               path(u"link.pdf"_qs), path(u"marked.pdf"_qs)};
    for (const int jobs : {1, 4})
        EXPECT_EQ(ListMarkedDocuments(m_dir.path(), jobs), expected) << jobs << " jobs";
    // The Latin-1 name opens its own file.
    const std::optional<QString> id = GetFOProjectID(latin1Path());
    ASSERT_TRUE(id && !id->isEmpty());
    EXPECT_EQ(id, GetFOProjectID(path(u"marked.pdf"_qs)));
}

// Only regular, non-hidden .pdf files ever reach the test: the FIFO named x.pdf would block a
// reader, and a folder named y.pdf is no document.
TEST_F(MarkedDocumentsFolder, OnlyCandidatesAreTested)
{
    QMutex mutex;
    QStringList tested;
    const auto everything = [&](const QString &file, const std::atomic<bool> *) {
        QMutexLocker lock(&mutex);
        tested.append(file);
        return true;
    };
    const std::optional<QStringList> listed =
        ListMarkedDocuments(m_dir.path(), 3, nullptr, everything);
    ASSERT_TRUE(listed);
    const QStringList candidates{latin1Path(),           path(u"doc9.pdf"_qs),
                                 path(u"doc10.pdf"_qs),  path(u"link.pdf"_qs),
                                 path(u"marked.pdf"_qs), path(u"unmarked.pdf"_qs)};
    EXPECT_EQ(*listed, candidates);
    tested.sort();
    QStringList sortedCandidates = candidates;
    sortedCandidates.sort();
    EXPECT_EQ(tested, sortedCandidates);
}

TEST_F(MarkedDocumentsFolder, CancelStopsTheRun)
{
    for (int i = 0; i < 60; ++i)
        writeFile(path(u"many%1.pdf"_qs.arg(i)), markedPdf());

    std::atomic<bool> cancel{false};
    std::atomic<int> calls{0};
    const auto cancelOnThird = [&](const QString &, const std::atomic<bool> *) {
        if (++calls == 3)
            cancel = true;
        return true;
    };
    EXPECT_EQ(ListMarkedDocuments(m_dir.path(), 2, &cancel, cancelOnThird), std::nullopt);
    // Each worker finishes the file it holds and takes no other.
    EXPECT_LE(calls.load(), 4);

    calls = 0;
    EXPECT_EQ(ListMarkedDocuments(m_dir.path(), 2, &cancel, cancelOnThird), std::nullopt);
    EXPECT_EQ(calls.load(), 0);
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
