// The POSIX backend of the folder seam: names as bytes, and a listing that stops when cancelled.
#include "docscan/posix/PosixDocumentFolder.h"
#include "docscan/DocumentFilter.h"
#include "docscan/DocumentFolder.h"
#include "docscan/posix/PosixFileNames.h"

#include "support/QtPrinters.h"
#include "support/RawNameFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString escapedBytes(QByteArrayView bytes)
{
    QString text;
    for (const char b : bytes)
        text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(b)));
    return text;
}

// Every name decodes and encodes back to its own bytes; valid UTF-8 decodes as text does, and
// only the bytes outside valid UTF-8 are carried one by one.
TEST(PosixFileNames, EveryNameComesBackAsItsOwnBytes)
{
    const struct
    {
        const char *what;
        QByteArray bytes;
        QString decoded;
        QString readable;
    } cases[] = {
        {"plain", "Annual Report.pdf", u"Annual Report.pdf"_qs, u"Annual Report.pdf"_qs},
        {"UTF-8", "\xC3\x85rsrapport.pdf", u"\u00C5rsrapport.pdf"_qs, u"\u00C5rsrapport.pdf"_qs},
        // Shown escaped, never as the character the byte is in some code page: "\xc5rsrapport"
        // is not taken for the UTF-8 "\u00C5rsrapport" beside it.
        {"Latin-1", "\xC5rsrapport.pdf", escapedBytes("\xC5") + u"rsrapport.pdf"_qs,
         u"\\xc5rsrapport.pdf"_qs},
        {"Windows-1252 quotes", "\x93q\x94", escapedBytes("\x93") + u"q"_qs + escapedBytes("\x94"),
         u"\\x93q\\x94"_qs},
        {"overlong slash", "a\xC0\xAF", u"a"_qs + escapedBytes("\xC0\xAF"), u"a\\xc0\\xaf"_qs},
        {"encoded surrogate", "\xED\xA0\x80", escapedBytes("\xED\xA0\x80"), u"\\xed\\xa0\\x80"_qs},
        {"cut short", "x\xE2\x82", u"x"_qs + escapedBytes("\xE2\x82"), u"x\\xe2\\x82"_qs},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", escapedBytes("\xF4\x90\x80\x80"),
         u"\\xf4\\x90\\x80\\x80"_qs},
        {"four bytes", "\xF0\x9F\x98\x80", QString::fromUcs4(U"\U0001F600"),
         QString::fromUcs4(U"\U0001F600")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = DecodePosixFileName(c.bytes);
        EXPECT_EQ(name, c.decoded);
        EXPECT_EQ(EncodePosixFileName(name), c.bytes);
        EXPECT_EQ(ReadableFileName(name), c.readable);
    }
    // Every single byte, and a text's own surrogate pairs, survive the round trip.
    for (int b = 0; b < 0x100; ++b) {
        const QByteArray bytes(1, char(b));
        EXPECT_EQ(EncodePosixFileName(DecodePosixFileName(bytes)), bytes) << b;
    }
}

// The listing polls the cancel flag before each entry: cancelled at the first name, it reads no
// other and gives nothing.
TEST(PosixDocumentFolder, CancelStopsTheReadingOfTheFolderAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i < 50; ++i) {
        QFile file(dir.filePath(u"doc%1.pdf"_qs.arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const PosixDocumentFolder folder;
    std::atomic<bool> cancel{false};
    int asked = 0;
    const auto cancelAtFirst = [&](const QString &) {
        ++asked;
        cancel = true;
        return true;
    };
    EXPECT_EQ(folder.listFiles(dir.path(), cancelAtFirst, &cancel), std::nullopt);
    EXPECT_EQ(asked, 1);

    // Without a cancel, the same folder lists in full.
    asked = 0;
    const std::optional<QStringList> all =
        folder.listFiles(dir.path(), [&](const QString &) { return ++asked > 0; });
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 50);
}

// A Latin-1 name beside a UTF-8 one: both listed, each by a name that reaches its own file.
TEST(PosixDocumentFolder, NameThatIsNotUtf8IsListedAndReachesItsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const RawNameFile latin1(dir.path(), "\xC5rsrapport.pdf", QByteArray(7, 'x'));
    const RawNameFile utf8(dir.path(), "\xC3\x85rsrapport.pdf", QByteArray(3, 'x'));
    ASSERT_TRUE(latin1.isMade() && utf8.isMade());

    const PosixDocumentFolder folder;
    std::optional<QStringList> names =
        folder.listFiles(dir.path(), [](const QString &) { return true; });
    ASSERT_TRUE(names);
    names->sort();
    const QString latin1Name = escapedBytes("\xC5") + u"rsrapport.pdf"_qs;
    EXPECT_EQ(*names, (QStringList{u"\u00C5rsrapport.pdf"_qs, latin1Name}));

    const std::optional<DocumentFileFacts> facts = folder.facts(dir.filePath(latin1Name));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->size, 7);
    EXPECT_FALSE(facts->isFolder);
    EXPECT_EQ(folder.facts(dir.filePath(u"\u00C5rsrapport.pdf"_qs))->size, 3);
    EXPECT_EQ(EncodePosixFileName(dir.filePath(latin1Name)), latin1.path());
}

// A folder whose own name is not UTF-8, made by its bytes and removed again, with the working
// folder moved into it for the scope of the object.
class RawNameWorkingFolder
{
public:
    RawNameWorkingFolder(const QString &parent, const QByteArray &name)
        : m_path(QFile::encodeName(parent) + '/' + name)
    {
        char *previous = ::getcwd(nullptr, 0);
        m_previous = previous ? QByteArray(previous) : QByteArray("/");
        ::free(previous);
        m_entered = ::mkdir(m_path.constData(), 0700) == 0 && ::chdir(m_path.constData()) == 0;
    }
    ~RawNameWorkingFolder()
    {
        if (::chdir(m_previous.constData()) != 0)
            ADD_FAILURE() << "the working folder could not be restored";
        ::rmdir(m_path.constData());
    }
    RawNameWorkingFolder(const RawNameWorkingFolder &) = delete;
    RawNameWorkingFolder &operator=(const RawNameWorkingFolder &) = delete;

    bool isEntered() const { return m_entered; }
    const QByteArray &path() const { return m_path; }

private:
    QByteArray m_path;
    QByteArray m_previous;
    bool m_entered = false;
};

// Relative names, and the working folder they are taken from, keep every byte: Qt's own
// absolute paths would turn the working folder's "\xE9" into another character.
TEST(AbsoluteDocumentPath, RelativePathsAreTakenFromTheWorkingFolderByItsBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const RawNameWorkingFolder working(dir.path(), "d\xE9");
    ASSERT_TRUE(working.isEntered());
    const RawNameFile file(dir.path(), "d\xE9/r\xE9.pdf", "x");
    ASSERT_TRUE(file.isMade());
    const QString name = DecodePosixFileName("r\xE9.pdf");

    const struct
    {
        const char *what;
        QString path;
        QByteArray expected;
    } cases[] = {
        {"a name", name, file.path()},
        {"through . and ..", u"./sub/.."_qs + u'/' + name, file.path()},
        {"the working folder itself", u"."_qs, working.path()},
        {"its parent", u".."_qs, QFile::encodeName(dir.path())},
        {"absolute, cleaned", dir.path() + u"//x/../y"_qs, QFile::encodeName(dir.path()) + "/y"},
        {"absolute, with the bytes", DecodePosixFileName(file.path()), file.path()},
        {"nothing", QString(), QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EncodePosixFileName(AbsoluteDocumentPath(c.path)), c.expected);
    }
    EXPECT_TRUE(PlatformDocumentFolder().facts(AbsoluteDocumentPath(name)));

    // The listing of a folder named relative, from there: each path reaches its file.
    const std::optional<QStringList> listed = ListMarkedDocuments(
        u"."_qs, 1, nullptr, [](const QString &, const std::atomic<bool> *) { return true; });
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1);
    EXPECT_EQ(EncodePosixFileName(listed->first()), file.path());
}

// A rename by the seam's names moves the file by its bytes, and never replaces another file.
TEST(RenameDocumentFile, KeepsTheBytesAndNeverReplaces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RawNameFile original(dir.path(), "\xC5rsrapport.pdf", "old");
    ASSERT_TRUE(original.isMade());
    const QString from = DecodePosixFileName(original.path());
    const QString to = dir.path() + u'/' + escapedBytes("\xC5") + u"rsbericht.pdf"_qs;
    RawNameFile taken(dir.path(), "taken.pdf", "other");
    ASSERT_TRUE(taken.isMade());

    EXPECT_FALSE(RenameDocumentFile(from, dir.filePath(u"taken.pdf"_qs)));
    EXPECT_EQ(PlatformDocumentFolder().facts(dir.filePath(u"taken.pdf"_qs))->size, 5);
    ASSERT_TRUE(RenameDocumentFile(from, to));
    EXPECT_FALSE(PlatformDocumentFolder().facts(from));
    const std::optional<DocumentFileFacts> moved = PlatformDocumentFolder().facts(to);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->size, 3);
    // Qt's own names reach neither, which is why the seam renames.
    EXPECT_FALSE(QtReachesDocumentPath(to));
    EXPECT_TRUE(QtReachesDocumentPath(dir.filePath(u"taken.pdf"_qs)));
    EXPECT_FALSE(RenameDocumentFile(dir.filePath(u"missing.pdf"_qs), to + u'2'));
    ASSERT_TRUE(RenameDocumentFile(to, from)); // for the RawNameFile to remove
}

// What a file's entry tells beyond size and modification: its last access, and its birth where
// the file system keeps one.
TEST(PosixDocumentFolder, FactsTellTheTimesOfTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const RawNameFile file(dir.path(), "t\xE9.pdf", "x");
    ASSERT_TRUE(file.isMade());
    struct timespec times[2] = {{1000000000, 0}, {1200000000, 0}}; // accessed, modified
    ASSERT_EQ(::utimensat(AT_FDCWD, file.path().constData(), times, 0), 0);
    const std::optional<DocumentFileFacts> facts =
        PlatformDocumentFolder().facts(DecodePosixFileName(file.path()));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->accessed, QDateTime::fromSecsSinceEpoch(1000000000));
    EXPECT_EQ(facts->modified, QDateTime::fromSecsSinceEpoch(1200000000));
    if (facts->created.isValid()) {
        EXPECT_GE(facts->created, QDateTime::currentDateTime().addSecs(-3600));
    }
}

// The platform's folders here are the POSIX ones: "/" separates, a leading "." hides.
TEST(PosixDocumentFolder, IsThePlatformsFolder)
{
    const DocumentFolder &folder = PlatformDocumentFolder();
    EXPECT_NE(dynamic_cast<const PosixDocumentFolder *>(&folder), nullptr);
    EXPECT_EQ(folder.extension(u"C:\\x.cab\\readme"_qs).toString(), u".cab\\readme"_qs);
    EXPECT_EQ(folder.fileNameStart(u"/a/b.c/d"_qs), 7);
}

} // namespace
