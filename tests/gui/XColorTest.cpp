/*
 * Tests XColor and XClass. For XColor: channels keep only the low byte of the integer given, the
 * named colour constants equal their packed RGBA, scaling clamps at 255 and leaves alpha alone,
 * and there are the inverse, lightness, contrast ratio and contrasting pick. For XClass: per-part
 * colours are kept only once set, and a singly linked list of classes is found and extended by
 * name. Str prints only red, green and blue, to label failed contrast checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "XClass.h"
#include "XColor.h"

namespace
{
void ExpectRgba(const XColor& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.red(), r);
    EXPECT_EQ(c.green(), g);
    EXPECT_EQ(c.blue(), b);
    EXPECT_EQ(c.alpha(), a);
}

std::string Str(const XColor& c)
{
    return "(" + std::to_string(c.red()) + "," + std::to_string(c.green()) + "," +
           std::to_string(c.blue()) + ")";
}
} // namespace

// Only the low byte is kept: -1 gives 255, -56 gives 200, -76 gives 180, 256 gives 0 and 257 gives
// 1; a default colour is opaque black.
TEST(XColor, ChannelsKeepTheLowByte)
{
    struct Case
    {
        int in[4];
        int out[4];
    } cases[] = {
        {{-1, -1, -1, -1}, {255, 255, 255, 255}},
        {{0, 0, 80, -1}, {0, 0, 80, 255}},
        {{-1, -1, -56, -1}, {255, 255, 200, 255}},
        {{-76, 256, 257, 0}, {180, 0, 1, 0}},
    };
    for (const Case& c : cases)
        ExpectRgba(XColor(c.in[0], c.in[1], c.in[2], c.in[3]), c.out[0], c.out[1], c.out[2],
                   c.out[3]);
    XColor set;
    set.SetColor(-1, 0, -76, 128);
    ExpectRgba(set, 255, 0, 180, 128);
    ExpectRgba(XColor(), 0, 0, 0, 255);
}

// Each constant's value is its packed RGBA, with red in the highest byte; aliases such as Aqua and
// Cyan share one value, and the table pins each value exactly.
TEST(XColor, NamedColoursIncludingTheExceptions)
{
    struct Case
    {
        QORCOLOR name;
        uint32_t rgba;
    } cases[] = {
        {kColorAliceBlue, 0xF0F8FFFF},      {kColorBlack, 0x000000FF},
        {kColorWhite, 0xFFFFFFFF},          {kColorRed, 0xFF0000FF},
        {kColorNavy, 0x000080FF},           {kColorLightGrey, 0xD3D3D3FF},
        {kColorLawngreen, 0x7CFC00FF},      {kColorGreen, 0x008000FF},
        {kColorMaroon, 0x800000FF},         {kColorPurple, 0x800080FF},
        {kColorTeal, 0x008080FF},           {kColorDarkGoldenRod, 0xB8860BFF},
        {kColorBlanchedAlmond, 0xFFFFCDFF}, {kColorGray, 0x7F7F7FFF},
        {kColorYellowGreen, 0x8BCD32FF},    {kColorNavyblue, 0x9FAFDFFF},
        {kColorTransparent, 0x00000000},    {kColorAqua, 0x00FFFFFF},
        {kColorCyan, 0x00FFFFFF},           {kColorFuchsia, 0xFF00FFFF},
        {kColorMagenta, 0xFF00FFFF},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ((uint32_t)c.name, c.rgba);
        EXPECT_EQ(XColor(c.name).rgba(), c.rgba);
    }
    ExpectRgba(XColor(kColorNavy), 0, 0, 128, 255);
    EXPECT_TRUE(XColor(kColorTransparent).IsTransparent());
    EXPECT_FALSE(XColor(kColorBlack).IsTransparent());
}

// Red, green and blue are multiplied and clamped at 255 while alpha is kept: 200 * 2 clamps to
// 255, 100 * 1.3 gives 130 and 180 * 0.85 gives 153.
TEST(XColor, Arithmetic)
{
    struct Case
    {
        XColor in;
        float factor;
        XColor out;
    } cases[] = {
        {XColor(200, 100, 50, 255), 0.5f, XColor(100, 50, 25, 255)},
        {XColor(200, 100, 50, 255), 2.0f, XColor(255, 200, 100, 255)},
        {XColor(200, 100, 50, 77), 1.3f, XColor(255, 130, 65, 77)},
        {XColor(180, 180, 200, 255), 1.25f, XColor(225, 225, 250, 255)},
        {XColor(180, 180, 200, 255), 0.85f, XColor(153, 153, 170, 255)},
        {XColor(10, 20, 30, 40), 0.0f, XColor(0, 0, 0, 40)},
    };
    for (const Case& c : cases)
    {
        XColor product = c.in * c.factor;
        ExpectRgba(product, c.out.red(), c.out.green(), c.out.blue(), c.out.alpha());
    }
    // The inverse takes each channel from 255 and keeps alpha: 80 becomes 175.
    ExpectRgba(XColor(0, 0, 80, 255).Inverse(), 255, 255, 175, 255);
    // Lightness is the mean of the three channels over 255, with alpha ignored: 255 / 3 / 255 =
    // 1/3.
    EXPECT_FLOAT_EQ(XColor(255, 0, 0, 0).Light(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(XColor(0, 51, 0, 255).fgreen(), 0.2f);
    // rgba() packs the channels as red, green, blue, alpha from the highest byte down.
    EXPECT_EQ(XColor(1, 2, 3, 4).rgba(), 0x01020304u);
    EXPECT_TRUE(XColor(1, 2, 3, 4) == XColor(1, 2, 3, 4));
    EXPECT_FALSE(XColor(1, 2, 3, 4) == XColor(1, 2, 3, 5));
}

TEST(XColor, ContrastRatiosAreTheWcagOnes)
{
    // Expected values from the WCAG 2 formula computed independently.
    struct Case
    {
        // The cases show the ratio is the same in either order, 21 for black on white and 1 for
        // equal colours.
        XColor a, b;
        float ratio;
    } cases[] = {
        {XColor(0, 0, 0, 255), XColor(255, 255, 255, 255), 21.0f},
        {XColor(255, 255, 255, 255), XColor(0, 0, 0, 255), 21.0f},
        {XColor(119, 119, 119, 255), XColor(255, 255, 255, 255), 4.478f},
        {XColor(0, 0, 80, 255), XColor(255, 255, 255, 255), 18.82f},
        {XColor(180, 180, 200, 255), XColor(0, 0, 0, 255), 10.303f},
        {XColor(255, 0, 0, 255), XColor(0, 0, 0, 255), 5.252f},
        {XColor(0, 0, 255, 0), XColor(255, 255, 255, 255), 8.592f}, // alpha plays no part
        {XColor(128, 128, 128, 255), XColor(128, 128, 128, 255), 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(XColor::Contrast(c.a, c.b), c.ratio, 0.002f)
            << Str(c.a) << " against " << Str(c.b);
}

TEST(XColor, TheContrastingColourStandsOutAgainstEveryBackground)
{
    // Steps of 5 from 0 to 255 give 52 values per channel, 140608 backgrounds; ASSERT stops at the
    // first one that fails.
    for (int r = 0; r < 256; r += 5)
        for (int g = 0; g < 256; g += 5)
            for (int b = 0; b < 256; b += 5)
            {
                const XColor back(r, g, b, 255);
                const XColor ring = XColor::Contrasting(back);
                ASSERT_GE(XColor::Contrast(ring, back), 4.58f) << Str(back);
            }
    // Dark navy gets white and the light button face gets black.
    EXPECT_EQ(XColor::Contrasting(XColor(0, 0, 80, 255)), XColor(255, 255, 255, 255));
    EXPECT_EQ(XColor::Contrasting(XColor(180, 180, 200, 255)), XColor(0, 0, 0, 255));
}

TEST(XClass, PartsAreSetOneByOne)
{
    XClass cls("XProgress");
    // Names match exactly: case and a trailing blank both count.
    EXPECT_TRUE(cls.HasName("XProgress"));
    EXPECT_FALSE(cls.HasName("xprogress"));
    EXPECT_FALSE(cls.HasName("XProgress "));
    XColor out(1, 2, 3, 4);
    // A part not yet set answers false and leaves the output untouched.
    EXPECT_FALSE(cls.GetColor(back, &out));
    EXPECT_EQ(out, XColor(1, 2, 3, 4));
    cls.SetBackColor(XColor(0, 0, 40, 255));
    cls.SetTextColor(XColor(255, 255, 255, 255));
    // Setting a part again replaces the earlier colour.
    cls.SetTextColor(XColor(1, 1, 1, 255));
    EXPECT_TRUE(cls.GetBackColor(&out));
    EXPECT_EQ(out, XColor(0, 0, 40, 255));
    EXPECT_TRUE(cls.GetColor(text, &out));
    EXPECT_EQ(out, XColor(1, 1, 1, 255));
    EXPECT_FALSE(cls.GetGridColor(&out));
    EXPECT_FALSE(cls.GetForeColor(&out));
    EXPECT_FALSE(cls.GetFramColor(&out));
}

TEST(XClass, ListsFindAndAppend)
{
    XClass* pFirst = nullptr;
    // NewInList appends a new name at the end and gives back the existing class for a name already
    // listed; the head stays the first class made.
    XClass* a = XClass::NewInList(&pFirst, "A");
    XClass* b = XClass::NewInList(&pFirst, "B");
    EXPECT_EQ(XClass::NewInList(&pFirst, "A"), a);
    EXPECT_EQ(pFirst, a);
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(XClass::FindInList(pFirst, "B"), b);
    EXPECT_EQ(XClass::FindInList(pFirst, "C"), nullptr);
    // ReleaseList frees the list and sets the head to null.
    XClass::ReleaseList(&pFirst);
    EXPECT_EQ(pFirst, nullptr);
}
