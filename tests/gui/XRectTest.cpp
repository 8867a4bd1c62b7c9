/*
 * Checks XRect's model of inclusive edges. Width and Height count both edges, so a one-point
 * rectangle measures 1 by 1, and InsideRect accepts points on every edge. Also checks the
 * constructor's argument order, resizing that keeps the top-left, Offset, Expand and equality.
 */
#include <gtest/gtest.h>

#include "XRect.h"

TEST(XRect, SizeOfInclusiveEdges)
{
    struct Case
    {
        XRect rc;
        int width;
        int height;
    } cases[] = {
        {XRect(), 1, 1},
        {XRect(10, 20, 10, 20), 1, 1},
        {XRect(0, 0, 544, 299), 545, 300},
        {XRect(-5, -5, 5, 5), 11, 11},
        {XRect(20, 140, 524, 160), 505, 21},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.rc.Width(), c.width);
        EXPECT_EQ(c.rc.Height(), c.height);
    }
}

TEST(XRect, ArgumentOrderIsLeftTopRightBottom)
{
    XRect rc(1, 2, 3, 4);
    EXPECT_EQ(rc.left, 1);
    EXPECT_EQ(rc.top, 2);
    EXPECT_EQ(rc.right, 3);
    EXPECT_EQ(rc.bottom, 4);
}

TEST(XRect, SetWidthAndHeightKeepTheTopLeft)
{
    XRect rc(10, 20, 0, 0);
    // SetWidth(5) puts right at left + 4 = 14; SetHeight(1) makes bottom equal to top.
    rc.SetWidth(5);
    rc.SetHeight(1);
    EXPECT_EQ(rc, XRect(10, 20, 14, 20));
}

TEST(XRect, InsideOnAllEdgesNotOnePixelOut)
{
    XRect rc(10, 20, 30, 40);
    struct Case
    {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 20, true}, {30, 20, true},  {10, 40, true},  {30, 40, true},  {20, 30, true},
        {9, 30, false}, {31, 30, false}, {20, 19, false}, {20, 41, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rc.InsideRect(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(XRect, OffsetExpandAndEquality)
{
    XRect rc(10, 20, 30, 40);
    rc.Offset(-10, 5);
    EXPECT_EQ(rc, XRect(0, 25, 20, 45));
    // Expand moves every edge outward by n: 0 - 2 = -2 and 45 + 2 = 47. A negative n shrinks, so
    // -2 + 3 = 1.
    rc.Expand(2);
    EXPECT_EQ(rc, XRect(-2, 23, 22, 47));
    rc.Expand(-3);
    EXPECT_EQ(rc, XRect(1, 26, 19, 44));
    // Equality compares all four edges, so one different bottom makes it false.
    EXPECT_FALSE(rc == XRect(1, 26, 19, 45));
    XRect copy = rc;
    EXPECT_EQ(copy, rc);
}
