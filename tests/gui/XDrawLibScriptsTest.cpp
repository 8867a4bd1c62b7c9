// Text in every script a publisher may name a product, a suite or a loop in, or write a licence
// in: shaped, broken into lines by the script's rules, right to left where it reads so, measured
// as it is drawn, and shortened in the middle when a line is too long for its rectangle.
#include <set>
#include <string>
#include <vector>

#include "ControlTest.h"
#include "DrawLibTest.h"
#include "ScriptSamples.h"

using namespace guitest;
using namespace ctltest;

TEST_F(DrawLibTest, ComposedAndDecomposedAccentsMeasureTheSame)
{
    const char composed[] = "Caf\xc3\xa9 Loops";
    const char decomposed[] = "Cafe\xcc\x81 Loops";
    EXPECT_EQ(lib->DrawTextSize(decomposed).right, lib->DrawTextSize(composed).right);
}

TEST_F(DrawLibTest, LicenceParagraphsWrapByTheirScript)
{
    lib->SetTextColor(XColor(0, 0, 0, 255));
    for (const Script& s : kScripts)
    {
        SCOPED_TRACE(s.name);
        lib->FillSolidRect(window.GetWindowRect(), kWhite, 0);
        // A box of about a third of the paragraph's width.
        int width = lib->DrawTextSize(s.text).right / 3 + 20;
        XRect box(20, 10, 20 + width - 1, 190);
        int measured = lib->DrawTextSize(s.text, box);
        ASSERT_EQ(lib->DrawTextBox(s.text, box), measured);
        EXPECT_GE(measured, 16 * 3 - 2);
        EXPECT_EQ((measured + 2) % 16, 0);

        XRect ink = Find(&window, XRect(10, 5, 299, box.top + measured + 10), Inked);
        ASSERT_TRUE(Found(ink));
        // Every line within the box, the last one in the height measured (a fallback face's
        // descender may reach into the row below).
        EXPECT_GE(ink.left, box.left);
        EXPECT_LE(ink.right, box.right);
        EXPECT_GE(ink.top, box.top);
        EXPECT_LE(ink.bottom, box.top + measured + 1);
        EXPECT_GT(ink.bottom, box.top + measured - 16);
        if (s.bRightToLeft)
        {
            // The lines end at the right margin, 2 pixels and the room's last pixel inside.
            EXPECT_GE(ink.right, box.right - 5);
            EXPECT_LE(ink.right, box.right - 2);
        }
        else
            EXPECT_LE(ink.left, box.left + 5);
        if (s.bBreaksWithoutBlanks)
        {
            // Without a blank to break at, lines are still broken well inside the text.
            XRect first = Find(&window, XRect(box.left, box.top, box.right, box.top + 13), Inked);
            EXPECT_GE(first.right, box.left + width / 2);
        }
    }
}

TEST_F(DrawLibTest, ARightToLeftLineStartsAtTheRight)
{
    // One line that fits: aligned right in its box, while a left-to-right line starts at the left.
    XRect box(5, 10, 294, 100);
    lib->SetTextColor(XColor(0, 0, 0, 255));
    int rightToLeft = 0;
    for (const Script& s : kScripts)
    {
        if (lib->DrawTextSize(s.text).right >= box.Width() - 5)
            continue;
        rightToLeft += s.bRightToLeft;
        SCOPED_TRACE(s.name);
        lib->FillSolidRect(window.GetWindowRect(), kWhite, 0);
        EXPECT_EQ(lib->DrawTextBox(s.text, box), 14);
        XRect ink = Find(&window, XRect(0, 5, 299, 35), Inked);
        ASSERT_TRUE(Found(ink));
        int start = s.bRightToLeft ? box.right - 2 - lib->DrawTextSize(s.text).right : box.left + 2;
        EXPECT_GE(ink.left, start - 1);
        EXPECT_LE(ink.left, start + 3);
    }
    EXPECT_EQ(rightToLeft, 2);
}

TEST_F(DrawLibTest, ALineTooLongForItsRectangleLosesItsMiddle)
{
    lib->SetTextColor(XColor(0, 0, 0, 255));
    const char* texts[] = {
        "Installing HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH...",
        "Installing 東京グルーヴ東京グルーヴ東京グルーヴ東京グルーヴ東京グルーヴ...",
        "Installing هذه اتفاقية ترخيص المستخدم النهائي لمكتبة الإيقاعات والأصوات...",
    };
    XRect rc(50, 100, 199, 120);
    for (const char* text : texts)
        for (int justify : {-1, 0, 1})
        {
            SCOPED_TRACE(text);
            lib->FillSolidRect(window.GetWindowRect(), kWhite, 0);
            lib->SetTextJustify(justify);
            XRect box = rc;
            lib->DrawText(text, &box);
            XRect ink = Find(&window, XRect(0, 90, 299, 130), Inked);
            ASSERT_TRUE(Found(ink));
            // Both ends of the text are shown, within 2 pixels of the rectangle's edges.
            EXPECT_GE(ink.left, rc.left + 2) << justify;
            EXPECT_LE(ink.left, rc.left + 18) << justify;
            EXPECT_LE(ink.right, rc.right - 2) << justify;
            EXPECT_GE(ink.right, rc.right - 18) << justify;
        }
    // The ellipsis stands in the middle: dots on the baseline, nothing at the height of capitals.
    if (!platform::kTextLayoutChecked)
        return;
    lib->FillSolidRect(window.GetWindowRect(), kWhite, 0);
    lib->SetTextJustify(-1);
    XRect box = rc;
    lib->DrawText(texts[0], &box);
    // Capitals stand on row 114 and reach up to row 107.
    bool bDotsOnly = false;
    for (int x = rc.left + 40; x < rc.right - 40 && !bDotsOnly; x++)
        bDotsOnly = Inked(Pixel(&window, x, 114)) && !ColumnHasInk(x, 107, 110);
    EXPECT_TRUE(bDotsOnly);
}

TEST_F(DrawLibTest, DistinctLettersOfEveryScriptLookDistinct)
{
    // A letter that no font of the text's fallback has is drawn as a box, and boxes all look
    // alike, whichever font's they are: so distinct letters drawn alike are boxes.
    const char* letters[] = {
        "\xe6\x9d\xb1", "\xe4\xba\xac", "\xe3\x83\x89", "\xe3\x83\xa9",             // 東 京 ド ラ
        "\xe4\xb8\x9c", "\xe9\xbc\x93",                                             // 东 鼓
        "\xeb\x8f\x84", "\xec\xbf\x84",                                             // 도 쿄
        "\xd9\x87", "\xd8\xb0", "\xd7\x96", "\xd7\x94",                             // ه ذ ז ה
        "\xe0\xb8\x82", "\xe0\xb8\x81", "\xe0\xa4\xaf", "\xe0\xa4\xb9",         // ข ก य ह
        "\xf0\x9f\xa5\x81", "\xf0\x9f\x8e\xb9", "\xe2\x9c\x93",                 // drum, keys, check
        "\xd0\x9b", "\xd0\xb8",                                                     // Л и
    };
    lib->SetTextColor(XColor(0, 0, 0, 255));
    auto picture = [this](const char* text)
    {
        lib->FillSolidRect(window.GetWindowRect(), kWhite, 0);
        lib->DrawText(text, 10, 10);
        std::vector<bool> ink;
        for (int y = 5; y < 35; y++)
            for (int x = 5; x < 45; x++)
                ink.push_back(Ink(x, y));
        return ink;
    };
    const std::vector<bool> box = picture(kNoFont);
    std::set<std::vector<bool>> seen;
    for (const char* letter : letters)
    {
        const std::vector<bool> drawn = picture(letter);
        EXPECT_NE(drawn, box) << letter;
        EXPECT_TRUE(seen.insert(drawn).second) << letter << " looks like a letter before it";
    }
}
