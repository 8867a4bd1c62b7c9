/*
 * Checks how XLabel draws in a TestWindow: its built-in and class colours, where its text lands
 * inside a red pane, and what a redraw leaves behind when a long label is replaced by a short one.
 * Each drawing test builds a window, a pane and a label, then shows and pumps the window. It then
 * searches the label's window rectangle for pixels unlike the known background.
 */
#include "ControlTest.h"
#include "XClass.h"
#include "XLabel.h"
#include "XPane.h"

using namespace guitest;
using namespace ctltest;

namespace
{
// Background of the pane; in every search, any pixel that differs from it counts as label ink.
const XColor kPane(200, 0, 0, 255);
} // namespace

TEST(XLabel, BuiltInColoursAndClass)
{
    TestWindow window;
    XLabel* pLabel = new XLabel(&window, XRect(0, 0, 50, 20));
    // With no class registered, the back and frame colours are transparent, yet IsTransparent
    // stays false, so the two are separate settings.
    EXPECT_TRUE(pLabel->GetBackColor().IsTransparent());
    EXPECT_TRUE(pLabel->GetFramColor().IsTransparent());
    EXPECT_EQ(pLabel->GetTextColor(), XColor(100, 255, 100, 255));
    EXPECT_FALSE(pLabel->IsTransparent());
    EXPECT_EQ(pLabel->GetCommand(), 0);
    // A class registered under the control's name changes the text colour of labels created after
    // it.
    window.NewClass("XLabel")->SetTextColor(XColor(1, 2, 3, 255));
    EXPECT_EQ((new XLabel(&window, XRect(0, 0, 50, 20)))->GetTextColor(), XColor(1, 2, 3, 255));
}

TEST(XLabel, LeftAlignedAndCentredVertically)
{
    // Pixel positions depend on the platform's text layout, so the test is skipped where that
    // layout has not been checked.
    if (!platform::kTextLayoutChecked)
        GTEST_SKIP() << platform::kTextLayoutReason;
    TestWindow window(0, 300, 60);
    XPane* pPane = new XPane(&window, XRect(0, 0, 0, 0));
    pPane->SetBackColor(kPane);
    XLabel* pLabel = new XLabel(pPane, XRect(20, 10, -20, 30)); // 21 rows, as the status line
    pLabel->SetTextFont(2);
    pLabel->SetLabel("HHH");
    window.Show();
    Pump();
    // Find gives the bounding box of the pixels that match the predicate, and Found tells whether
    // any pixel matched.
    XRect ink = Find(&window, pLabel->GetWindowRect(), Not(kPane));
    ASSERT_TRUE(Found(ink));
    // The ink begins two or three columns past the label's left edge of 20, which allows for the
    // glyph's side bearing.
    EXPECT_GE(ink.left, 22);
    EXPECT_LE(ink.left, 23);
    EXPECT_EQ(ink.bottom, 10 + 14); // baseline at local row 15
}

TEST(XLabel, ShorterTextOverTransparentAndOpaqueBack)
{
    // bOldTextStays: with a transparent back, the label's own redraw paints only the new text, so
    // pixels of the old, longer text survive until the parent repaints.
    struct Case
    {
        const char* name;
        bool bOpaque;
        bool bOldTextStays;
    } cases[] = {
        {"transparent back", false, true},
        {"opaque back", true, false},
    };
    for (const Case& c : cases)
    {
        TestWindow window(0, 300, 60);
        XPane* pPane = new XPane(&window, XRect(0, 0, 0, 0));
        pPane->SetBackColor(kPane);
        XLabel* pLabel = new XLabel(pPane, XRect(20, 10, -20, 30));
        // For a transparent label, the pane's colour is the background that the search must
        // ignore.
        XColor back = c.bOpaque ? XColor(255, 255, 255, 255) : kPane;
        if (c.bOpaque)
            pLabel->SetBackColor(back);
        pLabel->SetTextColor(XColor(0, 0, 0, 255));
        pLabel->SetLabel("Installing a long product name...");
        window.Show();
        Pump();
        XRect longText = Find(&window, pLabel->GetWindowRect(), Not(back));
        ASSERT_TRUE(Found(longText)) << c.name;
        // Right edge of "I" drawn from column 22, plus two columns of slack; any ink to the right
        // of it after the change is leftover old text.
        int shortRight = 22 + window.GetDrawLib()->DrawTextSize("I").right + 2;
        // Ensures the long text reaches well past the short one, so the later search area really
        // covered old ink.
        ASSERT_GT(longText.right, shortRight + 20) << c.name;

        pLabel->SetLabel("I");
        pLabel->Redraw();
        // Searches from shortRight to 279, the label's right edge (299 - 20), over the label's
        // rows 10 to 30.
        XRect rest = Find(&window, XRect(shortRight, 10, 279, 30), Not(back));
        EXPECT_EQ(Found(rest), c.bOldTextStays) << c.name;
        // Its parent's redraw clears it.
        pPane->Redraw();
        EXPECT_FALSE(Found(Find(&window, XRect(shortRight, 10, 279, 30), Not(back)))) << c.name;
    }
}
