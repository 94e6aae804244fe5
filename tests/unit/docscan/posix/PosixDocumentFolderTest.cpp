// The POSIX backend of the folder seam: names as bytes, and a listing that stops when cancelled.
#include "docscan/posix/PosixDocumentFolder.h"
#include "docscan/DocumentFolder.h"
#include "docscan/posix/PosixFileNames.h"

#include "support/QtPrinters.h"
#include "support/RawNameFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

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
        {"Latin-1", "\xC5rsrapport.pdf", escapedBytes("\xC5") + u"rsrapport.pdf"_qs,
         u"\u00C5rsrapport.pdf"_qs},
        {"Windows-1252 quotes", "\x93q\x94", escapedBytes("\x93") + u"q"_qs + escapedBytes("\x94"),
         u"\u201Cq\u201D"_qs},
        {"overlong slash", "a\xC0\xAF", u"a"_qs + escapedBytes("\xC0\xAF"), u"a\u00C0\u00AF"_qs},
        {"encoded surrogate", "\xED\xA0\x80", escapedBytes("\xED\xA0\x80"),
         u"\u00ED\u00A0\u20AC"_qs},
        {"cut short", "x\xE2\x82", u"x"_qs + escapedBytes("\xE2\x82"), u"x\u00E2\u201A"_qs},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", escapedBytes("\xF4\x90\x80\x80"),
         u"\u00F4\u0090\u20AC\u20AC"_qs},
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

// The platform's folders here are the POSIX ones: "/" separates, a leading "." hides.
TEST(PosixDocumentFolder, IsThePlatformsFolder)
{
    const DocumentFolder &folder = PlatformDocumentFolder();
    EXPECT_NE(dynamic_cast<const PosixDocumentFolder *>(&folder), nullptr);
    EXPECT_EQ(folder.extension(u"C:\\x.cab\\readme"_qs).toString(), u".cab\\readme"_qs);
    EXPECT_EQ(folder.fileNameStart(u"/a/b.c/d"_qs), 7);
}

} // namespace
