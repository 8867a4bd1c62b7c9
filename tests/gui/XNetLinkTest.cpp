/*
 * Checks XNetLink, a clickable text link: its fixed blue text, which ignores a registered class,
 * and an underline drawn only while the mouse hovers over it. The text and underline turn red
 * while the button is held. One "command 4" entry is logged on release, wherever the mouse is let
 * go. The fixture builds the link on white, pumps once and clears the log, so each test sees only
 * the events it causes.
 */
#include <string>

#include "ControlTest.h"
#include "XClass.h"
#include "XNetLink.h"

using namespace guitest;
using namespace ctltest;

namespace
{
const XColor kWhite(255, 255, 255, 255);
const XColor kBlue(0, 0, 180, 255);
const XColor kRed(255, 0, 0, 255);

// Judges a pixel by its dominant channel with a margin of 60, so antialiased edge pixels count
// too, not only exact colours.
bool Bluish(const XColor& c)
{
    return c.blue() > c.red() + 60;
}
bool Reddish(const XColor& c)
{
    return c.red() > c.blue() + 60;
}

// A link of 131 x 15 at (10, 20)-(140, 34) on white, as the installer's.
class NetLinkTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The third argument is the command number; Commands counts its log entries.
        pLink = new XNetLink(&window, XRect(10, 20, 140, 34), 4);
        pLink->SetBackColor(kWhite);
        pLink->SetLabel("www.rmx.com"); // no descenders, so only the underline reaches row 33
        window.Show();
        Pump();
        window.log.clear();
        // Width of the drawn label, used to predict the column where the underline ends.
        w = window.GetDrawLib()->DrawTextSize("www.rmx.com").right;
    }
    // Only row 33, the link's last row, across its full width; any non-white pixel there belongs
    // to the underline.
    XRect Underline() { return Find(&window, XRect(10, 33, 140, 33), Not(kWhite)); }
    // Counts command entries in the window log; other entries, such as mouse events, are ignored.
    int Commands()
    {
        int n = 0;
        for (const std::string& e : window.log)
            n += e == "command 4 0 0";
        return n;
    }

    TestWindow window{0, 200, 60};
    XNetLink* pLink = nullptr;
    int w = 0;
};
} // namespace

TEST(XNetLink, BuiltInColoursWithoutClass)
{
    TestWindow window;
    // The class is registered before the link is created, yet the link keeps its built-in colours.
    window.NewClass("XNetLink")->SetTextColor(XColor(1, 2, 3, 255));
    XNetLink* pLink = new XNetLink(&window, XRect(0, 0, 50, 20), 4);
    EXPECT_EQ(pLink->GetTextColor(), kBlue);
    // The back is black by default; the fixture sets it to white.
    EXPECT_EQ(pLink->GetBackColor(), XColor(0, 0, 0, 255));
    EXPECT_EQ(pLink->GetCommand(), 4);
}

TEST_F(NetLinkTest, BlueTextUnderlinedWhileHovered)
{
    if (!platform::kTextLayoutChecked)
        GTEST_SKIP() << platform::kTextLayoutReason;
    XRect ink = Find(&window, pLink->GetWindowRect(), Not(kWhite));
    ASSERT_TRUE(Found(ink));
    EXPECT_GE(ink.left, 12);
    EXPECT_EQ(ink.bottom, 29); // the line's top at local row 1, its baseline at row 10
    EXPECT_TRUE(Found(Find(&window, ink, Bluish)));
    EXPECT_FALSE(Found(Find(&window, ink, Reddish)));
    EXPECT_FALSE(Found(Underline()));

    // Point (50, 27) is inside the link's rectangle, so moving there makes it hovered.
    Move(&window, 50, 27);
    Pump();
    // The underline runs from column 12, where the text starts, to 12 + w, and is blue at both
    // ends.
    EXPECT_EQ(Underline(), XRect(12, 33, 12 + w, 33));
    EXPECT_EQ(Str(Pixel(&window, 12, 33)), Str(kBlue));
    EXPECT_EQ(Str(Pixel(&window, 12 + w, 33)), Str(kBlue));

    // Moving out of the link removes the underline, and hovering alone sends no command.
    Move(&window, 180, 50);
    Pump();
    EXPECT_FALSE(Found(Underline()));
    EXPECT_EQ(Commands(), 0);
}

TEST_F(NetLinkTest, RedWhileHeld)
{
    // Moving first means the press arrives while the link is hovered.
    Move(&window, 50, 27);
    Press(&window, 50, 27);
    Pump();
    XRect ink = Find(&window, pLink->GetWindowRect(), Not(kWhite));
    EXPECT_TRUE(Found(Find(&window, ink, Reddish)));
    EXPECT_FALSE(Found(Find(&window, ink, Bluish)));
    // The underline also turns red while the button is held.
    EXPECT_EQ(Str(Pixel(&window, 12, 33)), Str(kRed));
    Release(&window, 50, 27);
    Pump();
    EXPECT_FALSE(Found(Find(&window, ink, Reddish)));
    // Releasing on the link sends exactly one command, and the red is gone afterwards.
    EXPECT_EQ(Commands(), 1);
}

TEST_F(NetLinkTest, ReleaseAnywhereSendsTheCommand)
{
    struct Case
    {
        const char* name;
        bool bMoveAway;
        int x, y; // where the mouse is released
    } cases[] = {
        {"on the link", false, 50, 27},
        {"elsewhere in the window", false, 180, 50},
        {"after moving away", true, 180, 50},
        {"outside the window", true, -30, 300},
    };
    for (const Case& c : cases)
    {
        // The log is cleared for each case, so Commands counts only this press and release.
        window.log.clear();
        // Every case presses on the link and then varies where the button is released, including
        // outside the window.
        Press(&window, 50, 27);
        if (c.bMoveAway)
            Move(&window, c.x, c.y);
        Release(&window, c.x, c.y);
        Pump();
        EXPECT_EQ(Commands(), 1) << c.name;
        EXPECT_FALSE(Found(Find(&window, pLink->GetWindowRect(), Reddish))) << c.name;
    }
}
