// The filter reads folders only through the folder seam: its name rules and its cancel points,
// shown with the fake.
#include "docscan/DocumentFolder.h"
#include "docscan/DocumentFilter.h"

#include "fakes/FakeDocumentFolder.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The filter reads the folder only through the seam, and stops looking files up as soon as it
// is cancelled: inside the folder's reading, and before each file's lookup.
TEST(DocumentFilterThroughTheSeam, CancelledListingLooksNothingUpAfterwards)
{
    const QString dir = u"/fake/docs"_qs;
    const struct
    {
        const char *what;
        int cancelAtEntry;  // -1: not while reading the folder
        int cancelAtLookup; // -1: not while looking files up
        int entriesRead;
        int lookups;
    } cases[] = {
        {"at the folder's third entry", 2, -1, 2, 0},
        {"at the first file lookup", -1, 1, 40, 1},
        {"at the fifth file lookup", -1, 5, 40, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeDocumentFolder folder;
        for (int i = 0; i < 40; ++i)
            folder.addFile(dir, u"doc%1.pdf"_qs.arg(i), i);
        std::atomic<bool> cancel{false};
        folder.onEntry([&](int read) {
            if (read == c.cancelAtEntry)
                cancel = true;
        });
        folder.onFacts([&](const QString &) {
            if (folder.factsLookups() == c.cancelAtLookup)
                cancel = true;
        });
        std::atomic<int> tests{0};
        const auto test = [&](const QString &, const std::atomic<bool> *) {
            ++tests;
            return true;
        };
        EXPECT_EQ(ListMarkedDocuments(folder, dir, 2, &cancel, test), std::nullopt);
        EXPECT_EQ(folder.entriesRead(), c.entriesRead);
        EXPECT_EQ(folder.factsLookups(), c.lookups);
        EXPECT_EQ(tests.load(), 0);
    }
}

// Which names are hidden and where an extension starts are the seam's to say: the filter and
// the browser's name test follow the rules of the folder they are given. The fake here takes
// another platform's rules: "\", "/" and ":" separate, and a hidden attribute hides, not a dot.
TEST(DocumentFilterThroughTheSeam, HiddenAndExtensionFollowTheFoldersRules)
{
    FakeDocumentFolder other;
    other.setSeparators(u"\\/:"_qs);
    other.setLeadingDotHides(false);
    const QString dir = u"/Docs"_qs;
    other.addFile(dir, u"report.pdf"_qs);
    other.addFile(dir, u".dotted.pdf"_qs);
    other.add(dir, {u"attribute.pdf"_qs, true, 0, true});
    other.add(dir, {u"folder.pdf"_qs, false, 0, false});
    other.addFile(dir, u"notes.pdf.txt"_qs);

    // The listed paths are absolute as the system makes them (on Windows, with the current drive).
    const auto everything = [](const QString &, const std::atomic<bool> *) { return true; };
    const QString docs = AbsoluteDocumentPath(dir);
    EXPECT_EQ(ListMarkedDocuments(other, dir, 1, nullptr, everything),
              (QStringList{docs + u"/.dotted.pdf"_qs, docs + u"/report.pdf"_qs}));

    FakeDocumentFolder posix;
    posix.addFile(u"/d"_qs, u".dotted.pdf"_qs);
    posix.addFile(u"/d"_qs, u"report.pdf"_qs);
    EXPECT_EQ(ListMarkedDocuments(posix, u"/d"_qs, 1, nullptr, everything),
              QStringList{AbsoluteDocumentPath(u"/d"_qs) + u"/report.pdf"_qs});

    const struct
    {
        const char *path;
        const char *extensionByOther;
        const char *extensionByPosix;
    } names[] = {
        {"C:\\Docs\\a.pdf", ".pdf", ".pdf"},
        {"C:\\x.cab\\readme", "", ".cab\\readme"},
        {"D:\\dir.pdf:stream", "", ".pdf:stream"},
        {"C:x.pdf", ".pdf", ".pdf"},
        {"/home/u/x.d/a", "", ""},
        {"archive.tar.gz", ".gz", ".gz"},
        {".pdf", ".pdf", ".pdf"},
        {"noextension", "", ""},
    };
    for (const auto &n : names) {
        const QString path = QString::fromUtf8(n.path);
        EXPECT_EQ(other.extension(path).toString(), QString::fromUtf8(n.extensionByOther))
            << n.path;
        EXPECT_EQ(posix.extension(path).toString(), QString::fromUtf8(n.extensionByPosix))
            << n.path;
        EXPECT_EQ(IsListedDocumentName(path, other),
                  QString::fromUtf8(n.extensionByOther) == u".pdf"_qs)
            << n.path;
    }
}

} // namespace
