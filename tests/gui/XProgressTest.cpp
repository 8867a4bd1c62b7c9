/*
 * Checks XProgress's built-in and class colours, the fill that follows SetValue, and a caption
 * drawn centred over the bar. SetValue rounds value * 127 to a level from 0 to 127 and redraws
 * only when the level changes. The fill then covers trunc(fillWidth * level / 127) columns, inside
 * a one-pixel frame and a one-pixel back border. CountedProgress counts OnDraw calls to show
 * exactly when redraws happen.
 */
#include "ControlTest.h"
#include "XClass.h"
#include "XProgress.h"

using namespace guitest;
using namespace ctltest;

namespace
{
// The fill tests register no class, so they rely on these built-in colours.
const XColor kBack(0, 0, 120, 255);
const XColor kFore(200, 0, 0, 255);
const XColor kFrame(160, 160, 160, 255);

// A bar that counts its draws.
class CountedProgress : public XProgress
{
  public:
    using XProgress::XProgress;
    // Counts each draw before drawing as usual, so tests can tell whether SetValue redrew.
    void OnDraw(XDrawLib* pDraw) override
    {
        draws++;
        XProgress::OnDraw(pDraw);
    }
    int draws = 0;
};
} // namespace

TEST(XProgress, BuiltInColoursAndTheWindowClass)
{
    TestWindow window;
    XProgress* pBar = new XProgress(&window, XRect(0, 0, 50, 20));
    EXPECT_EQ(pBar->GetBackColor(), kBack);
    EXPECT_EQ(pBar->GetForeColor(), kFore);
    EXPECT_EQ(pBar->GetFramColor(), kFrame);
    EXPECT_EQ(pBar->GetTextColor(), XColor(255, 255, 220, 255));
    EXPECT_EQ(pBar->GetCommand(), 0);

    // Bars created after the class is registered take all four colours from it.
    XClass* pClass = window.NewClass("XProgress");
    pClass->SetBackColor(XColor(0, 0, 40, 255));
    pClass->SetForeColor(XColor(65, 88, 164, 255));
    pClass->SetTextColor(XColor(255, 255, 255, 255));
    pClass->SetFramColor(XColor(0, 0, 0, 255));
    XProgress* pClassed = new XProgress(&window, XRect(0, 0, 50, 20));
    EXPECT_EQ(pClassed->GetBackColor(), XColor(0, 0, 40, 255));
    EXPECT_EQ(pClassed->GetForeColor(), XColor(65, 88, 164, 255));
    EXPECT_EQ(pClassed->GetTextColor(), XColor(255, 255, 255, 255));
    EXPECT_EQ(pClassed->GetFramColor(), XColor(0, 0, 0, 255));
}

TEST(XProgress, FillFollowsTheLevel)
{
    // The installer's bar: (20, 140)-(524, 160), a fill area of 501 columns from x = 22.
    TestWindow window(0, 545, 200);
    // A right edge of -20 in a window 545 wide becomes 524, as asserted below.
    CountedProgress* pBar = new CountedProgress(&window, XRect(20, 140, -20, 160));
    window.Show();
    Pump();
    // Columns 20 and 524 are frame and 21 and 523 are back border, which leaves 22 to 522: 501
    // columns for the fill.
    ASSERT_EQ(pBar->GetWindowRect(), XRect(20, 140, 524, 160));
    struct Case
    {
        float value;
        int level;
        int lastFilled; // window column; 21 for none
    } cases[] = {
        {0.5f, 64, 22 + 252 - 1}, // trunc(501 * 64 / 127) = 252
        {1.0f, 127, 522},         // Width - 4 columns
        {0.004f, 1, 22 + 3 - 1},  // trunc(501 / 127) = 3
        {0.003f, 0, 21},          // level 0: no fill
        {0.5f, 64, 22 + 252 - 1},
    };
    const int row = 147; // inside the fill's body
    for (const Case& c : cases)
    {
        int draws = pBar->draws;
        pBar->SetValue(c.value);
        EXPECT_EQ(pBar->GetValueInt(), c.level) << c.value;
        // Each case changes the level from the one before, so each SetValue draws exactly once.
        EXPECT_EQ(pBar->draws, draws + 1) << c.value;
        // Column 20 is frame and column 21 is back border, whatever the level.
        EXPECT_EQ(Str(Pixel(&window, 20, row)), Str(kFrame)) << c.value;
        EXPECT_EQ(Str(Pixel(&window, 21, row)), Str(kBack)) << c.value;
        if (c.lastFilled > 21)
        {
            EXPECT_EQ(Str(Pixel(&window, 22, row)), Str(kFore)) << c.value;
            EXPECT_EQ(Str(Pixel(&window, c.lastFilled, row)), Str(kFore)) << c.value;
        }
        // The column after the last filled one shows the back; at level 0 that is column 22
        // itself.
        EXPECT_EQ(Str(Pixel(&window, c.lastFilled + 1, row)), Str(kBack)) << c.value;
        EXPECT_EQ(Str(Pixel(&window, 524, row)), Str(kFrame)) << c.value;
        // The fill keeps a margin of two rows of back colour.
        EXPECT_EQ(Str(Pixel(&window, 22, 141)), Str(kBack)) << c.value;
        EXPECT_EQ(Str(Pixel(&window, 22, 159)), Str(kBack)) << c.value;
        // The fill's top row, 142, is a lighter shade: the fore colour scaled by 1.25, or the back
        // when nothing is filled.
        XColor top = c.lastFilled > 21 ? kFore * 1.25f : kBack;
        EXPECT_EQ(Str(Pixel(&window, 22, 142)), Str(top)) << c.value;
    }
    // A value of the same level draws nothing.
    int draws = pBar->draws;
    // 0.501 * 127 = 63.6, which rounds to 64, the level already set, so no draw happens.
    pBar->SetValue(0.501f);
    EXPECT_EQ(pBar->GetValueInt(), 64);
    EXPECT_EQ(pBar->draws, draws);
}

TEST(XProgress, CaptionCentredShownAtTheNextRedraw)
{
    TestWindow window(0, 545, 200);
    XProgress* pBar = new XProgress(&window, XRect(20, 140, -20, 160));
    window.Show();
    Pump();
    XRect bar = pBar->GetWindowRect();
    // Shrinking by one leaves out the frame, so any pixel that is not back colour is caption or
    // fill.
    bar.Expand(-1);
    EXPECT_FALSE(Found(Find(&window, bar, Not(kBack))));

    pBar->SetLabel("Suite 1");
    // SetLabel alone does not redraw the bar.
    EXPECT_FALSE(Found(Find(&window, bar, Not(kBack))));
    pBar->Redraw();
    XRect ink = Find(&window, bar, Not(kBack));
    ASSERT_TRUE(Found(ink));
    int w = window.GetDrawLib()->DrawTextSize("Suite 1").Width();
    // Centres the caption across the bar's 505 columns, starting from x = 20.
    int x = 20 + (505 - w) / 2;
    EXPECT_GE(ink.left, x);
    EXPECT_LE(ink.right, x + w);
    // (21 - 10) / 2 = 5, so the ink ends on row 160 - 5 - 1 = 154.
    EXPECT_EQ(ink.bottom, 140 + 20 - (21 - 10) / 2 - 1); // on the baseline

    // The caption is drawn over the fill.
    pBar->SetValue(1.0f);
    // SetValue at full level redraws the bar; pixels with green above 200 come from the caption
    // colour, not from the red fill, so the caption is drawn after the fill.
    EXPECT_TRUE(Found(Find(&window, ink, [](const XColor& c) { return c.green() > 200; })));
}
