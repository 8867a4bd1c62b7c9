// Text in every script a publisher may name a product, a suite or a loop in, or write a licence
// in: drawn with a font that has its characters, shaped, broken into lines by the script's rules,
// right to left where it reads so, and measured as it is drawn.
#include <string>

#include "ControlTest.h"
#include "DrawLibTest.h"

using namespace guitest;
using namespace ctltest;

namespace
{
struct Script
{
    const char* name;
    const char* text;
    bool bRightToLeft;
    bool bBreaksWithoutBlanks; // lines break between characters, as CJK and Thai do
};

const Script kScripts[] = {
    {"Japanese", "東京グルーヴのドラムとベースのループ集の使用許諾契約書です", false, true},
    {"Chinese", "东京律动鼓与贝斯循环素材库的最终用户许可协议全文", false, true},
    {"Korean", "도쿄 그루브 드럼 베이스 루프 라이브러리 사용권 계약서", false, false},
    {"Arabic", "هذه اتفاقية ترخيص المستخدم النهائي لمكتبة الإيقاعات", true, false},
    {"Hebrew", "זהו הסכם הרישיון למשתמש הקצה של ספריית הלופים", true, false},
    {"Thai", "ข้อตกลงการอนุญาตให้ใช้สิทธิ์สำหรับผู้ใช้ปลายทางของคลังเสียงนี้", false, true},
    {"Devanagari", "यह ड्रम और बेस लूप लाइब्रेरी का उपयोगकर्ता लाइसेंस समझौता है", false, false},
    {"Emoji", "Tokyo Grooves \xf0\x9f\xa5\x81 \xf0\x9f\x8e\xb9 \xe2\x9c\x93", false, false},
    {"Cyrillic", "Лицензионное соглашение с конечным пользователем", false, false},
};

// A code point in a private-use plane that no font of the system has.
const char kNoFont[] = "\xf4\x8f\xbf\xbd";

bool Inked(const XColor& c)
{
    return !(c == kWhite);
}
} // namespace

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

TEST_F(DrawLibTest, ComposedAndDecomposedAccentsMeasureTheSame)
{
    const char composed[] = "Caf\xc3\xa9 Loops";
    const char decomposed[] = "Cafe\xcc\x81 Loops";
    EXPECT_EQ(lib->DrawTextSize(decomposed).right, lib->DrawTextSize(composed).right);
    EXPECT_EQ(lib->MissingGlyphs(decomposed), 0);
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

        XRect ink = Find(&window, XRect(0, 0, 299, 199), Inked);
        ASSERT_TRUE(Found(ink));
        // Every line within the box, the last one in the height measured.
        EXPECT_GE(ink.left, box.left);
        EXPECT_LE(ink.right, box.right);
        EXPECT_GE(ink.top, box.top);
        EXPECT_LE(ink.bottom, box.top + measured);
        EXPECT_GT(ink.bottom, box.top + measured - 16);
        if (s.bRightToLeft)
        {
            // The lines end at the right margin, 2 pixels and the room's last pixel inside.
            EXPECT_GE(ink.right, box.right - 5);
            EXPECT_LE(ink.right, box.right - 2);
        }
        else
            EXPECT_LE(ink.left, box.left + 3);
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
        XRect ink = Find(&window, XRect(0, 0, 299, 199), Inked);
        ASSERT_TRUE(Found(ink));
        if (s.bRightToLeft)
        {
            EXPECT_GE(ink.right, box.right - 5);
            EXPECT_GT(ink.left, box.left + 20);
        }
        else
            EXPECT_LE(ink.left, box.left + 3);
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
            EXPECT_LE(ink.left, rc.left + 14) << justify;
            EXPECT_LE(ink.right, rc.right - 2) << justify;
            EXPECT_GE(ink.right, rc.right - 14) << justify;
        }
    // The ellipsis stands in the middle: dots on the baseline, nothing at the height of capitals.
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
