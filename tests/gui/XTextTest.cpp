#include <string>

#include "ControlTest.h"
#include "XClass.h"
#include "XPane.h"
#include "XText.h"

using namespace guitest;
using namespace ctltest;

namespace
{
const XColor kBack(0, 0, 80, 255);
const XColor kInk(255, 255, 200, 255);
const XColor kBarFill(0, 0, 0, 255);
const XColor kThumb(90, 90, 255, 255);

// A text control at (10, 10), 50 rows high, as wide as two words "mmmm" plus 10 pixels: a line
// of two words fits the full width but not the width left beside a scroll bar.
class TextTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        int pair = window.GetDrawLib()->DrawTextSize("mmmm mmmm").right;
        width = pair + 10;
        pText = new XText(&window, XRect(10, 10, 10 + width - 1, 59));
        pText->SetBackColor(kBack);
        pText->SetTextColor(kInk);
        window.Show();
        Pump();
    }
    // Whether a window row inside the text area (left of any scroll bar) shows text.
    bool RowHasInk(int y)
    {
        return Found(Find(&window, XRect(10, y, 10 + width - 19, y), Not(kBack)));
    }
    int DrawTextWidth(const char* text) { return window.GetDrawLib()->DrawTextSize(text).right; }
    std::string Words(int n)
    {
        std::string s;
        for (int i = 0; i < n; i++)
            s += i ? " mmmm" : "mmmm";
        return s;
    }

    TestWindow window{0, 300, 100};
    XText* pText = nullptr;
    int width = 0;
};
} // namespace

TEST_F(TextTest, EmptyLabelDrawsOnlyTheBackground)
{
    EXPECT_FALSE(Found(Find(&window, pText->GetWindowRect(), Not(kBack))));
    pText->SetLabel("");
    pText->Redraw();
    EXPECT_FALSE(Found(Find(&window, pText->GetWindowRect(), Not(kBack))));
}

TEST_F(TextTest, ScrollBarExactlyWhenTheTextIsTaller)
{
    if (!platform::kTextLayoutChecked)
        GTEST_SKIP() << platform::kTextLayoutReason;
    struct Case
    {
        int words;
        bool bScrollBar;
        int fullHeight; // the height of the wrapped text
    } cases[] = {
        {2, false, 14},
        {6, false, 46}, // three lines of two words fit in 50 rows
        {8, true, 126}, // a fourth line narrows the text: one word per line
    };
    int barColumn = 10 + width - 2; // inside the bar, right of the thumb
    for (const Case& c : cases)
    {
        pText->SetLabel(Words(c.words).c_str());
        pText->Redraw();
        EXPECT_EQ(pText->HasScrollBarY(), c.bScrollBar) << c.words;
        EXPECT_EQ(pText->GetFullHeight(), c.fullHeight) << c.words;
        EXPECT_EQ(Str(Pixel(&window, barColumn, 35)), Str(c.bScrollBar ? kBarFill : kBack))
            << c.words;
        // Text starts 2 pixels inside the control; the first line's letters below row 2 + 4.
        XRect ink = Find(&window, XRect(10, 10, 10 + width - 19, 59), Not(kBack));
        ASSERT_TRUE(Found(ink)) << c.words;
        EXPECT_GE(ink.left, 12) << c.words;
        EXPECT_LE(ink.left, 13) << c.words;
        EXPECT_GE(ink.top, 10 + 2 + 3) << c.words;
    }
}

TEST_F(TextTest, DraggingTheThumbScrollsTheText)
{
    pText->SetLabel(Words(8).c_str());
    pText->Redraw();
    ASSERT_EQ(pText->GetFullHeight(), 126);
    // Lines k = 0, 1, 2 have their letters in rows 2 + 16k + 4 .. 2 + 16k + 8 of the content.
    EXPECT_TRUE(RowHasInk(10 + 8));
    EXPECT_FALSE(RowHasInk(10 + 15));
    int thumbColumn = 10 + width - 8;
    // Thumb of 50 / 126 of the bar: rows 2 .. 16.
    EXPECT_EQ(Str(Pixel(&window, thumbColumn, 10 + 2)), Str(kThumb));
    EXPECT_EQ(Str(Pixel(&window, thumbColumn, 10 + 16)), Str(kThumb));
    EXPECT_EQ(Str(Pixel(&window, thumbColumn, 10 + 17)), Str(kBarFill));

    // 10 rows down moves the content by trunc(126 / 50 * 10) = 25 rows.
    Press(&window, thumbColumn, 20);
    Move(&window, thumbColumn, 30);
    Release(&window, thumbColumn, 30);
    Pump();
    EXPECT_EQ(pText->GetDrawOffsetY(), 25);
    EXPECT_FALSE(RowHasInk(10 + 8));
    EXPECT_TRUE(RowHasInk(10 + 15)); // line 2 now at rows 13 .. 17
    // The thumb moved to rows trunc(25 * 50 / 126) + 2 = 11 .. 25.
    EXPECT_EQ(Str(Pixel(&window, thumbColumn, 10 + 10)), Str(kBarFill));
    EXPECT_EQ(Str(Pixel(&window, thumbColumn, 10 + 11)), Str(kThumb));
    EXPECT_EQ(Str(Pixel(&window, thumbColumn, 10 + 25)), Str(kThumb));
    EXPECT_EQ(Str(Pixel(&window, thumbColumn, 10 + 26)), Str(kBarFill));

    // A press on the text itself is not taken.
    window.log.clear();
    Press(&window, 20, 20);
    Pump();
    EXPECT_EQ(Join(window.log), "window down 20,20 1 0");
}

TEST_F(TextTest, WordLongerThanALineIsCutBetweenLetters)
{
    // A word of 2000 letters runs over many lines, each within the width left beside the
    // scroll bar; the next word follows it.
    std::string text(2000, 'm');
    text += " mmmm";
    pText->SetLabel(text.c_str());
    pText->Redraw();
    EXPECT_TRUE(pText->HasScrollBarY());
    int lines = (pText->GetFullHeight() + 2) / 16;
    EXPECT_EQ(pText->GetFullHeight(), 16 * lines - 2);
    EXPECT_GE(lines, 2000 * DrawTextWidth("mmmmmmmmm") / (9 * (width - 19)));
    EXPECT_TRUE(RowHasInk(10 + 8));
    // Lines end where the text's room does: the width less the scroll bar's 14 and 3 more.
    XRect ink = Find(&window, XRect(10, 10, 10 + width - 1, 59),
                     [](const XColor& c) { return c.red() > c.blue(); });
    ASSERT_TRUE(Found(ink));
    EXPECT_LE(ink.right, 10 + width - 14 - 3);
    EXPECT_GE(ink.right, 10 + width - 14 - 3 - DrawTextWidth("m"));
}

TEST(XText, BuiltInColoursWithoutClass)
{
    TestWindow window(0, 100, 60);
    window.NewClass("XText")->SetTextColor(XColor(1, 2, 3, 255));
    XText* pText = new XText(&window, XRect(0, 0, 10, 10));
    EXPECT_EQ(pText->GetTextColor(), XColor(0, 0, 0, 255));
    EXPECT_EQ(pText->GetBackColor(), XColor(0, 0, 0, 255));
    EXPECT_EQ(pText->GetCommand(), 0);
}

TEST(XText, TransparentOverItsPane)
{
    TestWindow window(0, 200, 100);
    XPane* pPane = new XPane(&window, XRect(0, 0, 0, 0));
    pPane->SetBackColor(XColor(200, 0, 0, 255));
    XText* pText = new XText(pPane, XRect(20, 20, 120, 80));
    pText->SetTransparent();
    pText->SetLabel("i");
    window.Show();
    Pump();
    EXPECT_EQ(Str(Pixel(&window, 60, 60)), Str(XColor(200, 0, 0, 255)));
    XRect ink = Find(&window, pText->GetWindowRect(), Not(XColor(200, 0, 0, 255)));
    ASSERT_TRUE(Found(ink));
    EXPECT_LT(ink.right, 30);
}
