/*
 * Checks XRegn, a list of at most kMaxPoints points that AddPoint fills and GetPoint reads by
 * index. Also checks the shape builders, which replace any earlier points with a closed outline
 * that ends on its first point.
 */
#include <gtest/gtest.h>

#include <vector>

#include "XRect.h"
#include "XRegn.h"

namespace
{
// Reads points by index until GetPoint returns false at the first index out of range.
std::vector<std::pair<int, int>> Points(const XRegn& regn)
{
    std::vector<std::pair<int, int>> points;
    int x, y;
    for (int i = 0; regn.GetPoint(i, &x, &y); i++)
        points.push_back({x, y});
    return points;
}
} // namespace

TEST(XRegn, RefusesPointsBeyondItsHundred)
{
    XRegn regn;
    for (int i = 0; i < XRegn::kMaxPoints; i++)
        EXPECT_TRUE(regn.AddPoint(i, -i));
    // Once the list is full, AddPoint refuses and the size stays at 100.
    EXPECT_FALSE(regn.AddPoint(1000, 1000));
    EXPECT_EQ(regn.GetSize(), 100);
    int x = 7, y = 8;
    // Reads out of range fail and leave x and y unchanged.
    EXPECT_FALSE(regn.GetPoint(100, &x, &y));
    EXPECT_FALSE(regn.GetPoint(-1, &x, &y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_TRUE(regn.GetPoint(99, &x, &y));
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, -99);
    regn.Clear();
    EXPECT_EQ(regn.GetSize(), 0);
}

TEST(XRegn, Shapes)
{
    XRegn regn;
    regn.AddPoint(1, 1);
    XRect rc(10, 20, 19, 35); // 10 wide, 16 high
    // The point (1, 1) added earlier is gone. The top edge runs from x = 10 to 20, and the tip is
    // ten rows lower at (15, 33).
    regn.CreateDownArrow(&rc);
    // w = 5, y0 = 20 + (16 - 10) / 2 = 23
    EXPECT_EQ(Points(regn),
              (std::vector<std::pair<int, int>>{{10, 23}, {20, 23}, {15, 33}, {10, 23}}));
    XRect tab(0, 0, 50, 20);
    // The tab rises from both bottom corners, with a bevel of two columns and two rows at each top
    // corner: (4, 2) to (6, 0), and (44, 0) to (46, 2).
    regn.CreateOnglet(&tab);
    EXPECT_EQ(Points(regn), (std::vector<std::pair<int, int>>{
                                {0, 20}, {4, 2}, {6, 0}, {44, 0}, {46, 2}, {50, 20}, {0, 20}}));
}
