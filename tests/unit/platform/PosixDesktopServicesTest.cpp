#include "platform/posix/PosixDesktopServices.h"

#include "support/HangLimit.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// An opener that writes the arguments of each start to a file of its own, its argument count
// first, one line each.
class PosixOpenerTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString opener = dir.filePath(QStringLiteral("opener"));
    const WId owner = 0x4d2;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "out=\"" +
                     QFile::encodeName(dir.path()) +
                     "/$$\"\n"
                     "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
                     " > \"$out.part\" && mv \"$out.part\" \"$out.start\"\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QStringList starts() const
    {
        return QDir(dir.path()).entryList({QStringLiteral("*.start")}, QDir::Files);
    }

    // The lines of the opener's next start, waiting for it (the opener runs detached).
    QStringList nextStart()
    {
        for (QDeadlineTimer limit(kHangLimitMs); !limit.hasExpired(); QThread::msleep(10)) {
            for (const QString &name : starts()) {
                if (FSeen.contains(name))
                    continue;
                FSeen.insert(name);
                QFile f(dir.filePath(name));
                if (!f.open(QIODevice::ReadOnly))
                    return {};
                return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
            }
        }
        return {};
    }

private:
    QSet<QString> FSeen;
};

} // namespace

// What a URL parser would decode, re-encode, fold or drop reaches the opener as written, as its
// one argument.
TEST_F(PosixOpenerTest, LinksGoOverExactlyAsWritten)
{
    PosixDesktopServices desktop(opener);
    const QString links[] = {
        QString::fromUtf8("https://www.quorvane.example/da/Æblegrød?q=%41%7e+b c&r=%2F#del"),
        QStringLiteral("HTTP://WWW.Quorvane.example:80/./a/../b"),
        QString::fromUtf8("mailto:help+kelvaro@q.example?subject=Support issue: Kelvaro ø"
                          "&body=Error message:  [6]  x%0D%0ADocument GUID: A%26B%0D%0A"),
        QStringLiteral("mailto:?subject=S&body=B"),
    };
    for (const QString &link : links) {
        SCOPED_TRACE(link.toStdString());
        EXPECT_TRUE(desktop.openLink(link, owner));
        EXPECT_EQ(nextStart(), (QStringList{QStringLiteral("1"), link}));
    }
}

// A local file or folder goes over as an absolute path, so a name starting with "-" is never
// read as an option.
TEST_F(PosixOpenerTest, PathsGoOverAbsolute)
{
    PosixDesktopServices desktop(opener);
    const QString file = dir.filePath(QString::fromUtf8("a b%41 ø.pdf"));
    EXPECT_TRUE(desktop.openPath(file, owner));
    EXPECT_EQ(nextStart(), (QStringList{QStringLiteral("1"), file}));
    EXPECT_TRUE(desktop.openPath(dir.path(), DesktopServices::NoOwner));
    EXPECT_EQ(nextStart(), (QStringList{QStringLiteral("1"), dir.path()}));
    EXPECT_TRUE(desktop.openPath(QStringLiteral("-rf"), owner));
    EXPECT_EQ(nextStart(),
              (QStringList{QStringLiteral("1"), QDir::currentPath() + QStringLiteral("/-rf")}));
}

// Nothing, or text the opener would take for an option of its own, is not handed over.
// A name that is not UTF-8 cannot go over as text, which would name another file: it goes over
// as the file URL of its bytes, which the desktop's opener turns back into them. Relative names
// are taken from the working folder by its bytes too.
TEST_F(PosixOpenerTest, NameThatIsNotUtf8GoesOverAsTheFileUrlOfItsBytes)
{
    PosixDesktopServices desktop(opener);
    QString name = u"/a b"_qs;
    name += QChar(0xDCC5); // the Latin-1 byte 0xC5, as the listing carries it
    name += u"rsrapport%.pdf"_qs;
    EXPECT_TRUE(desktop.openPath(dir.path() + name, owner));
    EXPECT_EQ(
        nextStart(),
        (QStringList{QStringLiteral("1"),
                     u"file://"_qs +
                         QString::fromLatin1(QFile::encodeName(dir.path()).toPercentEncoding("/")) +
                         u"/a%20b%C5rsrapport%25.pdf"_qs}));
}

TEST_F(PosixOpenerTest, EmptyAndOptionLikeLinksStartNothing)
{
    PosixDesktopServices desktop(opener);
    EXPECT_FALSE(desktop.openLink(QString(), owner));
    EXPECT_FALSE(desktop.openLink(QStringLiteral("--help"), owner));
    EXPECT_FALSE(desktop.openLink(QStringLiteral("-x https://q.example/"), owner));
    EXPECT_FALSE(desktop.openPath(QString(), owner));
    // The next hand-over is the first the opener sees.
    EXPECT_TRUE(desktop.openLink(QStringLiteral("https://q.example/"), owner));
    EXPECT_EQ(nextStart(),
              (QStringList{QStringLiteral("1"), QStringLiteral("https://q.example/")}));
    EXPECT_EQ(starts().size(), 1);
}

TEST(PosixDesktopServices, AnOpenerThatCannotStartIsAFailure)
{
    QTemporaryDir dir;
    PosixDesktopServices desktop(dir.filePath(QStringLiteral("no-such-opener")));
    EXPECT_FALSE(desktop.openLink(QStringLiteral("https://q.example/"), DesktopServices::NoOwner));
    EXPECT_FALSE(desktop.openPath(dir.path(), DesktopServices::NoOwner));
}

// Without an opener nothing is handed over, whatever the address.
TEST(PosixDesktopServices, WithoutAnOpenerNothingIsHandedOver)
{
    PosixDesktopServices desktop{QString()};
    for (const QString &link : {u"http://exa mple.example/"_qs, u"https://q.example/"_qs,
                                u"mailto:support@q.example?subject=x"_qs})
        EXPECT_FALSE(desktop.openLink(link, DesktopServices::NoOwner)) << link.toStdString();
    EXPECT_FALSE(desktop.openPath(u"/"_qs, DesktopServices::NoOwner));
}
