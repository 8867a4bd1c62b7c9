// Where each element stands, as the publisher's check reports it; a script held in memory.
#include "PocXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(PocXml, EachElementKeepsItsPlace)
{
    // Line and column are 1-based, as the first case shows. The others show that a tab counts as
    // one column (column 7 after "b -->" and a tab), that a CR LF pair is one line break, and that
    // columns count characters: in the UTF-8 case the element stands at byte 16 but at column 13.
    const struct
    {
        const char* what;
        std::string script;
        int line;
        int column;
    } cases[] = {
        {"first", "<product>", 1, 1},
        {"after a declaration", "<?xml version='1.0'?>\n  <product>", 2, 3},
        {"after a comment of two lines", "<!-- a\nb -->\t<product>", 2, 7},
        {"after UTF-8 letters", "<!-- \xC3\xA9\xE2\x82\xAC -->x<product>", 1, 13},
        {"after CR LF", "\r\n\r\n<product>", 3, 1},
    };
    for (const auto& c : cases)
    {
        PocXml xml;
        xml.OpenText(c.script);
        char name[64];
        ASSERT_TRUE(xml.GetTag(0, name)) << c.what;
        EXPECT_EQ(c.line, xml.TagLine()) << c.what;
        EXPECT_EQ(c.column, xml.TagColumn()) << c.what;
    }
}

TEST(PocXml, DamageKeepsItsColumn)
{
    PocXml xml;
    xml.OpenText(std::string("<product name='P'>\n  <suite ") + '\0');
    char name[64];
    EXPECT_TRUE(xml.GetTag(0, name));
    EXPECT_FALSE(xml.GetTag(1, name));
    EXPECT_EQ(PocXml::kNulByte, xml.GetDamage());
    EXPECT_EQ(2, xml.DamageLine());
    EXPECT_EQ(10, xml.DamageColumn());
}

TEST(PocXml, AScriptInMemoryReadsAsFromAFile)
{
    PocXml xml;
    xml.OpenText("<product name='Kit'><suite name='S'><item>Loops/A.rx2</item></suite></product>");
    char name[64];
    ASSERT_TRUE(xml.GetTag(0, name));
    EXPECT_STREQ("Kit", xml.AttrValText(0));
    ASSERT_TRUE(xml.GetTag(1, name));
    ASSERT_TRUE(xml.GetTag(2, name));
    char text[64];
    // The result 11 is the length of "Loops/A.rx2", read from memory just as GetString reads it
    // from a file.
    EXPECT_EQ(11, xml.GetString(text, sizeof text));
    EXPECT_STREQ("Loops/A.rx2", text);
    // Each level ends with a false GetTag, innermost first, before the next level out can end.
    EXPECT_FALSE(xml.GetTag(2, name));
    EXPECT_FALSE(xml.GetTag(1, name));
    EXPECT_FALSE(xml.GetTag(0, name));
    EXPECT_EQ(PocXml::kIntact, xml.GetDamage());
}

} // namespace
