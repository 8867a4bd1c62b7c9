/*
 * Checks how XPane draws and handles input. Whatever frame edges are requested, only the top edge
 * is drawn, as a grey rule across the pane's first row. The pane takes its back colour from a
 * registered class and has command 0. A press over it reaches the log only as the window's own
 * event.
 */
#include "ControlTest.h"
#include "XClass.h"
#include "XPane.h"

using namespace guitest;
using namespace ctltest;

TEST(XPane, TopRuleOnly)
{
    // Black is the colour expected inside and beside the pane; kRule is the colour of the top
    // edge.
    const XColor kBlack(0, 0, 0, 255), kRule(50, 50, 50, 255);
    struct Case
    {
        bool bLeft, bTop, bRight, bBottom;
        // bRule tells whether row 10 should show the rule; it follows bTop alone.
        bool bRule;
    } cases[] = {
        {false, true, false, false, true},
        {true, false, true, true, false},
        {true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        TestWindow window(0, 100, 60);
        XPane* pPane = new XPane(&window, XRect(10, 10, 0, 0));
        pPane->SetFrame(c.bLeft, c.bTop, c.bRight, c.bBottom);
        window.Show();
        Pump();
        // Both ends of row 10 are checked: column 10 is the pane's left edge and column 99 is the
        // window's last column, where a right edge of 0 reaches.
        EXPECT_EQ(Str(Pixel(&window, 10, 10)), Str(c.bRule ? kRule : kBlack));
        EXPECT_EQ(Str(Pixel(&window, 99, 10)), Str(c.bRule ? kRule : kBlack));
        // The row below the rule has the back colour, so the rule is one row high.
        EXPECT_EQ(Str(Pixel(&window, 50, 11)), Str(kBlack));
        // The other three edges are never drawn.
        EXPECT_EQ(Str(Pixel(&window, 10, 30)), Str(kBlack));
        EXPECT_EQ(Str(Pixel(&window, 99, 30)), Str(kBlack));
        EXPECT_EQ(Str(Pixel(&window, 50, 59)), Str(kBlack));
    }
}

TEST(XPane, TakesItsColourClassAndNoPress)
{
    TestWindow window(0, 100, 60);
    window.NewClass("XPane")->SetBackColor(XColor(0, 90, 0, 255));
    XPane* pPane = new XPane(&window, XRect(0, 0, 0, 0));
    EXPECT_EQ(pPane->GetCommand(), 0);
    window.Show();
    Pump();
    EXPECT_EQ(Str(Pixel(&window, 50, 30)), Str(XColor(0, 90, 0, 255)));
    window.log.clear();
    Press(&window, 50, 30);
    Release(&window, 50, 30);
    Pump();
    // Only the window's down event is logged; the pane sends no command and the release adds no
    // entry.
    EXPECT_EQ(Join(window.log), "window down 50,30 1 0");
}
