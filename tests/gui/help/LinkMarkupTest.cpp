/*
 * Tests ParseLinkMarkup, which turns a caption into a LinkMarkupDocument of items (styled runs and
 * line or paragraph breaks) together with a list of links, and ParseMarkupColor, which reads
 * colour values. describe flattens a document into a one-line string, so each table case checks a
 * whole parse in one expectation. The parameterised tables are named by their cases, so a failure
 * shows which caption broke. Other tests check link text and parameters, the plain-text form, and
 * that very deep nesting still parses in one pass.
 */
#include "ui/widgets/LinkMarkup.h"

#include <gtest/gtest.h>

namespace {

// One line per document: runs as "{flags}text", "|" for a line break and "¶"
// for a paragraph break. Flags: b i u, a colour "#rrggbb", "L" + link number;
// "{}" for a run without any.
QString describe(const LinkMarkupDocument &doc)
{
    QString out;
    for (const LinkMarkupItem &item : doc.items) {
        if (item.kind == LinkMarkupItem::Kind::LineBreak) {
            out += u'|';
            continue;
        }
        if (item.kind == LinkMarkupItem::Kind::ParagraphBreak) {
            out += QString::fromUtf8("¶");
            continue;
        }
        const LinkMarkupRun &r = item.run;
        QStringList flags;
        QString style;
        if (r.bold)
            style += u'b';
        if (r.italic)
            style += u'i';
        if (r.underline)
            style += u'u';
        if (!style.isEmpty())
            flags << style;
        // An invalid colour means the run has none; name() gives the lower-case #rrggbb form that
        // the expectations use.
        if (r.color.isValid())
            flags << r.color.name();
        // Runs outside any link have a negative link number.
        if (r.link >= 0)
            flags << QStringLiteral("L%1").arg(r.link);
        // A run with no flags still writes "{}", so adjacent runs with different styles stay
        // visible as separate pieces.
        out += u'{' + flags.join(u' ') + u'}';
        out += r.text;
    }
    return out;
}

struct MarkupCase
{
    const char *name;
    QString caption;
    QString expected;
};

// Lets gtest print a case by its name instead of as raw bytes.
void PrintTo(const MarkupCase &c, std::ostream *os)
{
    *os << c.name;
}

class MarkupTable : public ::testing::TestWithParam<MarkupCase>
{};

} // namespace

TEST_P(MarkupTable, ReadsAsExpected)
{
    EXPECT_EQ(describe(ParseLinkMarkup(GetParam().caption)), GetParam().expected);
}

// The cases fix these rules. A closing tag ends the innermost open style whatever its name, and so
// do </p> and </br>. Only CR LF pairs are removed; a lone CR, LF or tab stays. Only &lt; and &gt;
// are decoded. A '<' that does not start a complete tag is text. An unknown colour value still
// opens a colour level, so its closer balances. A colour outside a link does not show on the
// link's text.
INSTANTIATE_TEST_SUITE_P(
    Captions, MarkupTable,
    ::testing::Values(
        MarkupCase{"Plain", "hello world", "{}hello world"}, MarkupCase{"Empty", "", ""},
        MarkupCase{"Nesting", "<b>bold <i>both</i></b> plain", "{b}bold {bi}both{} plain"},
        MarkupCase{"ClosingEndsInnermost", "<b>x<i>y</b>z</i>w", "{b}x{bi}y{b}z{}w"},
        MarkupCase{"ClosingNameIsIrrelevant", "<u>x</b>y", "{u}x{}y"},
        MarkupCase{"TagCase", "<B>x</b><I>y</I><U>z</u><LiNk>w</LINK>", "{b}x{i}y{u}z{L0}w"},
        MarkupCase{"Breaks", "a<br>b<P>c<BR/>d</p>e", QString::fromUtf8("{}a|{}b¶{}c|{}de")},
        MarkupCase{"BreakClosersEndTheInnermostToo", "<b>a<p>b</p>c</b>d<i>e</br>f",
                   QString::fromUtf8("{b}a¶{b}b{}cd{i}e{}f")},
        MarkupCase{"CrLfPairsDeleted", "one\r\ntwo <b>three\r\n</b>four\r\n",
                   "{}onetwo {b}three{}four"},
        MarkupCase{"OnlyCrLfPairsGo", "a\nb\rc\r\r\nd\te\n\r", "{}a\nb\rc\rd\te\n\r"},
        MarkupCase{"Entities", "&lt;b&gt; is &amp; stays &lt", "{}<b> is &amp; stays &lt"},
        MarkupCase{"EntitiesDoNotMakeTags", "&lt;link&gt;x&lt;/link&gt;", "{}<link>x</link>"},
        MarkupCase{"Colours",
                   "<color=red>r</color><color=#00FF00>g</color><color=$FF0000>b</color>"
                   "<color=255>R</color><color=clNavy>n</color>",
                   "{#ff0000}r{#00ff00}g{#0000ff}b{#ff0000}R{#000080}n"},
        MarkupCase{"UnknownColourStillOpens", "<color=red>a<color=nosuch>b</color>c</color>d",
                   "{#ff0000}abc{}d"},
        MarkupCase{"Links", "<link>a</link> and <link=p1>b</link>", "{L0}a{} and {L1}b"},
        MarkupCase{"ColourInsideLink", "<link><color=red>x</color>y</link>", "{#ff0000 L0}x{L0}y"},
        MarkupCase{"ColourOutsideLinkGivesWay", "<color=red><link>x</link>y</color>",
                   "{L0}x{#ff0000}y"},
        MarkupCase{"UnclosedTag", "<b>x<i>y", "{b}x{bi}y"},
        MarkupCase{"StrayClosingTag", "</b>x</i>", "{}x"},
        MarkupCase{"UnknownTagIsNeutral", "<b><foo>x</foo>y</b>z", "{b}xy{}z"},
        MarkupCase{"UnknownTagWithValue", "<font size=3>x</font>", "{}x"},
        MarkupCase{"LessThanWithoutTag", "a < b and 1<2", "{}a < b and 1<2"},
        MarkupCase{"LessThanNeverClosed", "x <b", "{}x <b"},
        MarkupCase{"LessThanBeforeRealTag", "1<2 and <b>y</b>", "{}1<2 and {b}y"},
        MarkupCase{"OpenTagInterruptedByTag", "<b<i>x", "{}<b{i}x"},
        MarkupCase{"EmptyTags", "<></><=x>", "{}<></><=x>"},
        MarkupCase{"GreaterThanAlone", "a > b", "{}a > b"},
        MarkupCase{"TrailingLessThan", "x<", "{}x<"}),
    [](const auto &info) { return std::string(info.param.name); });

// Links are numbered in tag order. The parameter is the text after '=': a quoted value loses its
// quotes, an empty '=' gives an empty parameter, and case is kept. Styled pieces inside a link
// join into its text ("sec" + "ond"), and an unclosed final link still collects its text.
TEST(LinkMarkup, LinksNumberedInTagOrderWithTextAndParam)
{
    const LinkMarkupDocument doc =
        ParseLinkMarkup("<link>first</link> <b><link=Two Words>sec<i>ond</i></link></b>"
                        "<LINK=\"quoted\">third</LINK><link=>fourth</link><link=MiXeD>fifth");
    ASSERT_EQ(doc.links.size(), 5);
    const QStringList texts{"first", "second", "third", "fourth", "fifth"};
    const QStringList params{"", "Two Words", "quoted", "", "MiXeD"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(doc.links[i].text, texts[i]) << i;
        EXPECT_EQ(doc.links[i].param, params[i]) << i;
    }
}

TEST(LinkMarkup, NestedLinkTakesItsOwnText)
{
    // The outer link's text skips the inner link's "b", and the runs go back to L0 once the inner
    // link closes.
    const LinkMarkupDocument doc = ParseLinkMarkup("<link>a<link>b</link>c</link>");
    ASSERT_EQ(doc.links.size(), 2);
    EXPECT_EQ(doc.links[0].text, "ac");
    EXPECT_EQ(doc.links[1].text, "b");
    EXPECT_EQ(describe(doc), "{L0}a{L1}b{L0}c");
}

TEST(LinkMarkup, LinkTextHasEntitiesDecodedAndLineEndsRemoved)
{
    // The CR LF inside the link is deleted, not turned into a blank, so "&gt;" and "c" meet.
    const LinkMarkupDocument doc = ParseLinkMarkup("<link>a &lt;b&gt;\r\nc</link>");
    ASSERT_EQ(doc.links.size(), 1);
    EXPECT_EQ(doc.links[0].text, "a <b>c");
}

TEST(LinkMarkup, PlainTextOfTheShippedLayout)
{
    const LinkMarkupDocument doc =
        ParseLinkMarkup("<br><link>One</link><br><br>\r\n<link>Two</link>.<p>End");
    EXPECT_EQ(LinkMarkupPlainText(doc), "\nOne\n\nTwo.\n\nEnd");
}

struct ColorCase
{
    QString value;
    QString expected; // "" for none
};

void PrintTo(const ColorCase &c, std::ostream *os)
{
    *os << '"' << c.value.toStdString() << '"';
}

class ColorTable : public ::testing::TestWithParam<ColorCase>
{};

TEST_P(ColorTable, Parses)
{
    const std::optional<QColor> c = ParseMarkupColor(GetParam().value);
    // No colour maps to an empty string, so one expectation covers both outcomes.
    EXPECT_EQ(c ? c->name() : QString(), GetParam().expected);
}

// Names match regardless of case, with an optional cl prefix, surrounding blanks or quotes. #rgb
// doubles each digit. Values after $ or in decimal are read with red in the lowest byte, so
// $800000 and 8388608 (0x800000) both give #000080. Values above 0xFFFFFF, negatives and partial
// forms give none.
INSTANTIATE_TEST_SUITE_P(
    Values, ColorTable,
    ::testing::Values(ColorCase{"red", "#ff0000"}, ColorCase{"Navy", "#000080"},
                      ColorCase{"NAVY", "#000080"}, ColorCase{"#000080", "#000080"},
                      ColorCase{"#abc", "#aabbcc"}, ColorCase{"$800000", "#000080"},
                      ColorCase{"$0000ff", "#ff0000"}, ColorCase{"8388608", "#000080"},
                      ColorCase{"0", "#000000"}, ColorCase{"clNavy", "#000080"},
                      ColorCase{"CLRED", "#ff0000"}, ColorCase{" red ", "#ff0000"},
                      ColorCase{"\"red\"", "#ff0000"},
                      // System and palette colours have no fixed value.
                      ColorCase{"$FF00000F", ""}, ColorCase{"$1000000", ""},
                      ColorCase{"16777216", ""}, ColorCase{"-1", ""}, ColorCase{"", ""},
                      ColorCase{"$", ""}, ColorCase{"#12345", ""}, ColorCase{"nosuch", ""},
                      ColorCase{"12abc", ""}, ColorCase{"cl", ""}));

TEST(LinkMarkup, DeepNestingIsReadInOnePass)
{
    // Hostile captions: every tag and text piece must cost the same at any depth.
    QString nested;
    for (int i = 0; i < 100000; ++i)
        nested += QStringLiteral("<b>x");
    LinkMarkupDocument doc = ParseLinkMarkup(nested);
    // The repeated <b> tags are never closed, but every level has the same style, so all the x's
    // merge into one bold run of 100000 characters.
    ASSERT_EQ(doc.items.size(), 1);
    EXPECT_EQ(doc.items[0].run.text.size(), 100000);

    QString links;
    for (int i = 0; i < 50000; ++i)
        links += QStringLiteral("<link>y");
    doc = ParseLinkMarkup(links);
    ASSERT_EQ(doc.links.size(), 50000);
    // Each nested link is a different link, so every "y" is its own item, and the innermost, last
    // link holds only its own "y".
    EXPECT_EQ(doc.items.size(), 50000);
    EXPECT_EQ(doc.links.last().text, "y");
}
