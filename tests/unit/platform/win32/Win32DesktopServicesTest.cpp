/*
 * Tests the shell handover of links and paths, and the clipboard, on a real Windows desktop.
 * ShellOpenTest registers a fresh URL scheme under HKEY_CLASSES_ROOT. The scheme's open command
 * runs the recorder built beside the test, with the link as its one quoted argument. The recorder
 * appends what it gets to the file that KELVARO_HANDOVER_RECORD names, and received() polls that
 * file until enough lines arrive. TearDown deletes the scheme, and the record sits in a temporary
 * directory.
 */
#include "platform/win32/Win32DesktopServices.h"

#include "support/ScopedEnvironmentVariable.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The QString's UTF-16 buffer is read as wchar_t, which has the same width on Windows. The pointer
// is valid only while text lives unchanged.
const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// A link scheme of the test's own whose "open" verb starts the recorder beside the test, which
// writes each text it is handed to a file; the scheme is removed at the end.
class ShellOpenTest : public ::testing::Test
{
protected:
    // Twelve characters of a new UUID give each fixture its own scheme key, so tests never share
    // one.
    const QString scheme =
        QStringLiteral("kelvaro-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QTemporaryDir dir;
    QString record = QDir::toNativeSeparators(dir.filePath(QStringLiteral("record.txt")));
    // Declared after record, because members are set up in declaration order and this one reads
    // record.
    ScopedEnvironmentVariable recordVariable{"KELVARO_HANDOVER_RECORD",
                                             record.toLocal8Bit().constData()};

    void SetUp() override
    {
        const QString recorder =
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath() +
                                     QStringLiteral("/platform_handover_recorder.exe"));
        // Without the recorder beside the test, the registered command would start nothing.
        ASSERT_TRUE(QFile::exists(recorder));
        // An empty "URL Protocol" value is what makes the shell treat the key as a URL scheme.
        setDefault(scheme, QStringLiteral("URL:Kelvaro test"), {{L"URL Protocol", QString()}});
        // %1 is quoted so a link with spaces reaches the recorder as one argument.
        setDefault(scheme + QStringLiteral("\\shell\\open\\command"),
                   u'"' + recorder + QStringLiteral("\" \"%1\""), {});
    }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CLASSES_ROOT, wide(scheme)); }

    static void setDefault(const QString &path, const QString &value,
                           std::initializer_list<std::pair<const wchar_t *, QString>> more)
    {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, wide(path), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size counts the terminating null in two-byte units: "abcd" has size 4, so 10 bytes
        // are written.
        const auto set = [key](const wchar_t *name, const QString &text) {
            ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(text.utf16()),
                             static_cast<DWORD>((text.size() + 1) * 2));
        };
        set(nullptr, value);
        for (const auto &[name, text] : more)
            set(name, text);
        ::RegCloseKey(key);
    }

    // The texts the recorder received, once it has received count of them (the shell starts it
    // and returns at once).
    QStringList received(int count) const
    {
        QStringList lines;
        // Rereads the whole file every 20 ms for up to 30 seconds. On timeout it returns whatever
        // lines it has, so the comparison shows what did arrive.
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(20)) {
            QFile f(record);
            if (f.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (lines.size() >= count)
                break;
        }
        return lines;
    }
};

} // namespace

TEST_F(ShellOpenTest, HandsTheLinkOverExactlyAsWritten)
{
    // Spaces, non-ASCII letters, percent escapes, & and # must all reach the recorder unchanged,
    // with no escape decoded.
    const QStringList links = {
        scheme + QStringLiteral(":help@quorvane.example?subject=Fejl ved ø&body=a%0Ab"),
        scheme + QStringLiteral("://www.quorvane.example/da/Æblegrød?q=%41 b#del"),
    };
    // One at a time: two recorders started together could append to the record at once.
    QStringList handed;
    for (const QString &link : links) {
        EXPECT_TRUE(ShellOpen(link, nullptr)) << link.toStdString();
        handed.append(link);
        // The record grows with each link, so after each handover all links so far are compared.
        EXPECT_EQ(received(handed.size()), handed);
    }
}

// The seam's link hand-over is the shell's "open" verb on the text exactly as written.
TEST_F(ShellOpenTest, TheBackendHandsLinksOverAsWritten)
{
    Win32DesktopServices desktop;
    const QString link =
        scheme + QStringLiteral(":help+kelvaro@quorvane.example?subject=Support issue: "
                                "Kelvaro&body=%5B6%5D [6]%0D%0A");
    EXPECT_TRUE(desktop.openLink(link, DesktopServices::NoOwner));
    EXPECT_EQ(received(1), QStringList{link});
    // Empty text starts nothing and reports failure, for a link and for a path.
    EXPECT_FALSE(desktop.openLink(QString(), DesktopServices::NoOwner));
    EXPECT_FALSE(desktop.openPath(QString(), DesktopServices::NoOwner));
}

TEST_F(ShellOpenTest, NothingToStartIsAFailure)
{
    EXPECT_FALSE(ShellOpen(QString(), nullptr));
    const QString unknown =
        QStringLiteral("kelvaro-none-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // An unregistered scheme and a missing file both return false.
    EXPECT_FALSE(ShellOpen(unknown + QStringLiteral(":x"), nullptr));
    EXPECT_FALSE(ShellOpen(QDir::toNativeSeparators(dir.filePath("missing.pdf")), nullptr));
}

TEST(Win32DesktopServices, ClipboardRoundTrip)
{
    Win32DesktopServices desktop;
    // A CRLF line break and non-ASCII letters must survive the trip through the system clipboard.
    const QString text = QString::fromUtf8("Code 7: Æblegrød\r\nsecond line");
    desktop.setClipboardText(text);
    EXPECT_EQ(desktop.clipboardText(), text);
}
