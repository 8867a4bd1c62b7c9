/*
 * Checks the push button in a shown window: its built-in colours, the bevel pixels when released
 * and pressed, where the label sits, how it draws when disabled, and how press, move and release
 * over it set its value and send its command. The fixture's button covers (10, 10)-(99, 29)
 * inclusive and sends command 3; Commands counts the "command 3 0 0" entries a completed click
 * leaves in the log. Each bevel shade expected is kFace scaled by a factor, with the arithmetic
 * that XColorTest pins down.
 */
#include <string>
#include <vector>

#include "ControlTest.h"
#include "XButton.h"
#include "XClass.h"
#include "XPic.h"

using namespace guitest;
using namespace ctltest;

namespace
{
// The default back and frame colours, checked in BuiltInState; every bevel shade in the probes is
// a product of kFace.
const XColor kFace(180, 180, 200, 255);
const XColor kFrame(60, 60, 60, 255);

// A button of 90 x 20 at (10, 10)-(99, 29) in a window of 200 x 60.
class ButtonTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        pButton = new XButton(&window, XRect(10, 10, 99, 29), 3);
        pButton->SetLabel("Decline"); // no descenders
        window.Show();
        Pump();
        window.log.clear();
    }
    // The search area stays 3 pixels inside the button on every side (13..96 by 13..26), so the
    // frame and bevel fall outside it and the rectangle found is the label's ink.
    XRect TextInk()
    {
        // Inside the bevel: darker than every shade of the face.
        return Find(&window, XRect(13, 13, 96, 26), [](const XColor& c) { return c.red() < 100; });
    }
    int Commands()
    {
        int n = 0;
        for (const std::string& e : window.log)
            n += e == "command 3 0 0";
        return n;
    }

    TestWindow window{0, 200, 60};
    XButton* pButton = nullptr;
};
} // namespace

TEST(XButton, BuiltInState)
{
    TestWindow window;
    XButton* pButton = new XButton(&window, XRect(0, 0, 50, 20), 3);
    EXPECT_EQ(pButton->GetCommand(), 3);
    EXPECT_EQ(pButton->GetBackColor(), kFace);
    EXPECT_EQ(pButton->GetFramColor(), kFrame);
    EXPECT_EQ(pButton->GetTextColor(), XColor(0, 0, 0, 255));
    EXPECT_EQ(pButton->GetValueInt(), 0);
    // A value of 2 is ignored and the button stays at 0.
    pButton->SetValueInt(2, false); // the value is 0 or 1
    EXPECT_EQ(pButton->GetValueInt(), 0);
    // Changing the frame colour of the window's "XButton" class affects buttons made after it.
    window.NewClass("XButton")->SetFramColor(XColor(1, 2, 3, 255));
    EXPECT_EQ((new XButton(&window, XRect(0, 0, 50, 20), 0))->GetFramColor(), XColor(1, 2, 3, 255));
}

TEST_F(ButtonTest, BevelAndPressedEdge)
{
    // Each probe gives one pixel's colour released and pressed; for example the top highlight is
    // kFace * 1.25 = (225, 225, 250) released and kFace * 0.6 pressed.
    struct Probe
    {
        int x, y;
        XColor released;
        XColor pressed;
    } probes[] = {
        {10, 20, kFrame, kFrame}, // the frame outline comes last
        {99, 20, kFrame, kFrame},
        {50, 10, kFrame, kFrame},
        {50, 29, kFrame, kFrame},
        {11, 11, kFace * 1.25f, kFace * 0.6f}, // pressed: an inner outline
        {50, 11, kFace * 1.25f, kFace * 0.6f},
        {11, 12, kFace * 1.15f, kFace * 0.6f},
        {12, 12, kFace * 1.15f, kFace * 1.15f},
        {12, 13, kFace, kFace}, // the face
        {12, 22, kFace, kFace},
        {12, 23, kFace * 0.95f, kFace * 0.95f},
        {11, 28, kFace * 0.85f, kFace * 0.6f}, // released: the lower edge from left + 2
        {12, 28, kFace * 0.7f, kFace * 0.6f},
        {97, 28, kFace * 0.7f, kFace * 0.6f},
        {98, 28, kFace * 0.7f, kFace * 0.6f},
        {98, 11, kFace * 0.7f, kFace * 0.6f}, // and the right edge up to top + 1
        {98, 20, kFace * 0.7f, kFace * 0.6f},
        {97, 20, kFace, kFace},
        {97, 27, kFace * 0.95f, kFace * 0.95f},
    };
    for (bool bPressed : {false, true})
    {
        pButton->SetValueInt(bPressed ? 1 : 0, false);
        for (const Probe& p : probes)
            EXPECT_EQ(Str(Pixel(&window, p.x, p.y)), Str(bPressed ? p.pressed : p.released))
                << (bPressed ? "pressed " : "released ") << p.x << "," << p.y;
    }
}

TEST_F(ButtonTest, LabelCentredAndMovedWhenPressed)
{
    if (!platform::kTextLayoutChecked)
        GTEST_SKIP() << platform::kTextLayoutReason;
    XRect released = TextInk();
    ASSERT_TRUE(Found(released));
    XRect size = window.GetDrawLib()->DrawTextSize("Decline");
    // The text box (advance + 1) x (baseline + 1) centred; its first pixels within it.
    int x = 10 + (90 - size.Width()) / 2, y = 10 + (20 - size.Height()) / 2;
    EXPECT_GE(released.left, x);
    EXPECT_LE(released.right, x + size.Width());
    EXPECT_GE(released.top, y);
    EXPECT_EQ(released.bottom, y + size.Height() - 2); // on the baseline

    pButton->SetValueInt(1, false);
    XRect pressed = TextInk();
    XRect moved = released;
    // When pressed, the whole label moves one pixel right and one down.
    moved.Offset(1, 1);
    EXPECT_EQ(pressed, moved);
}

TEST_F(ButtonTest, DisabledDrawsGreyTextAndTakesNoPress)
{
    pButton->Disable();
    EXPECT_FALSE(Found(TextInk()));
    // Grey text (200, 200, 200) is lighter than the face's red (180).
    XRect grey =
        Find(&window, XRect(13, 13, 96, 26), [](const XColor& c) { return c.red() > 185; });
    EXPECT_TRUE(Found(grey));
    // A press and release on a disabled button neither send a command nor change its value.
    Press(&window, 50, 20);
    Release(&window, 50, 20);
    Pump();
    EXPECT_EQ(Commands(), 0);
    EXPECT_EQ(pButton->GetValueInt(), 0);
    pButton->Enable();
    EXPECT_TRUE(Found(TextInk()));
}

TEST_F(ButtonTest, PressFollowsThePointer)
{
    enum Kind
    {
        kPress,
        kMove,
        kRelease
    };
    struct Step
    {
        Kind kind;
        int x, y;
        int value; // the pressed state afterwards
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int commands;
    } cases[] = {
        {"click", {{kPress, 50, 20, 1}, {kRelease, 50, 20, 0}}, 1},
        {"click on the edge", {{kPress, 10, 10, 1}, {kRelease, 99, 29, 0}}, 1},
        {"moving inside", {{kPress, 50, 20, 1}, {kMove, 98, 28, 1}, {kRelease, 98, 28, 0}}, 1},
        {"drag out", {{kPress, 50, 20, 1}, {kMove, 100, 20, 0}, {kMove, 150, 40, 0}}, 0},
        {"release outside", {{kPress, 50, 20, 1}, {kMove, 50, 30, 0}, {kRelease, 50, 30, 0}}, 0},
        {"out and back in",
         {{kPress, 50, 20, 1}, {kMove, 9, 20, 0}, {kMove, 10, 20, 1}, {kRelease, 10, 20, 0}},
         1},
        {"out, in and out",
         {{kPress, 50, 20, 1},
          {kMove, 50, 9, 0},
          {kMove, 50, 10, 1},
          {kMove, 50, 9, 0},
          {kRelease, 50, 5, 0}},
         0},
    };
    for (const Case& c : cases)
    {
        window.log.clear();
        for (const Step& s : c.steps)
        {
            if (s.kind == kPress)
                Press(&window, s.x, s.y);
            else if (s.kind == kMove)
                Move(&window, s.x, s.y);
            else
                Release(&window, s.x, s.y);
            Pump();
            // The button reads pressed only while the mouse is down and the pointer is inside, and
            // moving back in presses it again.
            EXPECT_EQ(pButton->GetValueInt(), s.value) << c.name << " " << s.x << "," << s.y;
            // The edge shows the state.
            EXPECT_EQ(Str(Pixel(&window, 12, 28)), Str(kFace * (s.value ? 0.6f : 0.7f))) << c.name;
        }
        // Some cases end without a release; this release outside the button ends every case
        // unpressed and sends no command, so the count stays as the steps left it.
        Release(&window, 150, 40);
        Pump();
        EXPECT_EQ(Commands(), c.commands) << c.name;
    }
}

TEST_F(ButtonTest, CommandNumberCanChange)
{
    // After SetCommand the log reports the new number for the down, the up and the command.
    pButton->SetCommand(2);
    pButton->SetLabel("Done");
    pButton->Redraw();
    Press(&window, 50, 20);
    Release(&window, 50, 20);
    Pump();
    EXPECT_EQ(Join(window.log), "control down 2 | control up 2 | command 2 0 0");
}
