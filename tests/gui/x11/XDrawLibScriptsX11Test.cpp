// Text in every script drawn with a font that has its characters, and a character that no font
// has: what Pango tells of the glyphs it could not find.
#include <string>

#include "ControlTest.h"
#include "DrawLibTest.h"
#include "ScriptSamples.h"

using namespace guitest;
using namespace ctltest;

TEST_F(DrawLibTest, EveryScriptHasItsFont)
{
    for (const Script& s : kScripts)
        for (long kind = 0; kind < 4; kind++)
        {
            lib->SetTextFont(kind);
            EXPECT_EQ(lib->MissingGlyphs(s.text), 0) << s.name << " kind " << kind;
            EXPECT_GT(lib->DrawTextSize(s.text).right, 0) << s.name;
        }
}

TEST_F(DrawLibTest, ACharacterNoFontHasIsOneBoxAndTheLineGoesOn)
{
    std::string text = std::string("AB") + kNoFont + "CD";
    EXPECT_EQ(lib->MissingGlyphs(text.c_str()), 1);
    int before = lib->DrawTextSize((std::string("AB") + kNoFont).c_str()).right;
    EXPECT_GT(before, lib->DrawTextSize("AB").right + 2); // the box takes room
    EXPECT_GT(lib->DrawTextSize(text.c_str()).right, before);
    lib->SetTextColor(XColor(0, 0, 0, 255));
    lib->DrawText(text.c_str(), 10, 10);
    // "CD" is drawn after the box.
    XRect after = Find(&window, XRect(10 + before + 1, 5, 150, 30), Inked);
    ASSERT_TRUE(Found(after));
    EXPECT_LE(after.right, 10 + lib->DrawTextSize(text.c_str()).right);
    // In a box the line is not cut either: one line of five characters.
    XRect box(0, 40, 299, 199);
    EXPECT_EQ(lib->DrawTextBox(text.c_str(), box), 14);
}

TEST_F(DrawLibTest, EmojiAreDrawnInTheirOwnColours)
{
    lib->SetTextColor(XColor(0, 0, 0, 255));
    lib->DrawText("Tokyo Grooves \xf0\x9f\xa5\x81", 10, 10);
    XRect colour =
        Find(&window, XRect(0, 0, 299, 40),
             [](const XColor& c) { return c.red() != c.green() || c.green() != c.blue(); });
    ASSERT_TRUE(Found(colour));
    EXPECT_GT(colour.left, 10 + lib->DrawTextSize("Tokyo Grooves").right);
}
