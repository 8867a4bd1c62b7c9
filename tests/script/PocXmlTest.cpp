/*
 * Tests the script reader against scripts written to a temporary folder and opened from disk. The
 * fixture's Walk drives the reader the way a caller must: GetTag at one level returns each element
 * in turn until it returns false, and reading an element's children means calling GetTag at the
 * next level before going on at the current one. Walk flattens everything read into one string
 * that each case compares. Damaged scripts are checked for the kind and line of the damage,
 * GetString for cutting and entity handling, and the attribute accessors for size limits, lookups
 * and number parsing. The path helpers are tested on their own.
 */
#include "PocXml.h"

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "TestFiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
class PocXmlTest : public ::testing::Test
{
  protected:
    // Closing after every test means no test leaves a script open.
    void TearDown() override { m_xml.CloseFile(); }

    // Opens a script made of text.
    void Open(const std::string& text)
    {
        // Every Open writes the same file name, so each case overwrites the last script and
        // reopens the same reader, which must start again at the top (see OpenAndClose).
        std::string path = m_dir + "script.xml";
        ASSERT_TRUE(WriteFile(path, text));
        ASSERT_TRUE(m_xml.OpenFile(path.c_str()));
    }

    // Everything the reader yields, walked as the installer walks a script: elements with
    // their attributes, deeper levels inside braces, the text of "item" and "License".
    std::string Walk(int level)
    {
        std::string out;
        char name[512];
        // Output format: the name, then ":text;" for item and License; otherwise each attribute as
        // [name=value], "/" for an empty element, children in braces, and ";" to close. A false
        // GetTag at this level ends it and returns to the caller's level.
        while (m_xml.GetTag(level, name))
        {
            // The counter is shared across the recursion and reset by each case, so a reader that
            // keeps yielding elements fails after 1000 instead of looping forever.
            if (++m_tags > 1000)
            {
                ADD_FAILURE() << "the reader does not come to an end";
                break;
            }
            out += name;
            // Text elements are not descended into and their attributes are not printed, since
            // GetTag on them keeps the previous element's attributes (see
            // ItemKeepsTheAttributesOfThePreviousElement).
            if (PocXml::strmatch(name, "item") || PocXml::strmatch(name, "License"))
            {
                char text[512];
                m_xml.GetString(text, sizeof text);
                out += std::string(":") + text + ";";
                continue;
            }
            for (int i = 0; i < m_xml.AttrCount(); i++)
                out += std::string("[") + m_xml.AttrName(i) + "=" + m_xml.AttrValText(i) + "]";
            if (m_xml.EmptyElement())
                out += "/";
            else if (level < 3)
            {
                std::string inner = Walk(level + 1);
                // A child-less element not written as empty prints without braces, as "c;" for
                // "<c>t</c>".
                if (!inner.empty())
                    out += "{" + inner + "}";
            }
            out += ";";
        }
        return out;
    }

    TempFolder m_temp;
    // m_temp is declared before m_dir, so the folder exists when m_dir is initialised from it;
    // swapping these members would read from an unconstructed TempFolder.
    const std::string m_dir = m_temp.Dir();
    PocXml m_xml;
    int m_tags = 0;
};

struct WalkCase
{
    const char* what;
    std::string script;
    std::string walk;
};

TEST_F(PocXmlTest, WalksScripts)
{
    // Each script must be walked whole and end intact; expected strings use Walk's format.
    // Incomplete or unknown references such as "&am" and "&x;" are kept as they stand.
    const WalkCase cases[] = {
        {"declaration passed over",
         "<?xml version=\"1.0\"?>\r\n<product name='Funk Kit'>\r\n<suite name='Grooves'>\r\n"
         "<item>Loops/Funk1.rx2</item>\r\n<item>Loops/Funk2.rex</item>\r\n</suite>\r\n"
         "</product>\r\n<License>Use these loops in your music.</License>\r\n",
         "product[name=Funk Kit]{suite[name=Grooves]{item:Loops/Funk1.rx2;item:Loops/Funk2.rex;};};"
         "License:Use these loops in your music.;"},
        {"processing instructions, comments and document types passed over",
         "<?a?><?b?><!DOCTYPE r><r><!-- <x> -> y --><a/><!----></r>", "r{a/;};"},
        {"entities in attribute values",
         "<suite name='Drums &amp; Bass' b='&lt;&gt;&apos;' c='&quot;&am'/>",
         "suite[name=Drums & Bass][b=<>'][c=\"&am]/;"},
        {"an ampersand that begins no reference is one", "<s name='A & B' b='&amp' c='&x;'/>",
         "s[name=A & B][b=&amp][c=&x;]/;"},
        {"spaces around the equals sign", "<a  x = '1'  y='2' />", "a[x=1][y=2]/;"},
        {"double quotes", "<a x=\"1\" y=\"it's\" z='say \"hi\"'/>",
         "a[x=1][y=it's][z=say \"hi\"]/;"},
        {"white space separates the name", "<suite\n\tname='S'\r\n><item>i</item></suite>",
         "suite[name=S]{item:i;};"},
        {"a space and nothing else", "<suite ><item>i</item></suite>", "suite{item:i;};"},
        {"a name without a value", "<suite name><item>i</item></suite>", "suite{item:i;};"},
        {"an equals sign without quotes", "<a x=1/>", "a/;"},
        {"elements deeper than asked for passed over",
         "<r><a><b><c><d><e/>t</d></c><f/></b></a><z/></r>", "r{a{b{c;f/;};};z/;};"},
        {"nesting", "<r><a><b><c/><c>t</c></b>text</a><d x='1'/><e/></r><s/>",
         "r{a{b{c/;c;};};d[x=1]/;e/;};s/;"},
        {"empty items have no text", "<r><item/><item /><x>y</x></r>", "r{item:;item:;x;};"},
        {"text between elements is passed over", "<r>\n  words <a/> more\n</r>", "r{a/;};"},
        {"the enclosing element ends the level", "<r><a/></r><r2><b/></r2>", "r{a/;};r2{b/;};"},
        {"a greater-than sign inside quotes", "<a x='\">\"' y=\">\"/>", "a[x=\">\"][y=>]/;"},
        {"names and values that are not UTF-8 are read as Windows-1252",
         "<s name='Caf\xE9 \x80\x81' u='Caf\xC3\xA9'/>",
         "s[name=Caf\xC3\xA9 \xE2\x82\xAC\xEF\xBF\xBD][u=Caf\xC3\xA9]/;"},
        {"empty file", "", ""},
        {"no tags", "just text", ""},
    };
    for (const WalkCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Open(c.script);
        m_tags = 0;
        EXPECT_EQ(Walk(0), c.walk);
        // Once level 0 has run out, a further call, even with no name buffer, still returns false.
        EXPECT_FALSE(m_xml.GetTag(0, nullptr, 0));
        EXPECT_EQ(m_xml.GetDamage(), PocXml::kIntact);
    }
}

struct DamageCase
{
    const char* what;
    std::string script;
    std::string walk; // what was read before the damage
    PocXml::Damage damage;
    int line;
};

TEST_F(PocXmlTest, DamagedDocumentsStopWhereTheDamageIs)
{
    // Sixty-four nested "e" elements: wrapped in "f" they make 65 levels, one too many, while on
    // their own they read intact.
    const std::string deep64 = []
    {
        std::string s;
        for (int i = 0; i < 64; i++)
            s += "<e>";
        for (int i = 0; i < 64; i++)
            s += "</e>";
        return s;
    }();
    const DamageCase cases[] = {
        {"end of file inside a tag", "<product name='A'", "", PocXml::kEndInTag, 1},
        {"end of file inside an attribute value", "<r>\n<p name='A>\n", "r;", PocXml::kEndInTag, 3},
        {"end of file inside text", "<r>\n<item>Loops/a", "r{item:Loops/a;};", PocXml::kEndInText,
         2},
        {"end of file inside an entity reference", "<r><item>ab&am", "r{item:ab&am;};",
         PocXml::kEndInText, 1},
        {"end of file after an opening angle bracket", "<r><", "r;", PocXml::kEndInTag, 1},
        {"end of file inside the closing tag of a text", "<r><item>abc</it", "r{item:abc;};",
         PocXml::kEndInTag, 1},
        {"end of file inside an element", "<r>\n<a>\n<b/>\n", "r{a{b/;};};", PocXml::kEndInElement,
         4},
        {"a NUL byte", std::string("<r>\n<item>a\0b</item></r>", 24), "r{item:a;};",
         PocXml::kNulByte, 2},
        {"a tag of 4095 characters", "<r>\n<" + std::string(4095, 'a') + "/></r>", "r;",
         PocXml::kTagTooLong, 2},
        {"65 levels", "<f>" + deep64 + "</f>", "f{e{e{e;};};};", PocXml::kTooDeep, 1},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Open(c.script);
        m_tags = 0;
        // Walk ends here because a damaged reader returns false at every level; the count check in
        // Walk would catch one that did not.
        EXPECT_EQ(Walk(0), c.walk);
        EXPECT_EQ(m_xml.GetDamage(), c.damage);
        EXPECT_EQ(m_xml.DamageLine(), c.line);
        char name[8];
        // Once damaged, the reader stays stopped at level 0 too.
        EXPECT_FALSE(m_xml.GetTag(0, name));
    }
    // 64 levels are read whole.
    Open(deep64);
    m_tags = 0;
    // Walk descends only four levels, so 64 levels show as four braces deep, yet the reader passes
    // over the rest without damage.
    EXPECT_EQ(Walk(0), "e{e{e{e;};};};");
    EXPECT_EQ(m_xml.GetDamage(), PocXml::kIntact);
}

struct TextCase
{
    std::string text;
    int max;
    std::string expected;
    int result;
};

TEST_F(PocXmlTest, GetStringReadsText)
{
    // Each case gives raw text, the max passed to GetString (room including the terminator), the
    // expected text and the result. Line breaks around the text go but spaces stay; only the five
    // predefined references are replaced, and only when complete with ";". A reference or
    // multibyte character that does not fit whole is left out, not split, and cut text returns
    // max, e.g. "abcdef" with max 3 gives "ab" and 3. Tab, 0x01 and 0x1f are dropped; 0x7f is
    // kept.
    const TextCase cases[] = {
        {"\r\n  Loops/Funk1.rx2  \r\n", 512, "  Loops/Funk1.rx2  ", 19},
        {"&lt;x&gt;", 512, "<x>", 3},
        {"&amp;&apos;", 512, "&'", 2},
        {"a&quot;b", 512, "a\"b", 3},
        {"A & B.rx2", 512, "A & B.rx2", 9}, // an "&" that begins no reference is one
        {"&nbsp;x", 512, "&nbsp;x", 7},
        {"&amplifier;x", 512, "&amplifier;x", 12},
        {"&amp", 512, "&amp", 4},
        {"Caf\xC3\xA9.rx2", 512, "Caf\xC3\xA9.rx2", 9}, // UTF-8 stays
        {"Caf\xE9.rx2", 512, "Caf\xC3\xA9.rx2", 8},     // Windows-1252 becomes UTF-8
        {"Caf\xE9", 5, "Caf", 5},                       // cut at a character boundary
        {"Caf\xC3\xA9x", 5, "Caf", 5},
        {"a\tb\x01\x1f\x7f", 512, "ab\x7f", 3},
        {"abcdef", 3, "ab", 3},
        {"abcdef", 1, "", 1},
        {"abc", 4, "abc", 3},
        {"&quot;bc", 3, "\"b", 3},
        {"ab&lt;", 3, "ab", 3},
        {"", 512, "", 0},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.text + " max " + std::to_string(c.max));
        Open("<r><item>" + c.text + "</item><next/></r>");
        char name[16];
        ASSERT_TRUE(m_xml.GetTag(0, name));
        ASSERT_TRUE(m_xml.GetTag(1, name));
        EXPECT_STREQ(name, "item");
        // Prefilled with "#" so any byte written at or past index max shows up in the check below.
        std::string buf(600, '#');
        EXPECT_EQ(m_xml.GetString(&buf[0], c.max), c.result);
        EXPECT_STREQ(buf.c_str(), c.expected.c_str());
        // Nothing written beyond the terminator's place.
        EXPECT_EQ(buf.find_first_not_of('#', c.max), std::string::npos);
        // Cut or not, the next sibling is found.
        ASSERT_TRUE(m_xml.GetTag(1, name));
        EXPECT_STREQ(name, "next");
        // "next" closes level 1, so the next call at that level finds nothing.
        EXPECT_FALSE(m_xml.GetTag(1, name));
    }
}

TEST_F(PocXmlTest, GetStringCutAtMaxResumesAtTheNextSibling)
{
    // 600 bytes overflow the 512-byte buffer: 511 characters plus the terminator are kept, the
    // result is 512, and the other 89 are skipped so the second item is still found.
    std::string text(600, 'x');
    Open("<r><item>" + text + "</item><item>b</item></r>");
    char name[16];
    char buf[512];
    ASSERT_TRUE(m_xml.GetTag(0, name));
    ASSERT_TRUE(m_xml.GetTag(1, name));
    EXPECT_EQ(m_xml.GetString(buf, sizeof buf), 512);
    EXPECT_EQ(std::string(buf), text.substr(0, 511));
    ASSERT_TRUE(m_xml.GetTag(1, name));
    EXPECT_STREQ(name, "item");
    EXPECT_EQ(m_xml.GetString(buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "b");
    EXPECT_FALSE(m_xml.GetTag(1, name));
    EXPECT_FALSE(m_xml.GetTag(0, name));
}

TEST_F(PocXmlTest, GetStringWithoutRoomReadsNothing)
{
    Open("<r>abc</r>");
    char name[16];
    ASSERT_TRUE(m_xml.GetTag(0, name));
    // With max 0 nothing is written, 0 is returned and the text stays unread, so the next call
    // gets all three characters; this also reads text from an element that is not an item.
    EXPECT_EQ(m_xml.GetString(name, 0), 0);
    char buf[8];
    EXPECT_EQ(m_xml.GetString(buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "abc");
}

TEST_F(PocXmlTest, TagOfTheLongestLengthIsReadWhole)
{
    // "a x='...'" of 4094 characters.
    const std::string value(4094 - 6, 'v');
    // The tag text between the brackets is 5 + 4088 + 1 = 4094 characters; the value is stored cut
    // to kAttrValueSize - 1, yet the whole tag is consumed, so the child and the sibling are
    // found.
    Open("<a x='" + value + "'><child/></a><next/>");
    char name[8];
    ASSERT_TRUE(m_xml.GetTag(0, name));
    EXPECT_STREQ(name, "a");
    EXPECT_EQ(strlen(m_xml.AttrValText(0)), size_t(PocXml::kAttrValueSize - 1));
    char child[16];
    ASSERT_TRUE(m_xml.GetTag(1, child));
    EXPECT_STREQ(child, "child");
    EXPECT_FALSE(m_xml.GetTag(1, child));
    ASSERT_TRUE(m_xml.GetTag(0, child));
    EXPECT_STREQ(child, "next");
}

TEST_F(PocXmlTest, OverLongNamesAndValuesAreCut)
{
    std::string longName(150, 'n');
    std::string longValue(400, 'v');
    std::string attrs;
    for (int i = 0; i < 12; i++)
        attrs += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    // A 150-character name with a 400-character value and then a short attribute, then an element
    // with twelve attributes, a0 to a11.
    Open("<e " + longName + "='" + longValue + "' b='x'/><f" + attrs + "/>");

    char name[8];
    ASSERT_TRUE(m_xml.GetTag(0, name));
    EXPECT_STREQ(name, "e");
    ASSERT_EQ(m_xml.AttrCount(), 2);
    // Name and value are each cut to their buffer size less the terminator, and reading goes on
    // with the next attribute.
    EXPECT_EQ(std::string(m_xml.AttrName(0)), longName.substr(0, PocXml::kAttrNameSize - 1));
    EXPECT_EQ(std::string(m_xml.AttrValText(0)), longValue.substr(0, PocXml::kAttrValueSize - 1));
    EXPECT_STREQ(m_xml.AttrValText(1), "x");

    // Attributes beyond the tenth are read over and not kept.
    ASSERT_TRUE(m_xml.GetTag(0, name));
    EXPECT_STREQ(name, "f");
    ASSERT_EQ(m_xml.AttrCount(), PocXml::kMaxAttr);
    EXPECT_STREQ(m_xml.AttrName(9), "a9");
    EXPECT_STREQ(m_xml.AttrValText(9), "9");
    // Indexes out of range, above or below, give an empty string rather than failing, and a10 is
    // not found by name.
    EXPECT_EQ(m_xml.AttrNameIndex("a10"), -1);
    EXPECT_STREQ(m_xml.AttrValText(10), "");
    EXPECT_STREQ(m_xml.AttrName(-1), "");
}

TEST_F(PocXmlTest, TagNameIsCutToItsBuffer)
{
    Open("<product name='A'/><suite/>");
    // A four-byte name array receives three characters and a terminator; the attributes are still
    // read in full and the next tag starts cleanly.
    char name[4];
    ASSERT_TRUE(m_xml.GetTag(0, name));
    EXPECT_STREQ(name, "pro");
    EXPECT_STREQ(m_xml.AttrValText(0), "A");
    ASSERT_TRUE(m_xml.GetTag(0, name));
    EXPECT_STREQ(name, "sui");
}

TEST_F(PocXmlTest, ItemKeepsTheAttributesOfThePreviousElement)
{
    Open("<suite name='S'><item x='1'>a</item></suite>");
    char name[16];
    ASSERT_TRUE(m_xml.GetTag(0, name));
    // Because the element read is "item", the attribute list of "suite" stays in place instead of
    // x='1'; AttrValCmp compares case-sensitively.
    ASSERT_TRUE(m_xml.GetTag(1, name));
    EXPECT_STREQ(name, "item");
    EXPECT_EQ(m_xml.AttrCount(), 1);
    EXPECT_TRUE(m_xml.AttrNameCmp(0, "name"));
    EXPECT_TRUE(m_xml.AttrValCmp(0, "S"));
    EXPECT_FALSE(m_xml.AttrValCmp(0, "s"));
}

TEST_F(PocXmlTest, AttributeLookups)
{
    Open("<a one='1' two='2'/>");
    char name[8];
    ASSERT_TRUE(m_xml.GetTag(0, name));
    // Lookups by name are case-sensitive and give -1 when nothing matches.
    EXPECT_EQ(m_xml.AttrNameIndex("two"), 1);
    EXPECT_EQ(m_xml.AttrNameIndex("Two"), -1);
    EXPECT_TRUE(m_xml.AttrNameCmp(0, "one"));
    EXPECT_FALSE(m_xml.AttrNameCmp(1, "one"));
}

TEST_F(PocXmlTest, Numbers)
{
    struct Case
    {
        const char* value;
        float f;
        int i;
    };
    // The cases pin the parse: a leading "-" is taken but "+" is not, extra dots are skipped
    // ("3.1.4" gives 3.14), exponents and anything after a space end the number, and "--1" yields
    // -0. Integers truncate toward zero and clamp to the int range; an overflowing float becomes
    // HUGE_VALF.
    const Case cases[] = {
        {"-12.5", -12.5f, -12},
        {"3.1.4", 3.14f, 3},
        {"+1", 0.0f, 0},
        {"-2.9", -2.9f, -2},
        {"", 0.0f, 0},
        {"42", 42.0f, 42},
        {"7 8", 7.0f, 7},
        {"1e3", 1.0f, 1},
        {"--1", -0.0f, 0},
        {".5", 0.5f, 0},
        {"3000000000", 3e9f, 2147483647},
        {"-3000000000", -3e9f, -2147483647 - 1},
        {"999999999999999999999999999999999999999999999999999999999999", HUGE_VALF, 2147483647},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        Open(std::string("<n v='") + c.value + "'/>");
        char name[8];
        ASSERT_TRUE(m_xml.GetTag(0, name));
        EXPECT_FLOAT_EQ(m_xml.AttrValFloat(0), c.f);
        EXPECT_EQ(m_xml.AttrValInt(0), c.i);
    }
}

TEST_F(PocXmlTest, OpenAndClose)
{
    // A failed open leaves nothing to read: GetTag returns false, and GetString empties its buffer
    // and returns 0.
    EXPECT_FALSE(m_xml.OpenFile((m_dir + "missing.xml").c_str()));
    char name[8];
    EXPECT_FALSE(m_xml.GetTag(0, name));
    char buf[8] = "x";
    EXPECT_EQ(m_xml.GetString(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");

    // Reopening starts again at the top, whatever depth the last file was left at.
    Open("<a><b><c>");
    // The reader is left two levels deep in an unfinished file before it reopens.
    ASSERT_TRUE(m_xml.GetTag(0, name));
    ASSERT_TRUE(m_xml.GetTag(1, name));
    Open("<top/>");
    ASSERT_TRUE(m_xml.GetTag(0, name));
    EXPECT_STREQ(name, "top");
}

TEST_F(PocXmlTest, ALongScriptReadsFromAFileAsFromMemory)
{
    // Items of every length from 1 to 40 bytes and lines of two lengths: the file is read in
    // pieces, and tags, entity references and line breaks fall across their edges.
    std::string script = "<product name='P'>\n<suite name='S'>\n";
    std::string walk;
    for (int i = 0; i < 900; i++)
    {
        // Before "&amp;" and the index come 0 to 39 x's, and lines alternate LF and CR LF, so the
        // edges of the read pieces fall on every kind of boundary.
        const std::string text = std::string(size_t(i % 40), 'x') + "&amp;" + std::to_string(i);
        script += "<item>" + text + "</item>" + (i % 2 ? "\n" : "\r\n");
        walk += "item:" + std::string(size_t(i % 40), 'x') + "&" + std::to_string(i) + ";";
    }
    script += "</suite>\n</product>\n";
    // Guards the premise that the script is longer than 32768 bytes.
    ASSERT_GT(script.size(), size_t(32768));
    const std::string expected = "product[name=P]{suite[name=S]{" + walk + "};};";

    Open(script);
    EXPECT_EQ(Walk(0), expected);
    EXPECT_EQ(m_xml.GetDamage(), PocXml::kIntact);
    const int line = m_xml.DamageLine();
    const int column = m_xml.DamageColumn();
    EXPECT_EQ(line, 905); // after the last of 904 line breaks

    // The same script read from memory must end at the same line and column, so reading the file
    // in pieces must not change how positions are counted.
    m_xml.OpenText(script);
    m_tags = 0;
    EXPECT_EQ(Walk(0), expected);
    EXPECT_EQ(m_xml.DamageLine(), line);
    EXPECT_EQ(m_xml.DamageColumn(), column);
}

// The path with the platform's delimiter in place of "/".
std::string Native(std::string path)
{
    std::replace(path.begin(), path.end(), '/', PocXml::kPathDelim);
    return path;
}

TEST(PocXmlHelpers, FileName)
{
    // file_name returns what follows the last delimiter: empty when the path ends with one, the
    // whole path when it has none.
    const char* cases[][2] = {
        {"/a/b/Funk1.rx2", "Funk1.rx2"}, {"/a/b/", ""}, {"Funk1.rx2", "Funk1.rx2"}, {"", ""}};
    for (auto& c : cases)
        EXPECT_STREQ(PocXml::file_name(Native(c[0]).c_str()), c[1]) << c[0];
}

TEST(PocXmlHelpers, StrTrimAndPathVerify)
{
    // strtrim removes only trailing spaces, keeps leading ones, and works on the string in place.
    const char* trims[][2] = {{"ab  ", "ab"}, {"   ", ""}, {"", ""}, {" a b", " a b"}};
    for (auto& c : trims)
    {
        std::string s = c[0];
        EXPECT_STREQ(PocXml::strtrim(&s[0]), c[1]);
    }
    // path_verify turns every backslash into "/" in place and leaves forward slashes as they are.
    char path[] = "C:\\Loops\\a/b\\";
    PocXml::path_verify(path);
    EXPECT_STREQ(path, "C:/Loops/a/b/");
}

TEST(PocXmlHelpers, SuiteAndProductNames)
{
    std::string longName(100, 'p');
    // suite_name is the last non-empty component; product_name is the one before it less its last
    // six characters, e.g. "Funk Kit Volume" (15) gives "Funk Kit " (9) and "abcdef" gives "".
    // With no component before it the product name is empty.
    const char* cases[][3] = {
        // path, suite_name, product_name
        {"/lib/Funk Kit Volume/Grooves/", "Grooves", "Funk Kit "},
        {"lib/abcdefg/S/", "S", "a"},
        {"/lib/abcdef/S/", "S", ""},
        {"Grooves/", "Grooves", ""},
        {"/Grooves/", "Grooves", ""},
        {"/", "", ""},
        {"", "", ""},
        {"NoSeparator", "NoSeparator", ""},
        {"/lib/Prod123456/S", "S", "Prod"},
    };
    PocXml xml;
    for (auto& c : cases)
    {
        SCOPED_TRACE(c[0]);
        EXPECT_STREQ(xml.suite_name(Native(c[0]).c_str()), c[1]);
        EXPECT_STREQ(xml.product_name(Native(c[0]).c_str()), c[2]);
    }
    // With 100-character components both names are cut to 63 characters.
    std::string path = Native("/lib/" + longName + "/" + longName + "/");
    EXPECT_EQ(std::string(xml.suite_name(path.c_str())), longName.substr(0, 63));
    EXPECT_EQ(std::string(xml.product_name(path.c_str())), longName.substr(0, 63));
}

TEST_F(PocXmlTest, FileAndFolderExist)
{
    std::string file = m_dir + "script.xml";
    ASSERT_TRUE(WriteFile(file, "x"));
    // file_exist also accepts a folder, while an empty path and a missing file are rejected.
    EXPECT_TRUE(PocXml::file_exist(file.c_str()));
    EXPECT_TRUE(PocXml::dir_exist(m_dir.c_str()));
    EXPECT_TRUE(PocXml::file_exist(m_dir.c_str()));
    EXPECT_FALSE(PocXml::file_exist((m_dir + "missing").c_str()));
    EXPECT_FALSE(PocXml::file_exist(""));
    EXPECT_FALSE(PocXml::dir_exist("/"));
}
} // namespace
