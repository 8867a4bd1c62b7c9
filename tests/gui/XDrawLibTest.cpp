/*
 * Tests XDrawLib's primitives on the fixture's window, whose untouched pixels are white: inclusive
 * fills and outlines, raised and banded edges, lines, the draw rectangle as origin and clip,
 * scroll offsets, nested drawing passes, font kinds, text measurement, single-line justification,
 * word wrap, gradients, polygons and small marks. Each test draws through lib and reads the result
 * with Pixel, ScreenPixel or the ink helpers. Platform constants pick the expectations where
 * platforms differ.
 */
#include <string>

#include "DrawLibTest.h"
#include "XRegn.h"

using namespace guitest;

TEST_F(DrawLibTest, FillSolidRectIsInclusive)
{
    // Right and bottom are inclusive: (10, 10, 19, 14) paints 10 columns and 5 rows, both corners
    // included.
    lib->FillSolidRect(XRect(10, 10, 19, 14), kRed, 0);
    struct Case
    {
        int x, y;
        bool red;
    } cases[] = {{10, 10, true},  {19, 14, true}, {15, 12, true}, {9, 10, false},
                 {20, 10, false}, {10, 9, false}, {10, 15, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(&window, c.x, c.y) == kRed, c.red) << c.x << "," << c.y;
}

TEST_F(DrawLibTest, FillSolidRectTransparencyAndAlpha)
{
    // An alpha of 0 paints nothing.
    lib->FillSolidRect(XRect(0, 0, 9, 9), XColor(255, 0, 0, 0), 0);
    EXPECT_EQ(Str(Pixel(&window, 5, 5)), Str(kWhite));
    lib->FillSolidRect(XRect(0, 0, 9, 9), XColor(0, 0, 0, 128), 0);
    XColor blended = Pixel(&window, 5, 5);
    // Black at alpha 128 over white gives about 127 where the platform blends alpha; elsewhere the
    // colour is drawn opaque.
    if (platform::kBlendsAlpha)
    {
        EXPECT_NEAR(blended.red(), 127, 1);
        EXPECT_NEAR(blended.blue(), 127, 1);
    }
    else
        EXPECT_EQ(Str(blended), Str(XColor(0, 0, 0, 255)));
}

TEST_F(DrawLibTest, FillSolidRectRaisedEdges)
{
    XColor c(100, 100, 100, 255);
    // With an edge of 2, the two outer rows and columns at the top and left take c * 1.3, and
    // those at the bottom and right take c * 0.7. The top-right (20, 10) and bottom-left (10, 20)
    // corners belong to the dark edge.
    lib->FillSolidRect(XRect(10, 10, 20, 20), c, 2);
    XColor light = c * 1.3f, dark = c * 0.7f;
    struct Case
    {
        int x, y;
        XColor expected;
    } cases[] = {
        {10, 15, light}, {15, 10, light}, {10, 10, light}, {20, 10, dark},
        {20, 15, dark},  {15, 20, dark},  {10, 20, dark},  {11, 15, light},
        {19, 15, dark},  {15, 11, light}, {15, 19, dark},  {15, 15, c},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Str(Pixel(&window, k.x, k.y)), Str(k.expected)) << k.x << "," << k.y;
}

TEST_F(DrawLibTest, Fill3dRectBands)
{
    XColor c(100, 120, 140, 255);
    lib->Fill3dRect(XRect(5, 0, 40, 16), c);
    // One factor per row of the 17-row rectangle 0..16: 1.25 for the top two rows, 1.15 for the
    // third, 0.95 for rows 10 to 14 and 0.85 for the last two.
    const float rows[17] = {1.25f, 1.25f, 1.15f, 1,     1,     1,     1,     1,    1,
                            1,     0.95f, 0.95f, 0.95f, 0.95f, 0.95f, 0.85f, 0.85f};
    for (int y = 0; y <= 16; y++)
    {
        XColor expected = rows[y] == 1 ? c : c * rows[y];
        EXPECT_EQ(Str(Pixel(&window, 5, y)), Str(expected)) << "row " << y;
        EXPECT_EQ(Str(Pixel(&window, 40, y)), Str(expected)) << "row " << y;
    }
    // Column 41 and row 17, one past the right and bottom, stay white.
    EXPECT_EQ(Str(Pixel(&window, 41, 5)), Str(kWhite));
    EXPECT_EQ(Str(Pixel(&window, 5, 17)), Str(kWhite));
}

TEST_F(DrawLibTest, LinesIncludeBothEnds)
{
    lib->SetPenColor(kRed);
    // Lines include both end points, so (20, 5) is painted by both segments. The diagonal from
    // (30, 30) passes through (32, 32) but not (31, 30).
    lib->MoveTo(10, 5);
    lib->LineTo(20, 5);
    lib->LineTo(20, 9);
    lib->MoveTo(30, 30);
    lib->LineTo(34, 34);
    struct Case
    {
        int x, y;
        bool red;
    } cases[] = {{10, 5, true},   {20, 5, true},   {9, 5, false},  {21, 5, false}, {20, 9, true},
                 {20, 10, false}, {15, 4, false},  {15, 6, false}, {30, 30, true}, {32, 32, true},
                 {34, 34, true},  {35, 35, false}, {31, 30, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Pixel(&window, c.x, c.y) == kRed, c.red) << c.x << "," << c.y;
}

TEST_F(DrawLibTest, DrawRectIsAnOutline)
{
    // A one-pixel outline with both corners inclusive; the inside stays white.
    lib->DrawRect(XRect(50, 50, 60, 55), kRed);
    for (int x = 50; x <= 60; x++)
    {
        EXPECT_EQ(Str(Pixel(&window, x, 50)), Str(kRed));
        EXPECT_EQ(Str(Pixel(&window, x, 55)), Str(kRed));
    }
    for (int y = 50; y <= 55; y++)
    {
        EXPECT_EQ(Str(Pixel(&window, 50, y)), Str(kRed));
        EXPECT_EQ(Str(Pixel(&window, 60, y)), Str(kRed));
    }
    EXPECT_EQ(Str(Pixel(&window, 55, 52)), Str(kWhite));
    EXPECT_EQ(Str(Pixel(&window, 61, 52)), Str(kWhite));
}

TEST_F(DrawLibTest, DrawRectGivesTheOriginAndTheClip)
{
    // Coordinates become relative to (100, 50) and drawing is clipped to columns 100..109 and rows
    // 50..59, so the fill from -5 to 20 covers just those ten columns and rows.
    lib->SetDrawRect(XRect(100, 50, 109, 59));
    lib->FillSolidRect(XRect(-5, -5, 20, 20), kRed, 0);
    EXPECT_EQ(Str(Pixel(&window, 100, 50)), Str(kRed));
    EXPECT_EQ(Str(Pixel(&window, 109, 59)), Str(kRed));
    EXPECT_EQ(Str(Pixel(&window, 99, 50)), Str(kWhite));
    EXPECT_EQ(Str(Pixel(&window, 110, 59)), Str(kWhite));
    EXPECT_EQ(Str(Pixel(&window, 105, 60)), Str(kWhite));
    // SetClipping replaces the clip instead of narrowing it.
    lib->SetClipping(XRect(20, 0, 29, 9));
    // The new clip, local 20..29, is window 120..129: column 125 turns blue, while column 105,
    // inside the old clip only, keeps its red.
    lib->FillSolidRect(XRect(0, 0, 40, 9), XColor(0, 0, 200, 255), 0);
    EXPECT_EQ(Str(Pixel(&window, 125, 55)), Str(XColor(0, 0, 200, 255)));
    EXPECT_EQ(Str(Pixel(&window, 119, 55)), Str(kWhite));
    EXPECT_EQ(Str(Pixel(&window, 105, 55)), Str(kRed));
    // While clipping is ignored the clip stays as it was.
    lib->IgnoreClipping(true);
    lib->SetDrawRect(XRect(0, 0, 299, 199));
    // The full-window fill still reaches only the earlier clip: column 125 goes green and column
    // 105 stays red.
    lib->FillSolidRect(XRect(0, 0, 299, 199), XColor(0, 200, 0, 255), 0);
    lib->IgnoreClipping(false);
    EXPECT_EQ(Str(Pixel(&window, 125, 55)), Str(XColor(0, 200, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 105, 55)), Str(kRed));
}

TEST_F(DrawLibTest, OffsetShiftsTheContentUp)
{
    lib->SetDrawRect(XRect(0, 100, 99, 119));
    // An offset of 10 shifts the content up by 10 rows, so content row 10 lands on window row 100.
    lib->SetOffset(0, 10);
    lib->FillSolidRect(XRect(0, 10, 9, 10), kRed, 0); // content row 10 is the control's top row
    lib->SetOffset(0, -10);
    EXPECT_EQ(Str(Pixel(&window, 0, 100)), Str(kRed));
    EXPECT_EQ(Str(Pixel(&window, 0, 110)), Str(kWhite));
    // The offset leaves the draw rectangle as it was set.
    EXPECT_EQ(lib->GetDrawRect(), XRect(0, 100, 99, 119));
}

TEST_F(DrawLibTest, OnlyTheOutermostCloseShowsThePass)
{
    lib->FillSolidRect(XRect(0, 0, 9, 9), kRed, 0);
    // The fixture starts inside a pass; closing it shows the red on screen.
    lib->Close();
    EXPECT_EQ(Str(ScreenPixel(&window, 5, 5)), Str(kRed));
    ASSERT_TRUE(lib->Open(window.GetWindowRect(), nullptr));
    // The inner Close keeps the handle and leaves the screen as it was; only the outer Close shows
    // the blue and clears the handle.
    ASSERT_TRUE(lib->Open(XRect(0, 0, 20, 20), nullptr)); // nests
    lib->SetDrawRect(window.GetWindowRect());
    lib->FillSolidRect(XRect(0, 0, 9, 9), XColor(0, 0, 200, 255), 0);
    lib->Close();
    EXPECT_NE(lib->GetHandle(), nullptr);
    EXPECT_EQ(Str(ScreenPixel(&window, 5, 5)), Str(kRed));
    lib->Close();
    EXPECT_EQ(lib->GetHandle(), nullptr);
    EXPECT_EQ(Str(ScreenPixel(&window, 5, 5)), Str(XColor(0, 0, 200, 255)));
    // Reopened so that a pass is open again, as the test found it.
    ASSERT_TRUE(lib->Open(window.GetWindowRect(), nullptr));
}

TEST(DrawLib, OpenWithoutWindowFails)
{
    XDrawLib lib;
    EXPECT_FALSE(lib.Open(XRect(0, 0, 9, 9), nullptr));
    EXPECT_EQ(lib.GetHandle(), nullptr);
    // Text is measured outside a drawing pass too.
    XRect regular = lib.DrawTextSize("Tessary");
    // The bottom of a measured line is the font kind's baseline from platform::kBaseline, and kind
    // 3 measures wider than kind 0.
    EXPECT_EQ(regular.bottom, platform::kBaseline[0]);
    EXPECT_GT(regular.right, 20);
    lib.SetTextFont(3);
    XRect large = lib.DrawTextSize("Tessary");
    EXPECT_EQ(large.bottom, platform::kBaseline[3]);
    EXPECT_GT(large.right, regular.right);
}

TEST_F(DrawLibTest, FontKindsMeasureTheirBaseline)
{
    for (long kind = 0; kind < 4; kind++)
    {
        lib->SetTextFont(kind);
        EXPECT_EQ(lib->DrawTextSize("Tessary").bottom, platform::kBaseline[kind]) << kind;
        // Measurement starts at column 0 for every kind.
        EXPECT_EQ(lib->DrawTextSize("Tessary").left, 0);
    }
    lib->SetTextFont(0);
    int regular = lib->DrawTextSize("Installing Tessary").right;
    lib->SetTextFont(2);
    int bold = lib->DrawTextSize("Installing Tessary").right;
    lib->SetTextFont(1);
    int small = lib->DrawTextSize("Installing Tessary").right;
    lib->SetTextFont(3);
    int large = lib->DrawTextSize("Installing Tessary").right;
    // By width, kinds 2 and 3 are wider than kind 0 and kind 1 is narrower; kind 0 gives this text
    // between 60 and 110 pixels.
    EXPECT_GT(regular, 60);
    EXPECT_LT(regular, 110);
    EXPECT_GT(bold, regular);
    EXPECT_LT(small, regular);
    EXPECT_GT(large, regular);
    // A kind without a font keeps the current one.
    lib->SetTextFont(7);
    EXPECT_EQ(lib->DrawTextSize("Installing Tessary").right, large);
    // Empty text measures 0 wide.
    EXPECT_EQ(lib->DrawTextSize("").right, 0);
}

TEST_F(DrawLibTest, TextThatIsNotUtf8IsStillDrawn)
{
    lib->SetTextColor(XColor(0, 0, 0, 255));
    lib->DrawText("Caf\xe9 \xff", 10, 10);
    lib->DrawText("after", 10, 40);
    // Ink in row 16, 6 rows below each line's top, shows that both the line with invalid bytes and
    // the line after it were drawn.
    EXPECT_TRUE(RowHasInk(16, 10, 60));
    EXPECT_TRUE(RowHasInk(46, 10, 60));
    // Whether an invalid byte takes any width depends on the platform.
    if (platform::kInvalidBytesDrawn)
        EXPECT_GT(lib->DrawTextSize("Caf\xe9").right, lib->DrawTextSize("Caf").right);
    else
        EXPECT_EQ(lib->DrawTextSize("Caf\xe9").right, lib->DrawTextSize("Caf").right);
}

TEST_F(DrawLibTest, TextLineTopAndJustification)
{
    if (!platform::kTextLayoutChecked)
        GTEST_SKIP() << platform::kTextLayoutReason;
    lib->SetTextColor(XColor(0, 0, 0, 255));
    lib->DrawText("HIH", 10, 20);
    // Capitals stand on the baseline 9 rows below the top and reach about 8 rows up.
    EXPECT_FALSE(RowHasInk(18, 0, 100));
    EXPECT_TRUE(RowHasInk(22, 10, 40));
    EXPECT_TRUE(RowHasInk(28, 10, 40));
    EXPECT_FALSE(RowHasInk(29, 0, 100));

    // One line in a rectangle: left at +2, right ending before the edge, centred otherwise,
    // and never left of the rectangle.
    XRect rc(100, 100, 199, 120);
    // The width of "HIH" places the expected first ink column for each justification.
    int w = lib->DrawTextSize("HIH").Width();
    struct Case
    {
        int justify;
        const char* text;
        // The expected first ink column, allowing 2 pixels more. Left-justified text starts at 100
        // + 2 = 102, centred text at 100 + (100 - w) / 2, and right-justified text at 199 - w - 1.
        // A centred line wider than the rectangle starts at its left edge, 100.
        int first;
    } cases[] = {
        {-1, "HIH", 102},
        {0, "HIH", 100 + (100 - w) / 2},
        {1, "HIH", 199 - w - 1},
        {0, "HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", 100},
    };
    for (const Case& c : cases)
    {
        lib->FillSolidRect(XRect(0, 95, 299, 125), kWhite, 0);
        lib->SetTextJustify(c.justify);
        XRect box = rc;
        lib->DrawText(c.text, &box);
        int first = FirstInkColumn(90, 299, 100, 120);
        EXPECT_GE(first, c.first) << c.justify;
        EXPECT_LE(first, c.first + 2) << c.justify;
        // Baseline at bottom - (21 - 10) / 2 = row 115: ink up to row 114, none below.
        EXPECT_TRUE(RowHasInk(114, 100, 299));
        EXPECT_FALSE(RowHasInk(115, 0, 299));
        EXPECT_FALSE(RowHasInk(105, 0, 299));
    }
    // SetDrawRect brings the justification back to centred.
    lib->FillSolidRect(XRect(0, 95, 299, 125), kWhite, 0);
    lib->SetTextJustify(-1);
    lib->SetDrawRect(window.GetWindowRect());
    XRect box = rc;
    lib->DrawText("HIH", &box);
    EXPECT_GE(FirstInkColumn(90, 299, 100, 120), 100 + (100 - w) / 2);
}

TEST_F(DrawLibTest, WordWrapHeights)
{
    int aaaa = lib->DrawTextSize("aaaa").right;
    int pair = lib->DrawTextSize("aaaa aaaa").right;
    // A box in which one word fits and two do not.
    XRect narrow(0, 0, aaaa + 6, 199);
    // Width() - 4 is the room the text gets: one word fits in it and two do not.
    ASSERT_LT(aaaa, narrow.Width() - 4);
    ASSERT_GE(pair, narrow.Width() - 4);
    XRect wide(0, 0, 299, 199);
    struct Case
    {
        const char* text;
        XRect box;
        // One line measures 14 and each further line adds 16, so 2 lines give 30 and 3 give 46. 24
        // letters at 4 a line make 6 lines, 14 + 5 * 16 = 94. Empty text and a trailing blank
        // still measure one line.
        int height;
    } cases[] = {
        {"", wide, 14},
        {"one two three", wide, 14},
        {"aaaa aaaa aaaa", narrow, 46},
        {"aaaa aaaa", narrow, 30},
        {"aaaa ", narrow, 14},
        {"aaaaaaaaaaaaaaaaaaaaaaaa", narrow, 94}, // a word wider than the box is cut, 4 a line
        {"line\nfeed belongs to the word", wide, 14},
    };
    for (const Case& c : cases)
    {
        // Measuring and drawing return the same height.
        EXPECT_EQ(lib->DrawTextSize(c.text, c.box), c.height) << c.text;
        EXPECT_EQ(lib->DrawTextBox(c.text, c.box), c.height) << c.text;
    }
}

TEST_F(DrawLibTest, WordWrapDrawsLinesSixteenApart)
{
    int aaaa = lib->DrawTextSize("aaaa").right;
    XRect box(20, 30, 20 + aaaa + 6, 199);
    lib->FillSolidRect(window.GetWindowRect(), kWhite, 0);
    lib->SetTextColor(XColor(0, 0, 0, 255));
    // The trailing blank adds no fourth line, so the height is 46.
    EXPECT_EQ(lib->DrawTextBox("aaaa aaaa aaaa ", box), 46);
    // x-height letters of line k sit in rows top + 2 + 16k + 4 .. + 8.
    for (int k = 0; k < 3; k++)
    {
        int top = 30 + 2 + 16 * k;
        EXPECT_TRUE(RowHasInk(top + 6, 20, 120)) << k;
        EXPECT_FALSE(RowHasInk(top + 12, 0, 299)) << k;
        EXPECT_FALSE(RowHasInk(top - 1, 0, 299)) << k;
    }
    // Row 88, where a fourth line's letters would sit, stays empty.
    EXPECT_FALSE(RowHasInk(30 + 2 + 48 + 6, 0, 299));
    // The text starts 2 or 3 pixels inside the box's left edge at 20.
    EXPECT_GE(FirstInkColumn(0, 299, 30, 90), 22);
    EXPECT_LE(FirstInkColumn(0, 299, 30, 90), 23);
}

TEST_F(DrawLibTest, Gradients)
{
    lib->FillGradRect(XRect(0, 0, 50, 20), XColor(40, 40, 40, 255), XColor(40, 40, 40, 255));
    EXPECT_EQ(Str(Pixel(&window, 10, 10)), Str(kWhite)); // equal colours give no band
    lib->FillGradRect(XRect(0, 0, 50, 1), XColor(0, 0, 0, 255), XColor(255, 255, 255, 255));
    EXPECT_EQ(Str(Pixel(&window, 10, 0)), Str(kWhite)); // too low

    // The top row takes the first colour and row 99 the second, so the gradient covers rows 0..99
    // of the rectangle 0..100.
    lib->FillGradRect(XRect(0, 0, 50, 100), XColor(0, 0, 0, 255), XColor(254, 254, 254, 255));
    EXPECT_EQ(Str(Pixel(&window, 10, 0)), Str(XColor(0, 0, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 10, 99)), Str(XColor(254, 254, 254, 255)));
    for (int y = 1; y < 100; y++)
        EXPECT_GE(Pixel(&window, 10, y).red(), Pixel(&window, 10, y - 1).red()) << y;
    EXPECT_EQ(Str(Pixel(&window, 50, 50)), Str(kWhite)); // bands are right - left wide
}

TEST_F(DrawLibTest, PolygonsAndCheck)
{
    XRegn regn;
    regn.AddPoint(100, 100);
    regn.AddPoint(140, 100);
    regn.AddPoint(140, 140);
    regn.AddPoint(100, 140);
    lib->FillRegn(regn, XColor(0, 0, 200, 10)); // painted opaque
    EXPECT_EQ(Str(Pixel(&window, 120, 120)), Str(XColor(0, 0, 200, 255)));
    // Column 141, one past the square's right edge, stays white.
    EXPECT_EQ(Str(Pixel(&window, 141, 120)), Str(kWhite));
    lib->DrawCheck(10, 10);
    // The check mark drawn from (10, 10) is green at (16, 20).
    EXPECT_EQ(Str(Pixel(&window, 16, 20)), Str(XColor(0, 255, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 16, 15)), Str(kWhite)); // above the notch
    // The spot is rounded: (57, 59) and (58, 57) are painted, but the corner (57, 57) is not.
    lib->DrawSpot(60, 60, kRed);
    EXPECT_EQ(Str(Pixel(&window, 57, 59)), Str(kRed));
    EXPECT_EQ(Str(Pixel(&window, 58, 57)), Str(kRed));
    EXPECT_EQ(Str(Pixel(&window, 57, 57)), Str(kWhite));
}
