#include "settings/TextResources.h"
#include "ui/widgets/LinkLabel.h"

#include <gtest/gtest.h>

// The help files we ship: read as the program reads them, five links in the
// order the help page acts on them (protection, product FAQ, FileOpen FAQ,
// company site, version information).
TEST(ShippedHelpText, FiveLinksInTheirOrder)
{
    const QString resources =
        qEnvironmentVariable("KELVARO_SOURCE_DIR", KELVARO_SOURCE_DIR_DEFAULT) + "/resources/";
    const struct
    {
        const char *file;
        QStringList words; // a word each link's text must hold
    } texts[] = {
        {"HelpLink_english.txt",
         {"encryption", "\"Kelvaro\"", "\"FileOpen\"", "company", "version"}},
        {"HelpLink_danish.txt",
         {"krypteringsteknik", "\"Kelvaro\"", "\"FileOpen\"", "websted", "programversionen"}},
    };
    for (const auto &t : texts) {
        QStringList lines;
        ASSERT_TRUE(LoadText(resources + t.file, lines)) << t.file;
        LinkLabel label;
        label.setCaption(JoinTextLines(lines));
        ASSERT_EQ(label.linkCount(), 5) << t.file;
        for (int n = 0; n < 5; ++n) {
            EXPECT_TRUE(label.linkText(n).contains(t.words[n])) << t.file << " link " << n;
            EXPECT_EQ(label.linkParam(n), "") << t.file;
        }
        // Line ends in the file are dropped: links end up on lines of their
        // own only through the <br> tags.
        EXPECT_FALSE(label.plainText().contains(u'\r'));
        EXPECT_EQ(label.plainText().count(u'\n'), 10) << t.file;
    }
}
