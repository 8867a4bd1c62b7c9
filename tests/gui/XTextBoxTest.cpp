/*
 * Tests the text box control: its built-in colours and command, how it formats an integer, float,
 * thousandths or note-number value under a display mode, a format string and a unit, when it shows
 * its label and when its value, how it places text and draws a frame shadow, and what a press on
 * it sends. Each test builds a TestWindow, creates boxes with that window as parent, and checks
 * what they show, either through their GetLabel or through window pixels read after Pump.
 */
#include <string>

#include "ControlTest.h"
#include "XClass.h"
#include "XTextBox.h"

using namespace guitest;
using namespace ctltest;

namespace
{
// The box's built-in background: the tests look for drawn pixels as anything not of this colour.
const XColor kBack(0, 0, 80, 255);

// Reads XTextBox's own GetLabel, which gives the printed value once one is printed and the label
// otherwise. "(null)" stands for no text, so that case still compares as a string.
std::string Shown(XTextBox* pBox)
{
    const char* text = pBox->GetLabel();
    return text ? text : "(null)";
}
} // namespace

TEST(XTextBox, BuiltInState)
{
    TestWindow window;
    // The third argument is the command, read back below as 9.
    XTextBox* pBox = new XTextBox(&window, XRect(0, 0, 50, 20), 9);
    EXPECT_EQ(pBox->GetCommand(), 9);
    EXPECT_EQ(pBox->GetBackColor(), kBack);
    EXPECT_EQ(pBox->GetTextColor(), XColor(100, 255, 100, 255));
    // A transparent frame means no inner shadow; OpaqueFrameAddsAnInnerShadow covers the opaque
    // case.
    EXPECT_TRUE(pBox->GetFramColor().IsTransparent());
    EXPECT_EQ(Shown(pBox), "(null)");
    // Float-valued: an integer value outside 0 .. 0 is still taken.
    pBox->SetValueInt(1500, false);
    EXPECT_EQ(pBox->GetValueInt(), 1500);
    EXPECT_EQ(Shown(pBox), "1500");
    // Boxes created after a class named "XTextBox" exists take their back colour from it.
    window.NewClass("XTextBox")->SetBackColor(XColor(1, 2, 3, 255));
    XTextBox* pClassed = new XTextBox(&window, XRect(0, 0, 50, 20), 0);
    EXPECT_EQ(pClassed->GetBackColor(), XColor(1, 2, 3, 255));
}

TEST(XTextBox, Formatting)
{
    enum How
    {
        kInt,
        kFloat,
        kMilli,
        kMidi
    };
    struct Case
    {
        // Display mode passed to SetFormat, as the cases show: 2 shows thousandths (1500 as
        // "1.5"), 3 a note name (61 as "C#3"), and 0, 1 and 4 the plain number.
        int mode;
        const char* format; // null: the default "%d"
        const char* unit;
        How how;
        int i;
        float f;
        const char* shown;
    } cases[] = {
        {2, nullptr, " s", kInt, 1500, 0, "1.5 s"},
        {3, nullptr, nullptr, kInt, 61, 0, "C#3"},
        {0, nullptr, nullptr, kInt, -42, 0, "-42"},
        {4, nullptr, " dB", kInt, 7, 0, "7 dB"},
        {1, nullptr, nullptr, kInt, 12, 0, "12"},
        {1, nullptr, "%", kFloat, 0, 1.5f, "1.5%"},
        {1, nullptr, nullptr, kFloat, 0, 0.25f, "0.25"},
        {1, nullptr, nullptr, kFloat, 0, 0.0005f, "0"}, // 0.6 thousandths
        {2, "%.2f", nullptr, kFloat, 0, 1.5f, "1.50"},
        {3, "%.1f", nullptr, kFloat, 0, 2.25f, "2.2"},
        {0, "%5d|", nullptr, kInt, 42, 0, "   42|"},
        {0, "%.1f", nullptr, kInt, 3, 0, "3.0"},     // an integer given to a float format
        {0, nullptr, nullptr, kFloat, 0, 2.7f, "2"}, // a float given to "%d" is truncated
        {0, "%ld", nullptr, kInt, 8, 0, "8"},        // length modifiers are dropped
        {0, "%d%%", nullptr, kInt, 5, 0, "5%"},
        {0, "%s", nullptr, kInt, 5, 0, "%s"}, // what would read a string prints itself
        {0, "%*d", nullptr, kInt, 5, 0, "%*d"},
        {0, "%d %d", nullptr, kInt, 5, 0, "5 %d"}, // only one conversion takes the value
        {0, "%030d", nullptr, kInt, 1, 0, "00000000000000000000000"},
        {0, "%999999999d", nullptr, kInt, 1, 0, "%999999999d"}, // wider than any field
        {0, "%.100f", nullptr, kInt, 1, 0, "%.100f"},
        {0, "abcdefghijklmnopqrs%d", nullptr, kInt, 1, 0, "abcdefghijklmnopqrs"},
        {2, nullptr, "-unit-longer-than-its-field", kInt, 1500, 0, "1.5-unit-longer-than-it"},
        {2, nullptr, nullptr, kMilli, 1000, 0, "1"},
        {0, nullptr, nullptr, kMilli, 1050, 0, "1.05"},
        {0, nullptr, nullptr, kMilli, 1005, 0, "1.005"},
        {0, nullptr, nullptr, kMilli, 250, 0, "0.25"},
        {0, nullptr, nullptr, kMilli, 0, 0, "0"},
        {0, nullptr, nullptr, kMilli, 999, 0, "0.999"},
        {0, nullptr, nullptr, kMilli, 2000000, 0, "2000"},
        {0, nullptr, nullptr, kMilli, -1500, 0, "-1.5"},
        {0, nullptr, nullptr, kMidi, 60, 0, "C3"},
        {0, nullptr, nullptr, kMidi, 69, 0, "A3"},
        {0, nullptr, nullptr, kMidi, 0, 0, "C-2"},
        {0, nullptr, nullptr, kMidi, 127, 0, "G8"},
        {0, nullptr, nullptr, kMidi, -1, 0, "B-3"},
        {0, nullptr, nullptr, kMidi, -2147483647 - 1, 0, "E-178956973"},
    };
    // Each case gets a fresh window and box, so no format or unit carries over from the case
    // before.
    for (const Case& c : cases)
    {
        TestWindow window;
        XTextBox* pBox = new XTextBox(&window, XRect(0, 0, 50, 20), 0);
        pBox->SetFormat(c.mode, c.unit);
        if (c.format)
            pBox->SetFormatString(c.format);
        // The label is set before printing so the check at the end shows that printing a value
        // clears it. The last note case shows the octave is floored, not truncated: -2147483648 is
        // 12 × -178956971 + 4, which gives note 4 (E) and octave -178956971 - 2.
        pBox->SetLabel("label");
        switch (c.how)
        {
        case kInt:
            pBox->PrintValue(c.i);
            break;
        case kFloat:
            pBox->PrintValue(c.f);
            break;
        case kMilli:
            pBox->PrintValueMilli(c.i);
            break;
        case kMidi:
            pBox->PrintValueMidi(c.i);
            break;
        }
        // The streamed fields name the failing case. The cut-short results ("%030d" gives 23
        // zeros, a long unit ends after 23 characters in all) are part of what is checked.
        EXPECT_EQ(Shown(pBox), c.shown)
            << c.mode << " " << (c.format ? c.format : "") << " " << c.i << " " << c.f;
        // The value is shown from now on: the label is gone.
        EXPECT_EQ(pBox->XControl::GetLabel(), nullptr);
    }
}

TEST(XTextBox, ValueChangesFormatAndALabelComesBack)
{
    TestWindow window;
    XTextBox* pBox = new XTextBox(&window, XRect(0, 0, 50, 20), 0);
    // Mode 3 turns a value into a note name, but a label set afterwards is shown until the next
    // value.
    pBox->SetFormat(3, nullptr);
    pBox->SetLabel("Note");
    EXPECT_EQ(Shown(pBox), "Note");
    pBox->SetValueInt(61, false);
    EXPECT_EQ(Shown(pBox), "C#3");
    pBox->SetLabel("Note");
    EXPECT_EQ(Shown(pBox), "Note");
    // The new display mode governs only values printed after it; 0.125 is then shown as a float.
    pBox->SetDisplayMode(1);
    pBox->SetValueFlt(0.125f, false);
    EXPECT_EQ(Shown(pBox), "0.125");
}

TEST(XTextBox, SetFormatAgainReplacesTheUnit)
{
    TestWindow window;
    XTextBox* pBox = new XTextBox(&window, XRect(0, 0, 50, 20), 0);
    // The second SetFormat replaces " ms", so 1500 in mode 2 prints "1.5 s".
    pBox->SetFormat(2, " ms");
    pBox->SetFormat(2, " s");
    pBox->PrintValue(1500);
    EXPECT_EQ(Shown(pBox), "1.5 s");
    pBox->SetFormat(0, nullptr); // no unit given: the earlier one stays
    pBox->PrintValue(3);
    EXPECT_EQ(Shown(pBox), "3 s");
}

TEST(XTextBox, ModeFiveShowsOnlyItsLabel)
{
    TestWindow window(0, 120, 40);
    XTextBox* pBox = new XTextBox(&window, XRect(10, 10, 109, 30), 0);
    // In mode 5 a value never replaces the text. With no label, the box draws nothing but its
    // background, since its frame is transparent by default.
    pBox->SetDisplayMode(5);
    pBox->SetValueInt(42, false);
    window.Show();
    Pump();
    EXPECT_EQ(Shown(pBox), "(null)");
    EXPECT_FALSE(Found(Find(&window, pBox->GetWindowRect(), Not(kBack))));

    pBox->SetLabel("Title");
    // With a label set, the new value still leaves the label shown, and the label's ink is found.
    pBox->SetValueInt(43, false);
    EXPECT_EQ(Shown(pBox), "Title");
    EXPECT_TRUE(Found(Find(&window, pBox->GetWindowRect(), Not(kBack))));
}

TEST(XTextBox, DrawsLabelOrValueByItsJustification)
{
    if (!platform::kTextLayoutChecked)
        GTEST_SKIP() << platform::kTextLayoutReason;
    TestWindow window(0, 220, 40);
    XTextBox* pBox = new XTextBox(&window, XRect(10, 10, 209, 30), 0); // 200 x 21
    pBox->SetLabel("HH");
    window.Show();
    Pump();
    // The width of "HH" predicts the centred span: the box is 200 wide from x = 10, so the text
    // starts at 10 + (200 - w) / 2.
    int w = window.GetDrawLib()->DrawTextSize("HH").Width();
    XRect centred = Find(&window, pBox->GetWindowRect(), Not(kBack));
    ASSERT_TRUE(Found(centred));
    EXPECT_GE(centred.left, 10 + (200 - w) / 2);
    EXPECT_LE(centred.right, 10 + (200 - w) / 2 + w);

    // Justify -1 puts the text at the left. Its ink starts 2 pixels inside the box, with one pixel
    // of leeway for the glyph.
    pBox->SetJustify(-1);
    pBox->Redraw();
    XRect left = Find(&window, pBox->GetWindowRect(), Not(kBack));
    ASSERT_TRUE(Found(left));
    EXPECT_GE(left.left, 12);
    EXPECT_LE(left.left, 13);
    // The baseline at bottom - (21 - 10) / 2 = local row 15: capitals end on the row above.
    EXPECT_EQ(left.bottom, 10 + 14);

    // A value drawn like a label: the same text at the same place.
    pBox->SetFormatString("HH");
    // A format with no conversion prints itself, so the value's text is "HH", the same as the
    // label. Matching rectangles show that values and labels are drawn at the same place.
    pBox->SetValueInt(1, false);
    EXPECT_EQ(Shown(pBox), "HH");
    XRect value = Find(&window, pBox->GetWindowRect(), Not(kBack));
    EXPECT_EQ(value, left);
}

TEST(XTextBox, OpaqueFrameAddsAnInnerShadow)
{
    struct Case
    {
        XColor back;
        XColor frame;
        // Expected colour one pixel in from the upper and left edges. A frame alpha above 127
        // gives back × 1.4 there; alpha 127 gives no shadow at all.
        XColor upperLeft; // the shadow's upper and left edges
    } cases[] = {
        {kBack, XColor(0, 0, 0, 255), kBack * 1.4f},
        {XColor(255, 255, 255, 255), XColor(0, 0, 0, 128), XColor(180, 180, 180, 255)},
        {kBack, XColor(0, 0, 0, 127), kBack}, // no shadow
    };
    for (const Case& c : cases)
    {
        TestWindow window(0, 120, 40);
        XTextBox* pBox = new XTextBox(&window, XRect(10, 10, 109, 30), 0);
        pBox->SetBackColor(c.back);
        pBox->SetFramColor(c.frame);
        window.Show();
        Pump();
        // The lower and right edges are the upper-left shade × 1.2 when there is a shadow, and the
        // background when there is none.
        XColor lowerRight = c.frame.alpha() > 127 ? c.upperLeft * 1.2f : c.back;
        // The box spans x 10..109 and y 10..30. These points lie one pixel in from the left, top,
        // right and bottom edges, and the last one at the centre.
        EXPECT_EQ(Str(Pixel(&window, 11, 20)), Str(c.upperLeft)) << Str(c.back);
        EXPECT_EQ(Str(Pixel(&window, 50, 11)), Str(c.upperLeft)) << Str(c.back);
        EXPECT_EQ(Str(Pixel(&window, 108, 20)), Str(lowerRight)) << Str(c.back);
        EXPECT_EQ(Str(Pixel(&window, 50, 29)), Str(lowerRight)) << Str(c.back);
        EXPECT_EQ(Str(Pixel(&window, 50, 20)), Str(c.back)) << Str(c.back);
    }
}

TEST(XTextBox, PressSendsItsCommandAndIsNotTaken)
{
    TestWindow window(0, 120, 40);
    XTextBox* pBox = new XTextBox(&window, XRect(10, 10, 109, 30), 9);
    window.Show();
    Pump();
    // The log is cleared after showing, so only the press's entries are compared.
    window.log.clear();
    Press(&window, 20, 20);
    Release(&window, 20, 20);
    Pump();
    // The box sends command 9 on the press but does not keep the mouse, so the window hears the
    // press too. The box still becomes the focus.
    EXPECT_EQ(Join(window.log), "command 9 0 0 | window down 20,20 1 0");
    EXPECT_EQ(window.GetFocus(), pBox);
}
