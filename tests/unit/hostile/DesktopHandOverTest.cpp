// What is handed to the desktop from outside text: the download page named by the server
// and the help pages open only as web addresses; the support mail link never carries a
// line break other than the body's own encoded ones, nor an added field.
#include "fakes/FakeDesktopServices.h"
#include "server/UpdateCheck.h"
#include "settings/HelpLinks.h"
#include "support/QtPrinters.h"
#include "unlock/FailureMessage.h"
#include "unlock/FailureReview.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

TEST(DesktopHandOver, DownloadPageOpensOnlyWebAddresses)
{
    const struct
    {
        const char *address;
        bool opens;
    } cases[] = {
        {"http://www.quorvane.example/download", true},
        {"https://www.quorvane.example/download?v=2", true},
        {"HTTPS://www.quorvane.example/", true},
        {"file:///etc/passwd", false},
        {"file://localhost/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"mailto:someone@example.com", false},
        {"smb://server/share/setup.exe", false},
        {"ftp://www.quorvane.example/setup", false},
        {"/usr/bin/xterm", false},
        {"xterm", false},
        // Windows' own ways to name a program: drive letters, UNC paths, file addresses to them.
        {"C:\\Windows\\System32\\cmd.exe", false},
        {"c:/windows/system32/calc.exe", false},
        {"C:calc.exe", false},
        {"\\\\server\\share\\setup.exe", false},
        {"//server/share/setup.exe", false},
        {"\\\\?\\C:\\Windows\\System32\\cmd.exe", false},
        {"file:///C:/Windows/System32/cmd.exe", false},
        {"file://server/share/setup.exe", false},
        {"shell:startup", false},
        {"http:/relative", false},
        {"http://", false},
        {" http://www.quorvane.example/", false},
        {"http://www.quorvane.example/\nfile:///etc/passwd", false},
        {"http://www.quorvane.example/\x01", false},
        {"", false},
    };
    for (const auto &c : cases) {
        FakeDesktopServices desktop;
        TClientDataFromServer data;
        data.DownloadInfoURL = QString::fromUtf8(c.address);
        EXPECT_EQ(OpenDownloadInfoURL(desktop, data, DesktopServices::NoOwner), c.opens)
            << c.address;
        if (c.opens) {
            ASSERT_EQ(desktop.openedLinks.size(), 1) << c.address;
            const QString scheme = QUrl(desktop.openedLinks.first()).scheme();
            EXPECT_TRUE(scheme == u"http" || scheme == u"https") << c.address;
        } else {
            EXPECT_TRUE(desktop.openedLinks.isEmpty()) << c.address;
        }
    }
}

// The help page's links come from the build's configuration; each is a web address, so a
// click can hand it over as one.
TEST(DesktopHandOver, HelpLinksAreWebAddresses)
{
    for (const QString &language : {QStringLiteral("english"), QStringLiteral("danish")}) {
        const THelpLinkRecord links = HelpLinksFor(language);
        for (const QString &link :
             {links.Link_DRM, links.Link_KVR_FAQ, links.Link_FileOpen_FAQ, links.Link_Company})
            EXPECT_TRUE(IsWebAddress(link)) << link.toStdString();
    }
}

namespace {

// The mail link's fields as a mail program reads them, after percent-decoding.
QList<QPair<QString, QString>> mailFields(const QUrl &url)
{
    return QUrlQuery(url.query(QUrl::FullyEncoded)).queryItems(QUrl::FullyDecoded);
}

} // namespace

TEST(DesktopHandOver, MailLinkCarriesNoRawLineBreakAndNoAddedField)
{
    const QString guid = QStringLiteral("G-1\r\nBcc: evil@example.com&cc=evil@example.com#x%0A");
    const QString body = BuildErrorMailBody(7, guid);
    const struct
    {
        const char *name;
        QString address;
    } cases[] = {
        {"plain", QStringLiteral("support@quorvane.example")},
        {"line breaks", QStringLiteral("support@quorvane.example\r\nBcc: evil@example.com")},
        {"added fields", QStringLiteral("support@quorvane.example?cc=evil@example.com&bcc=x")},
        {"fragment", QStringLiteral("support@quorvane.example#?body=other")},
    };
    for (const auto &c : cases) {
        // As a mail program reads the link.
        const QUrl url(BuildSupportMailLink(c.address, SupportMailSubject, body),
                       QUrl::TolerantMode);
        ASSERT_TRUE(url.isValid()) << c.name;
        const QByteArray encoded = url.toEncoded();
        EXPECT_FALSE(encoded.contains('\r') || encoded.contains('\n')) << c.name;
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto")) << c.name;
        EXPECT_FALSE(url.hasFragment()) << c.name;

        // Exactly the two fields; the address, the body and its GUID keep every character.
        const QList<QPair<QString, QString>> fields = mailFields(url);
        ASSERT_EQ(fields.size(), 2) << c.name << ": " << url.toString().toStdString();
        EXPECT_EQ(fields[0].first, QStringLiteral("subject"));
        EXPECT_EQ(fields[1].first, QStringLiteral("body"));
        EXPECT_EQ(url.path(QUrl::FullyDecoded), c.address) << c.name;
        const QString decodedBody = fields[1].second;
        EXPECT_TRUE(decodedBody.contains(guid)) << c.name;
        // The body's line breaks: after the message line and after the GUID line; the
        // GUID's own CR LF is one more, inside the GUID, not a new field.
        EXPECT_EQ(decodedBody.count(QStringLiteral("\r\n")), 3) << c.name;
    }
}
