/*
 * Tests how a language setting picks agreement and help file names and web links, how LoadText
 * turns a file's bytes into lines, and how it finds a file or fails. Decode and file tests derive
 * from InWorkDir, so each runs in a fresh temporary working directory where relative names
 * resolve. Decoding is a table of byte strings against expected lines: a byte-order mark decides
 * the encoding by itself, without one the bytes go through the system code page, and CR, LF and CR
 * LF each end a line. The last test loads the shipped resources from the source tree.
 */
#include "settings/TextResources.h"
#include "fakes/FakeCodePage.h"
#include "settings/HelpLinks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include "support/UnprivilegedAccount.h"
#endif

namespace {

// Truncate replaces any earlier content; a failed open aborts only this helper, with the path in
// the message.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Runs each test in an empty working directory of its own.
class InWorkDir : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        // Saved before switching so TearDown can return there; otherwise later tests would keep a
        // deleted folder as their working directory.
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(work.path()));
    }
    // TearDown runs before the members are destroyed, so the process leaves work before that
    // folder is removed.
    void TearDown() override { QDir::setCurrent(previous); }

    QTemporaryDir work;
    QString previous;
};

} // namespace

// --- language rule and file names -------------------------------------------

struct LanguageCase
{
    // The setting exactly as given, spaces included.
    QString language;
    // Expected IsDanish answer; the two fields after it are the expected file names.
    bool danish;
    QString agreement;
    QString help;
};

void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << '"' << c.language.toStdString() << '"';
}

class LanguageTable : public ::testing::TestWithParam<LanguageCase>
{};

TEST_P(LanguageTable, ChoosesFilesAndLinks)
{
    const LanguageCase &c = GetParam();
    // Per the table, only "danish" in any mix of A-Z case is Danish; the agreement name keeps the
    // given spelling for Danish and falls back to EULA_english.txt otherwise, while the help name
    // always embeds the setting verbatim, even when empty or spaced.
    EXPECT_EQ(IsDanish(c.language), c.danish);
    EXPECT_EQ(AgreementFileName(c.language), c.agreement);
    EXPECT_EQ(HelpTextFileName(c.language), c.help);

    const THelpLinkRecord links = HelpLinksFor(c.language);
    // Links come in two variants: a setting not taken as Danish must give exactly the English
    // four, so "german" matches "english".
    const THelpLinkRecord expected = HelpLinksFor(c.danish ? "danish" : "english");
    EXPECT_EQ(links.Link_DRM, expected.Link_DRM);
    EXPECT_EQ(links.Link_KVR_FAQ, expected.Link_KVR_FAQ);
    EXPECT_EQ(links.Link_FileOpen_FAQ, expected.Link_FileOpen_FAQ);
    EXPECT_EQ(links.Link_Company, expected.Link_Company);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, LanguageTable,
    ::testing::Values(LanguageCase{"english", false, "EULA_english.txt", "HelpLink_english.txt"},
                      LanguageCase{"danish", true, "EULA_danish.txt", "HelpLink_danish.txt"},
                      LanguageCase{"DANISH", true, "EULA_DANISH.txt", "HelpLink_DANISH.txt"},
                      LanguageCase{"DaNiSh", true, "EULA_DaNiSh.txt", "HelpLink_DaNiSh.txt"},
                      LanguageCase{"german", false, "EULA_english.txt", "HelpLink_german.txt"},
                      LanguageCase{" danish", false, "EULA_english.txt", "HelpLink_ danish.txt"},
                      LanguageCase{"danish ", false, "EULA_english.txt", "HelpLink_danish .txt"},
                      LanguageCase{"", false, "EULA_english.txt", "HelpLink_.txt"},
                      // Only A-Z fold: a dotted capital I or full-width letters are not "danish".
                      LanguageCase{QString::fromUtf8("DAN\u0130SH"), false, "EULA_english.txt",
                                   QString::fromUtf8("HelpLink_DAN\u0130SH.txt")},
                      LanguageCase{QString::fromUtf8("\uFF44anish"), false, "EULA_english.txt",
                                   QString::fromUtf8("HelpLink_\uFF44anish.txt")}));

TEST(HelpLinks, TwoVariantsOfFourWebAddresses)
{
    const THelpLinkRecord en = HelpLinksFor("english");
    const THelpLinkRecord da = HelpLinksFor("danish");
    // English links fill indices 0 to 3 and Danish ones 4 to 7, in the same field order.
    const QString all[] = {en.Link_DRM, en.Link_KVR_FAQ, en.Link_FileOpen_FAQ, en.Link_Company,
                           da.Link_DRM, da.Link_KVR_FAQ, da.Link_FileOpen_FAQ, da.Link_Company};
    for (const QString &link : all) {
        const QUrl url(link);
        EXPECT_TRUE(url.isValid()) << link.toStdString();
        // Each address must parse and use http or https.
        EXPECT_TRUE(url.scheme() == "http" || url.scheme() == "https") << link.toStdString();
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 8; ++j) {
            // Skips the link itself and its counterpart in the other language; every other pair
            // must differ, so no two fields share an address.
            if (j != i && j != i + 4) {
                EXPECT_NE(all[i], all[j]) << i << " " << j;
            }
        }
    }
    // Counterparts may be equal, but the DRM link must differ between the languages.
    EXPECT_NE(en.Link_DRM, da.Link_DRM);
}

TEST(FallbackLines, ExactTexts)
{
    EXPECT_EQ(LicenseLoadError, "An error occurred during load of the license text.");
    EXPECT_EQ(HelpLoadError, "An error occurred during load of the help text.");
}

TEST(JoinTextLines, EveryLineEndsInCrLf)
{
    // Every line, empty ones and the last included, gets CR LF; an empty list gives an empty
    // string, not a lone line end.
    EXPECT_EQ(JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(JoinTextLines({}), "");
}

// --- decoding and lines -------------------------------------------------------

struct DecodeCase
{
    const char *name;
    QByteArray bytes;
    // Expected result; an empty list means the file yields no lines at all.
    QStringList lines;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each case writes text.txt in its own fresh working directory.
class DecodeTable : public InWorkDir, public ::testing::WithParamInterface<DecodeCase>
{};

TEST_P(DecodeTable, DecodesAndSplits)
{
    const DecodeCase &c = GetParam();
    writeBytes("text.txt", c.bytes);
    // Starts non-empty so the expectation shows a load replaces the list instead of appending to
    // it.
    QStringList lines{"old content"};
    ASSERT_TRUE(LoadText("text.txt", lines));
    EXPECT_EQ(lines, c.lines);
}

// Without a mark the system's code page reads the bytes; a mark decides by itself.
TEST_F(InWorkDir, TextWithoutMarkGoesThroughTheSystemCodePage)
{
    const FakeCodePage codePage;
    const ScopedCodePage scope(codePage);
    QStringList lines;
    // Eight bytes with a CR LF in the middle and no mark.
    writeBytes("plain.txt", "one\r\ntwo");
    ASSERT_TRUE(LoadText("plain.txt", lines));
    // One line although the bytes hold a CR LF, so without a mark the code page decodes the whole
    // file and the split works on its answer.
    EXPECT_EQ(lines, QStringList{"fake:8"});
    writeBytes("marked.txt", "\xEF\xBB\xBFone\r\ntwo");
    ASSERT_TRUE(LoadText("marked.txt", lines));
    // With a UTF-8 mark the fake is not asked: the bytes decode as UTF-8 and split into two lines.
    EXPECT_EQ(lines, (QStringList{"one", "two"}));
}

static QByteArray utf16le(const QString &s)
{
    // Writes each UTF-16 code unit low byte first and adds no mark, so callers prefix one.
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

static QByteArray utf16be(const QString &s)
{
    // Like utf16le, but high byte first.
    QByteArray b;
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xFF));
    }
    return b;
}

// Non-ASCII letters, the euro sign and curly quotes, so a decode in the wrong encoding shows up in
// the compared lines.
static const QString Danish = QString::fromUtf8("Blåbærgrød € “ok”");

// Valid UTF-8 without a mark: Linux takes it as UTF-8; Windows reads it in its ANSI code page as
// any other bytes (1252 in the test runs, which leaves 0x9D as it is).
#ifdef Q_OS_WIN
static const QString DanishUtf8WithoutMark =
    QString::fromUtf8("BlÃ¥bÃ¦rgrÃ¸d â‚¬ â€œokâ€") + QChar(0x9D);
#else
// Elsewhere unmarked valid UTF-8 is read as UTF-8.
static const QString DanishUtf8WithoutMark = Danish;
#endif

// Line rules in the table: CR LF, lone LF and lone CR each end one line, LF then CR ends two, a
// final line end adds no empty line, and text after the last end is a line of its own. An empty
// file or one holding only a mark gives no lines, a lone CR LF one empty line. Broken bytes after
// a UTF-8 mark become replacement characters, while unmarked bytes that are not valid UTF-8 read
// as Windows-1252, a lone lead byte at the very end included.
INSTANTIATE_TEST_SUITE_P(
    Files, DecodeTable,
    ::testing::Values(
        DecodeCase{
            "Utf8Bom", "\xEF\xBB\xBF" + Danish.toUtf8() + "\r\nline 2\r\n", {Danish, "line 2"}},
        DecodeCase{"Utf16LeBom", "\xFF\xFE" + utf16le(Danish + "\r\nline 2"), {Danish, "line 2"}},
        DecodeCase{"Utf16BeBom", "\xFE\xFF" + utf16be(Danish + "\nline 2\n"), {Danish, "line 2"}},
        // Only the first mark is dropped.
        DecodeCase{"SecondMarkIsText", "\xEF\xBB\xBF\xEF\xBB\xBFx", {QString(QChar(0xFEFF)) + "x"}},
        DecodeCase{"Utf8BomWithBrokenBytesStaysUtf8",
                   "\xEF\xBB\xBF"
                   "a\xE6"
                   "b",
                   {QString("a") + QChar(QChar::ReplacementCharacter) + "b"}},
        DecodeCase{"NoBomValidUtf8", Danish.toUtf8() + "\r\n", {DanishUtf8WithoutMark}},
        DecodeCase{"NoBomWindows1252",
                   "Bl\xE5"
                   "b\xE6rgr\xF8"
                   "d \x80 \x93ok\x94\r\n\x8A\x9F",
                   {Danish, QString::fromUtf8("ŠŸ")}},
        // A 1252 letter as the very last byte is a cut-off UTF-8 sequence.
        DecodeCase{"NoBomWindows1252LastByte", "bl\xE5", {QString::fromUtf8("blå")}},
        DecodeCase{"NoBomUndefined1252BytesKeepTheirNumber",
                   "\x81\x8D\x8F\x90\x9D",
                   {QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")}},
        DecodeCase{"LoneLf", "one\ntwo\nthree", {"one", "two", "three"}},
        DecodeCase{"LoneCr", "one\rtwo\r", {"one", "two"}},
        DecodeCase{"MixedEnds", "a\r\nb\nc\rd\n\re", {"a", "b", "c", "d", "", "e"}},
        DecodeCase{"EmptyLinesKept", "a\r\n\r\n\r\nb\r\n\r\n", {"a", "", "", "b", ""}},
        DecodeCase{"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}}, DecodeCase{"EmptyFile", "", {}},
        DecodeCase{"BomOnly", "\xEF\xBB\xBF", {}}, DecodeCase{"OnlyALineEnd", "\r\n", {""}}),
    [](const auto &info) { return std::string(info.param.name); });

// --- finding and failing ----------------------------------------------------

TEST_F(InWorkDir, MissingFileLeavesContainerAndFails)
{
    // Starts non-empty to show a failed load leaves the list untouched.
    QStringList lines{"keep"};
    EXPECT_FALSE(LoadText("EULA_english.txt", lines));
    // An empty name fails the same way as a missing file.
    EXPECT_FALSE(LoadText("", lines));
    EXPECT_EQ(lines, QStringList{"keep"});
}

TEST_F(InWorkDir, FolderOfThatNameFails)
{
    // A folder carrying the exact file name is not read as the text.
    ASSERT_TRUE(QDir().mkdir("HelpLink_english.txt"));
    QStringList lines{"keep"};
    EXPECT_FALSE(LoadText("HelpLink_english.txt", lines));
    EXPECT_EQ(lines, QStringList{"keep"});
}

TEST_F(InWorkDir, UnreadableFileFails)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows has no permission to read that a file's owner can take away";
#else
    // Runs as an ordinary account, since root can read a file whatever its permission bits say.
    KELVARO_RUN_AS_UNPRIVILEGED_ACCOUNT();
#endif
    writeBytes("EULA_english.txt", "text");
    // Leaves the owner only write permission.
    ASSERT_TRUE(QFile::setPermissions("EULA_english.txt", QFileDevice::WriteOwner));
    QFile probe("EULA_english.txt");
    // Confirms the file really cannot be opened here; otherwise the check below would prove
    // nothing.
    ASSERT_FALSE(probe.open(QIODevice::ReadOnly));
    QStringList lines;
    EXPECT_FALSE(LoadText("EULA_english.txt", lines));
}

// The texts are read sharing reading only: one that another program holds open for writing
// fails to load (it may be half-written), one held for reading loads.
TEST_F(InWorkDir, AFileHeldOpenForWritingFailsToLoad)
{
#ifdef Q_OS_WIN
    writeBytes("EULA_english.txt", "agreement");
    QStringList lines{"keep"};
    {
        QFile reader("EULA_english.txt");
        // Another reader holding the file open does not stop LoadText.
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        ASSERT_TRUE(LoadText("EULA_english.txt", lines));
        EXPECT_EQ(lines, QStringList{"agreement"});
    }
    lines = QStringList{"keep"};
    {
        QFile writer("EULA_english.txt");
        // Append opens the file for writing, which must make LoadText fail and keep the list.
        ASSERT_TRUE(writer.open(QIODevice::Append));
        EXPECT_FALSE(LoadText("EULA_english.txt", lines));
        EXPECT_EQ(lines, QStringList{"keep"});
    }
    // Once the writer is closed the same file loads again.
    EXPECT_TRUE(LoadText("EULA_english.txt", lines));
#else
    GTEST_SKIP() << "only Windows lets a reader forbid others to write";
#endif
}

TEST_F(InWorkDir, RelativeNameIsTheWorkingDirectoryNotTheProgramFolder)
{
    // The file lies beside the test program, but not in the working directory.
    const QString name = QString("EULA_beside_%1.txt").arg(QCoreApplication::applicationPid());
    // The process id in name keeps parallel runs from clashing in the shared program folder.
    const QString beside = QCoreApplication::applicationDirPath() + "/" + name;
    writeBytes(beside, "beside the program");
    QStringList lines;
    // A relative name resolves against the working directory only, so the copy beside the program
    // is not found.
    EXPECT_FALSE(LoadText(name, lines));

    writeBytes(name, "in the working directory");
    EXPECT_TRUE(LoadText(name, lines));
    EXPECT_EQ(lines, QStringList{"in the working directory"});
    // Removes the copy beside the program, which the temporary work directory does not clean up.
    QFile::remove(beside);
}

TEST_F(InWorkDir, LetterCaseOfTheNameDoesNotMatter)
{
    writeBytes("EULA_danish.txt", "lower");
    writeBytes("HelpLink_English.TXT", "mixed");
    QDir().mkdir("sub");
    writeBytes("sub/Notes.txt", "in sub");
    QStringList lines;

    // Names match regardless of letter case, even on a file system that keeps case apart.
    ASSERT_TRUE(LoadText("EULA_DANISH.txt", lines));
    EXPECT_EQ(lines, QStringList{"lower"});
    ASSERT_TRUE(LoadText("helplink_english.txt", lines));
    EXPECT_EQ(lines, QStringList{"mixed"});
    // The match also works for a name inside a subfolder; here only the file part differs in case.
    ASSERT_TRUE(LoadText("sub/NOTES.TXT", lines));
    EXPECT_EQ(lines, QStringList{"in sub"});
    // A name that is only a prefix of an existing file does not match.
    EXPECT_FALSE(LoadText("EULA_danis.txt", lines));
}

TEST_F(InWorkDir, ExactNameIsPreferred)
{
    writeBytes("EULA_DANISH.txt", "upper");
    writeBytes("EULA_Danish.txt", "capital");
    writeBytes("EULA_danish.txt", "lower");
    // Where the file system folds case, the three writes land in one file, so the preference
    // cannot be tested.
    if (QDir().entryList({"EULA_*.txt"}, QDir::Files).size() < 3)
        GTEST_SKIP() << "the file system folds case: the three names are one file";
    QStringList lines;
    // When the exact spelling exists, it wins over the other case variants.
    ASSERT_TRUE(LoadText("EULA_Danish.txt", lines));
    EXPECT_EQ(lines, QStringList{"capital"});
    ASSERT_TRUE(LoadText("EULA_danish.txt", lines));
    EXPECT_EQ(lines, QStringList{"lower"});
    // No exact match: some case variant is read, always the same one.
    ASSERT_TRUE(LoadText("eula_DANISH.txt", lines));
    // Which variant is read is not fixed here, only that repeated loads agree.
    const QStringList first = lines;
    ASSERT_TRUE(LoadText("eula_DANISH.txt", lines));
    EXPECT_EQ(lines, first);
}

// --- the shipped texts ------------------------------------------------------

TEST(ShippedTexts, LoadAsUtf8WithMark)
{
    // KELVARO_SOURCE_DIR overrides the built-in source location.
    const QString resources =
        qEnvironmentVariable("KELVARO_SOURCE_DIR", KELVARO_SOURCE_DIR_DEFAULT) + "/resources/";
    for (const char *name :
         {"EULA_english.txt", "EULA_danish.txt", "HelpLink_english.txt", "HelpLink_danish.txt"}) {
        QFile f(resources + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        const QByteArray bytes = f.readAll();
        // The raw bytes must start with a UTF-8 mark, checked apart from LoadText, which drops the
        // mark.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << name;
        QStringList lines;
        ASSERT_TRUE(LoadText(resources + name, lines)) << name;
        // At least two lines, so the line ends were found and split.
        EXPECT_GT(lines.size(), 1) << name;
        // No replacement character, so every byte decoded as valid text.
        EXPECT_FALSE(lines.join("").contains(QChar::ReplacementCharacter)) << name;
    }
}
