#include <gtest/gtest.h>

#include "XScale.h"

TEST(XScale, TheNearestQuarterHeldToOneToThree)
{
    struct Case
    {
        double ratio;
        int quarters;
    } cases[] = {
        {1, 4},  {1.124, 4}, {1.125, 5}, {1.25, 5}, {1.5, 6}, {1.75, 7}, {2, 8},      {2.5, 10},
        {3, 12}, {3.2, 12},  {40, 12},   {0.5, 4},  {0, 4},   {-2, 4},   {1e300, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.quarters, XScale::Nearest(c.ratio).Quarters()) << c.ratio;
    EXPECT_EQ(6, XScale::OfDpi(144).Quarters());
    EXPECT_EQ(5, XScale::OfDpi(120).Quarters());
    EXPECT_EQ(12, XScale(13).Quarters());
    EXPECT_EQ(4, XScale(0).Quarters());
}

TEST(XScale, ToolkitEdgesRoundToTheNearestScreenPixelHalvesUp)
{
    struct Case
    {
        int quarters;
        long v;
        long screen;
    } cases[] = {
        {4, 0, 0},       {4, 545, 545},  {4, -3, -3},    {5, 1, 1},     {5, 2, 3},
        {5, 545, 681},   {5, 300, 375},  {6, 1, 2},      {6, 545, 818}, {6, -1, -1},
        {6, -3, -4},     {7, 545, 954},  {8, 545, 1090}, {9, 3, 7},     {10, 545, 1363},
        {12, 545, 1635}, {12, 300, 900},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.screen, XScale(c.quarters).ToScreen(c.v)) << c.quarters << " " << c.v;
    EXPECT_EQ(3, XScale(6).ScreenEdge(1.75)); // 2.625
    EXPECT_EQ(4, XScale(6).ScreenEdge(2.5));  // 3.75
    EXPECT_EQ(2, XScale(4).ScreenEdge(1.5));
}

// Every screen pixel belongs to the one toolkit pixel whose edges enclose it, at every scale:
// a click on the first or last screen pixel of a control lands in that control.
TEST(XScale, EveryScreenPixelBelongsToTheToolkitPixelThatCoversIt)
{
    for (int quarters = 4; quarters <= 12; quarters++)
        for (long d = -40; d <= 1700; d++)
        {
            const XScale scale(quarters);
            const long v = scale.FromScreen(d);
            ASSERT_LE(scale.ToScreen(v), d) << quarters << " " << d;
            ASSERT_GT(scale.ToScreen(v + 1), d) << quarters << " " << d;
        }
}

TEST(XScale, ALineIsTheScalesWholePartThickOnTheSideNearerTheEdge)
{
    struct Case
    {
        int quarters;
        int v;
        long first;
        long end;
    } cases[] = {
        {4, 0, 0, 1},  {4, 19, 19, 20},  // scale 1: the pixel itself
        {8, 0, 0, 2},  {8, 19, 38, 40},  // scale 2: both of its screen pixels
        {6, 1, 2, 3},  {6, 19, 29, 30},  // 1.5: toolkit pixels of one screen pixel
        {6, 0, 0, 1},  {6, 18, 28, 29},  // or of two: the one nearer the edge
        {5, 3, 4, 5},  {5, 16, 20, 21},  // 1.25: 3.75-5 is pixel 4, 20-21.25 pixel 20
        {10, 0, 0, 2}, {10, 19, 48, 50}, // 2.5: two of three, outermost, or both of two
        {12, 0, 0, 3}, {12, 19, 57, 60},
    };
    for (const Case& c : cases)
    {
        long first = -1, end = -1;
        XScale(c.quarters).LineSpan(c.v, 0, 19, &first, &end);
        EXPECT_EQ(c.first, first) << c.quarters << " " << c.v;
        EXPECT_EQ(c.end, end) << c.quarters << " " << c.v;
    }
}
