// The filter on a POSIX folder that holds what only POSIX folders hold: a FIFO, symbolic links
// (to a document, to the FIFO, to nothing) and a name that is not UTF-8.
#include "docscan/DocumentFilter.h"

#include "support/QtPrinters.h"
#include "unit/docscan/DocumentSamples.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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

} // namespace
