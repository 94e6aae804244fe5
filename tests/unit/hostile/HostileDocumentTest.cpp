// Documents that fight back: identifiers that never end, files that change or fail
// between the scan and the read, a crowded folder, names no one should use. The
// listing and the batch keep working, each document gets its own result.
#include "PeakMemory.h"
#include "SamplePdf.h"
#include "docscan/DocumentFilter.h"
#include "docscan/DocumentIdentifiers.h"
#include "docscan/MarkerScanner.h"
#include "fakes/FakeBatchView.h"
#include "fakes/FakeUnlockView.h"
#include "hostinfo/MachineIdentity.h"
#include "hostinfo/ScopedMachineIdentity.h"
#include "server/HttpClient.h"
#include "support/QtPrinters.h"
#include "support/ScriptedServer.h"
#include "unlock/DefaultUnlockServices.h"
#include "unlock/UnlockBatch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 MiB = 1024 * 1024;

class HostileDocumentTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The bytes, then zeros up to size without writing them (a sparse file where the file
    // system has them).
    QString sparseDocument(const QString &name, const QByteArray &start, qint64 size)
    {
        const QString p = path(name);
        QFile file(p);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << p.toStdString();
        EXPECT_EQ(file.write(start), start.size());
        EXPECT_TRUE(file.resize(size));
        return p;
    }

    QString sample(const QString &name, std::optional<QByteArray> documentId,
                   std::optional<QByteArray> serviceId)
    {
        const QString p = path(name);
        EXPECT_TRUE(
            WriteSamplePdf(p, SampleWithIdentifiers(std::move(documentId), std::move(serviceId))));
        return p;
    }

    QTemporaryDir dir;
};

// Opens documents with the real backend, running `change` just before the open that
// has number `at` (1-based): the scans open the file twice, the value read a third time.
DocumentOpener changingOpener(int at, std::function<void(const QString &)> change)
{
    auto opens = std::make_shared<int>(0);
    return [=](const QString &name) {
        if (++*opens == at)
            change(name);
        return OpenDocumentFile(name);
    };
}

// A file that hands over `good` bytes and then fails every read.
class FailingDocumentFile : public DocumentFile
{
public:
    FailingDocumentFile(std::unique_ptr<DocumentFile> file, qint64 good)
        : m_file(std::move(file))
        , m_left(good)
    {}
    qint64 read(char *data, qint64 maxSize) override
    {
        if (m_left <= 0)
            return -1;
        const qint64 n = m_file->read(data, qMin(maxSize, m_left));
        m_left -= qMax<qint64>(n, 0);
        return n;
    }
    bool seek(qint64 offset) override { return m_file->seek(offset); }

private:
    std::unique_ptr<DocumentFile> m_file;
    qint64 m_left;
};

} // namespace

TEST_F(HostileDocumentTest, IdentifierThatNeverEndsIsAReadFailureWithinBoundedMemory)
{
    // 300 MiB of zeros behind each marker, and no "/" anywhere after it.
    const QString docId = sparseDocument(QStringLiteral("endless-id.pdf"),
                                         "%PDF-1.4\n/FOPN_foweb/ /SVID(QVX)/ /DUID(", 300 * MiB);
    const QString serviceId = sparseDocument(QStringLiteral("endless-service.pdf"),
                                             "%PDF-1.4\n/FOPN_foweb/ /SVID(QV", 300 * MiB);

    ExpectWithinMemoryBound([&] {
        EXPECT_EQ(GetFOProjectID(docId), std::nullopt);
        EXPECT_EQ(GetFOServiceID(serviceId), std::nullopt);
        EXPECT_TRUE(ExistsQVInfoTag(serviceId));
    });
}

struct Change
{
    const char *name;
    std::function<void(const QString &)> apply;
};

void PrintTo(const Change &change, std::ostream *out)
{
    *out << change.name;
}

class FileChangedAfterTheScanTest : public HostileDocumentTest,
                                    public ::testing::WithParamInterface<Change>
{};

// The identifier read never takes bytes from a file that is no longer the one scanned.
TEST_P(FileChangedAfterTheScanTest, IsAReadFailureNotAnIdentifier)
{
    const QString doc = sample(QStringLiteral("changing.pdf"), "DOC-42", "7_GUID-1");
    ASSERT_EQ(GetFOProjectID(doc), QStringLiteral("DOC-42"));
    const DocumentOpener open = changingOpener(3, GetParam().apply);
    EXPECT_EQ(ReadFOProjectID(open, doc, ScanBlockSize), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileChangedAfterTheScanTest,
    ::testing::Values(Change{"Vanishes", [](const QString &p) { QFile::remove(p); }},
                      Change{"ShrinksBeforeItsMarker",
                             [](const QString &p) { QFile::resize(p, 16); }},
                      Change{"IsReplacedByAnotherOfTheSameSize",
                             [](const QString &p) {
                                 QFile file(p);
                                 const qint64 size = file.size();
                                 ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                                 file.write(QByteArray(size, 'x'));
                             }},
                      Change{"BecomesUnreadable",
                             [](const QString &p) {
                                 // Replaced by a folder of the same name: opened, but never read as
                                 // a file.
                                 QFile::remove(p);
                                 QDir().mkdir(p);
                             }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HostileDocumentTest, ReadThatFailsInTheKernelIsNoMarker)
{
    // A regular file whose read would fail at once (the process's own memory at address 0); it
    // reports size 0, so it is read as empty.
    const QString mem = QStringLiteral("/proc/self/mem");
    EXPECT_EQ(ScanFile(mem, "/FOPN_foweb/"), -1);
    EXPECT_FALSE(ExistsQVInfoTag(mem));
    EXPECT_EQ(GetFOProjectID(mem), QString());
}

#ifndef _WIN32
TEST_F(HostileDocumentTest, FifoAndFolderNamedAsDocumentsAreNeitherReadNorListed)
{
    const QString fifo = path(QStringLiteral("fifo.pdf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkdir(path(QStringLiteral("folder.pdf"))));
    const QString real = sample(QStringLiteral("real.pdf"), "DOC-1", "1_G");

    // No writer ever opens the FIFO: a read would wait for ever. Named for an unlock, it is a
    // document that cannot be read.
    EXPECT_EQ(ScanFile(fifo, "/FOPN_foweb/"), -1);
    EXPECT_EQ(GetFOProjectID(fifo), std::nullopt);
    EXPECT_EQ(ScanFile(path(QStringLiteral("folder.pdf")), "/FOPN_foweb/"), -1);
    EXPECT_EQ(ListMarkedDocuments(dir.path(), 2), QStringList{real});
}
#endif

TEST_F(HostileDocumentTest, FolderOfTenThousandFilesListsExactlyTheMarkedOnes)
{
    SamplePdfRecipe marked;
    marked.documentId = "DOC";
    marked.serviceId = "1_G";
    ASSERT_TRUE(WriteSamplePdf(path(QStringLiteral("template")), marked));
    QFile templateFile(path(QStringLiteral("template")));
    ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
    const QByteArray markedBytes = templateFile.readAll();
    templateFile.close();
    templateFile.remove();

    QStringList expected;
    for (int i = 0; i < 10000; ++i) {
        // Every 97th file carries the markers; the others are plain, hidden, or not ".pdf".
        QString name = QStringLiteral("doc %1.pdf").arg(i);
        QByteArray bytes = "%PDF-1.4\n% plain\n";
        if (i % 97 == 0) {
            bytes = markedBytes;
            expected.append(path(name));
        } else if (i % 13 == 0) {
            name = QStringLiteral(".hidden %1.pdf").arg(i);
            bytes = markedBytes;
        } else if (i % 11 == 0) {
            name = QStringLiteral("doc %1.PDF").arg(i);
            bytes = markedBytes;
        }
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    SortForDisplay(expected);

    const std::optional<QStringList> fourJobs = ListMarkedDocuments(dir.path(), 4);
    ASSERT_TRUE(fourJobs.has_value());
    EXPECT_EQ(*fourJobs, expected);
    EXPECT_EQ(ListMarkedDocuments(dir.path(), 1), fourJobs);
    // File-manager order: "doc 97" before "doc 194" before "doc 970".
    ASSERT_GE(fourJobs->size(), 11);
    EXPECT_TRUE(fourJobs->at(1).endsWith(QStringLiteral("/doc 97.pdf")));
    EXPECT_TRUE(fourJobs->at(2).endsWith(QStringLiteral("/doc 194.pdf")));
}

#ifndef _WIN32
TEST_F(HostileDocumentTest, OddNamesAreListedAndReadByTheirName)
{
    const QString newline = sample(QStringLiteral("two\nlines.pdf"), "DOC-NL", "1_G-NL");
    const QString controls = sample(QStringLiteral("tab\there\x01.pdf"), "DOC-TAB", "1_G-TAB");
    const QString plain = sample(QStringLiteral("plain.pdf"), "DOC-PLAIN", "1_G-PLAIN");
    // A marked document whose name is not UTF-8: made with the raw bytes.
    ASSERT_TRUE(QFile::copy(plain, path(QStringLiteral("copy"))));
    const QByteArray rawName = QFile::encodeName(dir.path()) + "/bad-\xff\xfe.pdf";
    ASSERT_EQ(
        ::rename(QFile::encodeName(path(QStringLiteral("copy"))).constData(), rawName.constData()),
        0);
    // The temporary folder cannot remove a name it cannot represent.
    const auto removeRawName = qScopeGuard([&] { ::unlink(rawName.constData()); });

    const QString bad = path(u"bad-"_qs + QChar(0xDCFF) + QChar(0xDCFE) + u".pdf"_qs);

    const std::optional<QStringList> listed = ListMarkedDocuments(dir.path(), 2);
    ASSERT_TRUE(listed.has_value());
    QStringList expected{newline, controls, plain, bad};
    SortForDisplay(expected);
    EXPECT_EQ(*listed, expected);
    // Each listed name opens its own file.
    EXPECT_EQ(GetFOProjectID(newline), QStringLiteral("DOC-NL"));
    EXPECT_EQ(GetFOServiceID(controls), QStringLiteral("QV1_G-TAB"));
    EXPECT_EQ(GetFOProjectID(bad), QStringLiteral("DOC-PLAIN"));
}
#endif

namespace {

class FixedMachineIdentity : public MachineIdentity
{
public:
    std::optional<quint32> volumeSerial(const QString &) const override { return 0x0BADF00Du; }
    QString loginName() const override { return QStringLiteral("alice"); }
    QString computerName() const override { return QStringLiteral("desk-7"); }
};

// The real services, without pauses; one document's value read fails part-way.
class Services : public DefaultUnlockServices
{
public:
    using DefaultUnlockServices::DefaultUnlockServices;
    void delay(int) override {}
    std::optional<QString> documentID(const QString &fileName) override
    {
        if (!fileName.endsWith(QStringLiteral("failing-read.pdf")))
            return DefaultUnlockServices::documentID(fileName);
        auto opens = std::make_shared<int>(0);
        const DocumentOpener failing =
            [opens](const QString &name) -> std::unique_ptr<DocumentFile> {
            std::unique_ptr<DocumentFile> file = OpenDocumentFile(name);
            if (++*opens < 3 || !file)
                return file;
            return std::make_unique<FailingDocumentFile>(std::move(file), 2);
        };
        return ReadFOProjectID(failing, fileName, ScanBlockSize);
    }
};

} // namespace

TEST_F(HostileDocumentTest, BatchGivesEachDocumentItsOwnResult)
{
    ScriptedServer server;
    ASSERT_TRUE(server.isListening());
    qputenv("KELVARO_PERMISSION_SERVER", server.address().toUtf8());
    server.enqueue(ScriptedServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nRetVal=0&"));
    server.enqueue(ScriptedServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nRetVal=10"));

    const QString first = sample(QStringLiteral("a first.pdf"), "DOC-A", "1_GUID-A");
    const QString endless = sparseDocument(QStringLiteral("b endless.pdf"),
                                           "%PDF-1.4\n/FOPN_foweb/ /SVID(QV1)/ /DUID(", 300 * MiB);
    const QString vanished = sample(QStringLiteral("c vanished.pdf"), "DOC-C", "1_GUID-C");
    const QString failing = sample(QStringLiteral("d failing-read.pdf"), "DOC-D", "1_GUID-D");
    const QString last = sample(QStringLiteral("e last.pdf"), "DOC-E", "1");
    const std::optional<QStringList> listed = ListMarkedDocuments(dir.path(), 2);
    ASSERT_EQ(listed, (QStringList{first, endless, vanished, failing, last}));
    QFile::remove(vanished);

    FixedMachineIdentity identity;
    ScopedMachineIdentity identityScope(identity);
    HttpClient client;
    client.setReadTimeout(std::chrono::seconds(10));
    client.setConnectTimeout(std::chrono::seconds(10));
    Services services(client);
    FakeUnlockView unlockView;
    FakeBatchView view;
    UnlockBatch batch(view, unlockView, services);
    ASSERT_TRUE(batch.LoadCheckListBox(*listed));

    EXPECT_FALSE(batch.ProcessFiles());

    // Two requests, each naming its own document; the three failures in list order.
    ASSERT_EQ(server.connectionCount(), 2);
    EXPECT_TRUE(server.request(0).startsWith("GET /?Request=Unlock&GUID=GUID-A HTTP/1.1\r\n"));
    EXPECT_TRUE(server.request(1).startsWith("GET /?Request=Unlock&DocID=DOC-E&"));
    EXPECT_EQ(view.chlFailedFiles.texts(), (QStringList{endless, vanished, failing}));
    EXPECT_EQ(batch.FileErrorMessages().size(), 3);
    for (const QString &code : batch.FileErrorMessages())
        EXPECT_EQ(code, QStringLiteral("1"));
    EXPECT_EQ(batch.FileErrorGUIDs().size(), 3);
}

namespace {

// The real backend, counting the bytes it hands over. A reader that should have stopped but goes
// on meets a read failure after `limit` bytes, so a broken stop ends the test instead of hanging
// it. `afterFirstRead` runs once, right after the first read.
struct ReadCount
{
    std::atomic<qint64> bytesRead{0};
    qint64 limit = 256 * MiB;
    std::function<void()> afterFirstRead;
};

class CountedFile : public DocumentFile
{
public:
    CountedFile(std::unique_ptr<DocumentFile> file, std::shared_ptr<ReadCount> count)
        : m_file(std::move(file))
        , m_count(std::move(count))
    {}
    qint64 read(char *data, qint64 maxSize) override
    {
        if (m_count->bytesRead >= m_count->limit)
            return -1;
        const qint64 n = m_file->read(data, maxSize);
        if (n > 0 && m_count->bytesRead.fetch_add(n) == 0 && m_count->afterFirstRead)
            m_count->afterFirstRead();
        return n;
    }
    bool seek(qint64 offset) override { return m_file->seek(offset); }

private:
    std::unique_ptr<DocumentFile> m_file;
    std::shared_ptr<ReadCount> m_count;
};

DocumentOpener countingOpener(std::shared_ptr<ReadCount> count)
{
    return [count](const QString &name) -> std::unique_ptr<DocumentFile> {
        std::unique_ptr<DocumentFile> file = OpenDocumentFile(name);
        if (!file)
            return nullptr;
        return std::make_unique<CountedFile>(std::move(file), count);
    };
}

} // namespace

// A kernel file reports size 0 and reads for ever: it is read as the empty file it claims to be,
// also behind a symbolic link named like a document.
TEST_F(HostileDocumentTest, EndlessKernelFileIsEmpty)
{
    const QString link = path(QStringLiteral("x.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), link));
    const QString real = sample(QStringLiteral("real.pdf"), "DOC-1", "1_G");

    const auto count = std::make_shared<ReadCount>();
    count->limit = 16 * MiB;
    const DocumentOpener open = countingOpener(count);
    EXPECT_EQ(ScanDocument(open, link, FileOpenMarker), MarkerAbsent);
    EXPECT_FALSE(HasQVInfoTag(open, link, ScanBlockSize));
    EXPECT_EQ(ReadFOProjectID(open, link, ScanBlockSize), QString());
    EXPECT_EQ(count->bytesRead.load(), 0);

    const DocumentTest counted = [&](const QString &file, const std::atomic<bool> *cancel) {
        return HasQVInfoTag(open, file, ScanBlockSize, cancel);
    };
    EXPECT_EQ(ListMarkedDocuments(dir.path(), 2, nullptr, counted), QStringList{real});
    EXPECT_EQ(count->bytesRead.load(), QFileInfo(real).size() * 2);
}

// Bytes written after the open are not read: a file that grows while it is scanned ends where it
// ended when it was opened.
TEST_F(HostileDocumentTest, FileIsReadNoFurtherThanItsSizeAtTheOpen)
{
    const QString grown = path(QStringLiteral("grown.pdf"));
    QFile writer(grown);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    ASSERT_EQ(writer.write("%PDF-1.4\n"), 9);
    ASSERT_TRUE(writer.flush());

    const std::unique_ptr<DocumentFile> file = OpenDocumentFile(grown);
    ASSERT_TRUE(file);
    ASSERT_TRUE(writer.write("/FOPN_foweb/ /SVID(QV1)/"));
    ASSERT_TRUE(writer.flush());
    char buffer[256];
    EXPECT_EQ(file->read(buffer, sizeof buffer), 9);
    EXPECT_EQ(file->read(buffer, sizeof buffer), 0);
    // After a seek the bound still holds.
    ASSERT_TRUE(file->seek(4));
    EXPECT_EQ(file->read(buffer, sizeof buffer), 5);
    EXPECT_EQ(file->read(buffer, sizeof buffer), 0);
    // A new open sees the file as it is now.
    EXPECT_TRUE(ExistsQVInfoTag(grown));
}

// Cancelling a listing stops the test of a huge file within a block, whether the listing is
// cancelled between its files or inside one.
TEST_F(HostileDocumentTest, CancelStopsTheScanOfAHugeFileWithinABlock)
{
    constexpr qint64 GiB = 1024 * MiB;
    sparseDocument(QStringLiteral("huge.pdf"), "%PDF-1.4\n", 4 * GiB);

    std::atomic<bool> cancel{false};
    const auto count = std::make_shared<ReadCount>();
    count->limit = 4 * GiB + 1; // the whole file, never more
    count->afterFirstRead = [&cancel] { cancel = true; };
    const DocumentOpener open = countingOpener(count);
    const DocumentTest counted = [&](const QString &file, const std::atomic<bool> *flag) {
        return HasQVInfoTag(open, file, ScanBlockSize, flag);
    };

    EXPECT_EQ(ListMarkedDocuments(dir.path(), 1, &cancel, counted), std::nullopt);
    EXPECT_EQ(count->bytesRead.load(), ScanBlockSize);
}
