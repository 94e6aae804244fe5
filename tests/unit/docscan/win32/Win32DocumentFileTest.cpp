#include "docscan/DocumentFile.h"
#include "docscan/DocumentFolder.h"
#include "docscan/DocumentIdentifiers.h"
#include "docscan/win32/Win32DocumentFolder.h"
#include "docscan/win32/Win32FileSystemPath.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <windows.h>

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

class Win32DocumentTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = QDir::toNativeSeparators(dir.filePath(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    static QByteArray readAll(DocumentFile &file)
    {
        QByteArray all;
        char buffer[7];
        for (qint64 n; (n = file.read(buffer, sizeof(buffer))) > 0;)
            all.append(buffer, n);
        return all;
    }
};

// A handle another program holds on the file, closed at the end.
struct OtherHandle
{
    HANDLE handle;
    OtherHandle(const QString &path, DWORD access, DWORD share)
        : handle(::CreateFileW(wide(path), access, share, nullptr, OPEN_EXISTING, 0, nullptr))
    {}
    ~OtherHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};

} // namespace

TEST_F(Win32DocumentTest, ReadsSeeksAndEndsWhereTheFileEndedWhenOpened)
{
    const QString path = write("a.pdf", "0123456789abcdefghij");
    const std::unique_ptr<DocumentFile> file = OpenDocumentFile(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(readAll(*file), "0123456789abcdefghij");
    EXPECT_EQ(file->read(nullptr, 0), 0);
    ASSERT_TRUE(file->seek(15));
    EXPECT_EQ(readAll(*file), "fghij");
    ASSERT_TRUE(file->seek(0));
    {
        // Another program appends while the document is open: the read ends at the old end.
        OtherHandle writer(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_NE(writer.handle, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(::WriteFile(writer.handle, "XYZ", 3, &written, nullptr));
    }
    EXPECT_EQ(readAll(*file), "0123456789abcdefghij");
    EXPECT_FALSE(file->seek(-1));
}

struct ShareCase
{
    const char *name;
    DWORD access; // of the other program's handle
    DWORD share;
    bool opens;
};

void PrintTo(const ShareCase &c, std::ostream *os)
{
    *os << c.name;
}

class Win32DocumentShareTable : public Win32DocumentTest,
                                public ::testing::WithParamInterface<ShareCase>
{};

// Documents are opened with GENERIC_READ, sharing reading, writing and deleting: a program that
// writes to a document or is about to remove it (Explorer's Delete) does not keep it from being
// read, one that forbids others to read does.
TEST_P(Win32DocumentShareTable, OpensBesideOtherProgramsByTheirShareMode)
{
    const ShareCase &c = GetParam();
    const QString path = write("held.pdf", "%PDF /FOPN_foweb/ /DUID(X1)/ /SVID(QV12)/");
    const OtherHandle other(path, c.access, c.share);
    ASSERT_NE(other.handle, INVALID_HANDLE_VALUE);
    const std::unique_ptr<DocumentFile> file = OpenDocumentFile(path);
    EXPECT_EQ(file != nullptr, c.opens);
    EXPECT_EQ(DocumentOpenError(path).isEmpty(), c.opens);
    if (!c.opens) {
        EXPECT_EQ(DocumentOpenError(path), qt_error_string(ERROR_SHARING_VIOLATION));
        EXPECT_FALSE(ExistsQVInfoTag(path));
    } else {
        EXPECT_TRUE(ExistsQVInfoTag(path));
        EXPECT_EQ(GetFOProjectID(path), QStringLiteral("X1"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Win32DocumentShareTable,
    ::testing::Values(ShareCase{"WriterSharingRead", GENERIC_WRITE, FILE_SHARE_READ, true},
                      ShareCase{"ReaderSharingRead", GENERIC_READ, FILE_SHARE_READ, true},
                      ShareCase{"ReaderWriterSharingBoth", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, true},
                      ShareCase{"RemoverSharingAll", DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
                      ShareCase{"RemoverSharingNothing", DELETE, 0, false},
                      ShareCase{"WriterSharingNothing", GENERIC_WRITE, 0, false},
                      ShareCase{"ReaderSharingOnlyWrite", GENERIC_READ, FILE_SHARE_WRITE, false},
                      ShareCase{"ReaderSharingOnlyDelete", GENERIC_READ, FILE_SHARE_DELETE, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A large document that is being listed can still be deleted or moved in Explorer; the open
// handle reads on to the end the file had.
TEST_F(Win32DocumentTest, AnOpenDocumentStaysWritableAndCanBeRemoved)
{
    const QString path = write("open.pdf", "content");
    const std::unique_ptr<DocumentFile> file = OpenDocumentFile(path);
    ASSERT_TRUE(file);
    {
        const OtherHandle writer(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_NE(writer.handle, INVALID_HANDLE_VALUE);
    }
    const QString moved = QDir::toNativeSeparators(dir.filePath("moved.pdf"));
    EXPECT_TRUE(::MoveFileW(wide(path), wide(moved))) << ::GetLastError();
    EXPECT_TRUE(::DeleteFileW(wide(moved))) << ::GetLastError();
    EXPECT_EQ(readAll(*file), QByteArray("content"));
}

TEST_F(Win32DocumentTest, RefusesWhatIsNoFileOnDisk)
{
    const QString folder = QDir::toNativeSeparators(dir.filePath("folder.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {folder, qt_error_string(ERROR_DIRECTORY)},
        {QDir::toNativeSeparators(dir.filePath("missing.pdf")),
         qt_error_string(ERROR_FILE_NOT_FOUND)},
        {QDir::toNativeSeparators(dir.filePath("no\\such\\folder.pdf")),
         qt_error_string(ERROR_PATH_NOT_FOUND)},
        {QStringLiteral("NUL"), QStringLiteral("Not a regular file")},
        {QString(), qt_error_string(ERROR_FILE_NOT_FOUND)},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(OpenDocumentFile(c.path)) << c.path.toStdString();
        EXPECT_EQ(DocumentOpenError(c.path), c.error) << c.path.toStdString();
        EXPECT_FALSE(DocumentOpenError(c.path).isEmpty());
    }
}

TEST_F(Win32DocumentTest, ListsTheFilesOfAFolderButNotItsFolders)
{
    write("Rapport.pdf", "x");
    write("Ærø and Ελλάδα.pdf", "x");
    write("notes.txt", "x");
    const QString hidden = write("hidden.pdf", "x");
    ::SetFileAttributesW(wide(hidden), FILE_ATTRIBUTE_HIDDEN);
    // The hidden attribute hides, not a leading dot: Windows lists ".dotted.pdf". Wine gives
    // such names the attribute unless its prefix shows dot files (scripts/wine-run sets that up
    // in a new prefix); then the attribute hides it as any other.
    const QString dotted = write(".dotted.pdf", "x");
    const bool dottedHidden = ::GetFileAttributesW(wide(dotted)) & FILE_ATTRIBUTE_HIDDEN;
    const QStringList listed =
        dottedHidden ? QStringList({"Rapport.pdf", "Ærø and Ελλάδα.pdf"})
                     : QStringList({".dotted.pdf", "Rapport.pdf", "Ærø and Ελλάδα.pdf"});
    ASSERT_TRUE(QDir().mkpath(dir.filePath("sub.pdf")));
    write("sub.pdf/inner.pdf", "x");

    QStringList asked;
    for (const QString &path : {QDir::toNativeSeparators(dir.path()), dir.path() + u'/',
                                QDir::toNativeSeparators(dir.path()) + u'\\'}) {
        asked.clear();
        std::optional<QStringList> names =
            Win32DocumentFolder().listFiles(path, [&](const QString &name) {
                asked.append(name);
                return name.endsWith(".pdf");
            });
        ASSERT_TRUE(names) << path.toStdString();
        names->sort();
        EXPECT_EQ(*names, listed);
        EXPECT_FALSE(asked.contains("hidden.pdf"));
        EXPECT_TRUE(asked.contains("notes.txt"));
        EXPECT_FALSE(asked.contains("sub.pdf"));
    }
}

TEST_F(Win32DocumentTest, AFolderThatCannotBeListedSaysWhy)
{
    const QString file = write("plain.pdf", "x");
    const QString missing = QDir::toNativeSeparators(dir.filePath("gone"));
    for (const QString &path : {missing, QString()}) {
        QString error;
        EXPECT_FALSE(Win32DocumentFolder().listFiles(
            path, [](const QString &) { return true; }, nullptr, &error));
        EXPECT_EQ(error, qt_error_string(ERROR_PATH_NOT_FOUND)) << path.toStdString();
    }
    QString error;
    EXPECT_FALSE(Win32DocumentFolder().listFiles(
        file, [](const QString &) { return true; }, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

namespace {

// The process's current folder, set for the life of the object and then set back.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString &folder)
        : FBefore(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(folder)) << folder.toStdString();
    }
    ~CurrentFolder() { QDir::setCurrent(FBefore); }
    CurrentFolder(const CurrentFolder &) = delete;
    CurrentFolder &operator=(const CurrentFolder &) = delete;

private:
    QString FBefore;
};

// The system's own full path of path, in the extended-length form: what Windows makes of an
// ordinary path, prefixed.
QString systemsFullPath(const QString &path)
{
    const DWORD size = ::GetFullPathNameW(wide(path), 0, nullptr, nullptr);
    std::vector<wchar_t> buffer(size + 1);
    const DWORD length =
        ::GetFullPathNameW(wide(path), DWORD(buffer.size()), buffer.data(), nullptr);
    QString full = QString::fromWCharArray(buffer.data(), qsizetype(length));
    if (full.startsWith(u"\\\\.\\"))
        return full;
    if (full.size() > 3 && full.endsWith(u'\\'))
        full.chop(1);
    return full.startsWith(u"\\\\") ? u"\\\\?\\UNC\\"_qs + full.sliced(2) : u"\\\\?\\"_qs + full;
}

} // namespace

// The portable rules (ExtendedLengthPathTest) against the system's own reading of ordinary
// paths: made absolute against the current folder and normalised, what GetFullPathNameW gives.
TEST_F(Win32DocumentTest, TheExtendedFormIsTheSystemsOwnFullPath)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"sub"_qs));
    const CurrentFolder current(dir.filePath(u"sub"_qs));
    const QString folder = QDir::toNativeSeparators(dir.path());
    for (const QString &path :
         {u"a.pdf"_qs, u"x\\..\\a.pdf"_qs, u"..\\a.pdf"_qs, u"..\\..\\..\\..\\a.pdf"_qs, u"."_qs,
          u".\\sub2\\"_qs, u"\\docs\\a.pdf"_qs, folder + u"\\sub\\.\\a.pdf"_qs,
          QDir::fromNativeSeparators(folder) + u"//sub/a.pdf"_qs, folder + u"\\a.pdf. . "_qs,
          folder + u"\\sub.\\a.pdf"_qs, folder + u"\\sub\\..\\a.pdf"_qs, u"C:\\"_qs,
          u"C:\\docs\\"_qs, u"\\\\server\\share\\x\\..\\a.pdf"_qs, u"NUL"_qs,
          folder + u"\\con.pdf"_qs}) {
        EXPECT_EQ(FileSystemPath(path), systemsFullPath(path)) << path.toStdString();
    }
    EXPECT_EQ(FileSystemPath(u"\\\\?\\C:\\a\\..\\b"_qs), u"\\\\?\\C:\\a\\..\\b"_qs);
    EXPECT_EQ(FileSystemPath(QString()), QString());
}

// A marked document deeper than the old limit of 260 characters is listed, looked up and read,
// named by the ordinary path, absolute or relative, with "/" and ".." parts. Wine enforces no
// limit, so this shows the way through; the rules' table carries the proof for Windows.
TEST_F(Win32DocumentTest, ADocumentDeeperThan260CharactersIsListedAndRead)
{
    QString deep = QDir::toNativeSeparators(dir.path());
    for (int level = 0; deep.size() < 300; ++level)
        deep += u'\\' + QString(40, QChar(u'a' + level));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString document = deep + u"\\Handbook of Tidal Charts.pdf"_qs;
    ASSERT_GT(document.size(), 300);
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF /FOPN_foweb/ /DUID(X1)/ /SVID(QV12)/");
    }

    const std::optional<QStringList> names =
        Win32DocumentFolder().listFiles(deep, [](const QString &) { return true; });
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, QStringList{u"Handbook of Tidal Charts.pdf"_qs});

    const QString withParts = QDir::fromNativeSeparators(deep) + u"/../"_qs +
                              deep.sliced(deep.lastIndexOf(u'\\') + 1) +
                              u"/./Handbook of Tidal Charts.pdf"_qs;
    for (const QString &path : {document, withParts}) {
        SCOPED_TRACE(path.toStdString());
        const std::optional<DocumentFileFacts> facts = Win32DocumentFolder().facts(path);
        ASSERT_TRUE(facts);
        EXPECT_FALSE(facts->isFolder);
        EXPECT_EQ(facts->size, 41);
        EXPECT_EQ(DocumentOpenError(path), QString());
        EXPECT_TRUE(ExistsQVInfoTag(path));
        EXPECT_EQ(GetFOProjectID(path), u"X1"_qs);
    }
    const CurrentFolder current(deep);
    EXPECT_TRUE(ExistsQVInfoTag(u"Handbook of Tidal Charts.pdf"_qs));
    EXPECT_TRUE(Win32DocumentFolder().listFiles(u"."_qs, [](const QString &) { return true; }));
}
