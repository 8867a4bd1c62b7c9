/*
 * Tests the control layer against a TestWindow: how a control's rectangle resolves against its
 * parent, the sibling and child lists and the default state, how attachment flags steer a resize,
 * where colours come from, and how labels, values and ports behave. The later tests check drawing,
 * scrolling, hiding and rubber bands through the window's pixels. Each test creates controls with
 * new under a window or a parent control. It reads the results back through getters, the shared
 * Log, the window's own log or Pixel.
 */
#include <string>
#include <vector>

#include "WindowTest.h"
#include "XApp.h"
#include "XClass.h"
#include "XFourCC.h"
#include "XPic.h"

using namespace guitest;

namespace
{
// A concrete application whose OnStart only succeeds, so the colour test can own one and register
// application-level classes on it.
class TestApp : public XApp
{
  public:
    bool OnStart() override { return true; }
};

// Exposes the label buffer's capacity.
class LabelProbe : public TestControl
{
  public:
    using TestControl::TestControl;
    // The capacity counts the terminating zero as well: "Accept" needs 7, "Installing..." needs
    // 14.
    long Capacity() const { return m_labelSize; }
};

// Formats a rectangle as "(left,top)-(right,bottom)" so that a failed comparison prints the
// coordinates themselves.
std::string RectStr(const XRect& rc)
{
    return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ")-(" +
           std::to_string(rc.right) + "," + std::to_string(rc.bottom) + ")";
}
} // namespace

TEST(XControlLayout, ResolvesAgainstTheParent)
{
    // A coordinate of zero or more counts from the parent's left or top edge, and a negative one
    // counts back from its right or bottom edge; a right or bottom of exactly zero stands for that
    // far edge. In the 545 x 300 window, whose far corner is (544, 299), the case (-100, -29, -10,
    // -10) gives 544 - 100 = 444, 299 - 29 = 270, 534 and 289.
    struct Case
    {
        XRect parent; // the parent control; (0, 0, 0, 0) stands for the window itself
        XRect given;
        // In window coordinates, with no reordering of the edges: in a parent running from 20 to
        // 524, the case (-10, 0, 1, 5) gives left 524 - 10 = 514 and right 20 + 1 = 21.
        XRect resolved;
    } cases[] = {
        // The installer's window, 545 x 300.
        {XRect(), XRect(0, 0, 0, 0), XRect(0, 0, 544, 299)},
        {XRect(), XRect(-100, -29, -10, -10), XRect(444, 270, 534, 289)},
        {XRect(), XRect(-200, -29, -110, -10), XRect(344, 270, 434, 289)},
        {XRect(), XRect(10, -35, 140, -21), XRect(10, 264, 140, 278)},
        {XRect(), XRect(10, 85, -80, -40), XRect(10, 85, 464, 259)},
        {XRect(), XRect(20, 100, -20, 120), XRect(20, 100, 524, 120)},
        {XRect(), XRect(20, 140, -20, 160), XRect(20, 140, 524, 160)},
        {XRect(), XRect(20, 180, -20, 200), XRect(20, 180, 524, 200)},
        {XRect(), XRect(-1, 0, 0, 0), XRect(543, 0, 544, 299)},
        {XRect(), XRect(0, -1, 1, 0), XRect(0, 298, 1, 299)},
        // A child covering its parent exactly, and children of a full-window pane.
        {XRect(20, 140, 524, 160), XRect(0, 0, 0, 0), XRect(20, 140, 524, 160)},
        {XRect(0, 0, 544, 299), XRect(10, 85, -80, -40), XRect(10, 85, 464, 259)},
        {XRect(20, 140, 524, 160), XRect(2, 2, -2, -2), XRect(22, 142, 522, 158)},
        {XRect(20, 140, 524, 160), XRect(-10, 0, 1, 5), XRect(514, 140, 21, 145)},
        // The alert box's pane, 460 x 120.
        {XRect(0, 0, 459, 119), XRect(100, 10, -10, 30), XRect(100, 10, 449, 30)},
        {XRect(0, 0, 459, 119), XRect(100, 35, -10, -36), XRect(100, 35, 449, 83)},
        {XRect(0, 0, 459, 119), XRect(-100, -30, -10, -10), XRect(359, 89, 449, 109)},
    };
    for (const Case& c : cases)
    {
        // A fresh window for each case, so every control is resolved against an untouched 545 x
        // 300 window.
        TestWindow window(0, 545, 300);
        XNode* pParent = &window;
        // The default-constructed rectangle marks the cases whose parent is the window itself.
        if (!(c.parent == XRect()))
        {
            // The parent itself resolved against the window: a rectangle given in full.
            TestControl* pParentControl = new TestControl(&window, c.parent, "parent", nullptr);
            // ASSERT ends the test here if the parent itself did not land where it was given,
            // because every expected number below assumes that it did.
            ASSERT_EQ(RectStr(pParentControl->GetWindowRect()), RectStr(c.parent));
            pParent = pParentControl;
        }
        TestControl* pControl = new TestControl(pParent, c.given, "c", nullptr);
        EXPECT_EQ(RectStr(pControl->GetWindowRect()), RectStr(c.resolved)) << RectStr(c.given);
        // The local rectangle starts at (0, 0) and spans the resolved width and height.
        EXPECT_EQ(RectStr(pControl->GetLocalRect()),
                  RectStr(XRect(0, 0, c.resolved.Width() - 1, c.resolved.Height() - 1)));
    }
}

TEST(XControlLayout, ListsAndInitialState)
{
    TestWindow window(0, 545, 300);
    // The fifth argument is a's command number, read back as 7 below.
    TestControl* a = new TestControl(&window, XRect(0, 0, 0, 0), "a", nullptr, 7);
    TestControl* b = new TestControl(&window, XRect(0, 0, 10, 10), "b", nullptr);
    TestControl* a1 = new TestControl(a, XRect(0, 0, 10, 10), "a1", nullptr);
    TestControl* a2 = new TestControl(a, XRect(20, 20, 30, 30), "a2", nullptr);
    // Siblings are linked in creation order through GetNext and children hang off GetChild. A
    // top-level control reports no parent control, even though the window holds it.
    EXPECT_EQ(window.GetFirstControl(), a);
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(b->GetNext(), nullptr);
    EXPECT_EQ(a->GetChild(), a1);
    EXPECT_EQ(a1->GetNext(), a2);
    EXPECT_EQ(a1->GetParent(), a);
    EXPECT_EQ(a->GetParent(), nullptr);
    // GetWindow reaches the window from any depth, and GetControl on a control returns that
    // control.
    EXPECT_EQ(a1->GetWindow(), &window);
    EXPECT_EQ(a1->GetControl(), a1);

    EXPECT_EQ(a->GetCommand(), 7);
    EXPECT_EQ(a->GetGroup(), -1);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(a->IsEnabled());
    EXPECT_FALSE(a->IsTransparent());
    EXPECT_EQ(Str(a->GetBackColor()), Str(XColor(0, 0, 0, 255)));
    EXPECT_EQ(Str(a->GetGridColor()), Str(XColor(0, 0, 0, 0)));
    EXPECT_EQ(Str(a->GetForeColor()), Str(XColor(255, 255, 255, 255)));
    EXPECT_EQ(Str(a->GetTextColor()), Str(XColor(0, 0, 0, 255)));
    EXPECT_EQ(Str(a->GetFramColor()), Str(XColor(0, 0, 0, 0)));
    EXPECT_EQ(a->GetLabel(), nullptr);
    EXPECT_EQ(a->GetValueInt(), 0);
    EXPECT_EQ(a->GetTextFont(), 0);
    // The default attachment is 1, 1, 0, 0, which the first resize case shows leaves a control
    // where it is.
    long l, t, r, btm;
    a->GetAttach(l, t, r, btm);
    EXPECT_EQ(std::vector<long>({l, t, r, btm}), std::vector<long>({1, 1, 0, 0}));

    // The deepest control containing the point is returned: (25, 25) lies in a2 inside a, (100,
    // 100) lies only in the full-window a, and x 600 is past the window's 545 columns.
    EXPECT_EQ(a->FindControl(25, 25), a2);
    EXPECT_EQ(a->FindControl(100, 100), a);
    EXPECT_EQ(a->FindControl(600, 100), nullptr);
    a1->Hide();
    EXPECT_EQ(a->FindControl(5, 5), a1); // visibility does not count

    // Detach unlinks a1 from a's children and clears its next pointer; after that the test deletes
    // it itself.
    a1->Detach();
    EXPECT_EQ(a->GetChild(), a2);
    EXPECT_EQ(a1->GetNext(), nullptr);
    delete a1;
}

TEST(XControlLayout, ResizeFollowsTheAttachment)
{
    struct Case
    {
        // The flags are in AttachTo order: left, top, right, bottom. A left or top flag of 1 keeps
        // that edge, while 0 moves it by the resize. A right or bottom flag of 1 moves that edge,
        // while 0 keeps it. With Resize(5, 7), {0, 1, 1, 0} turns (10, 20, 30, 40) into (15, 20,
        // 35, 40).
        long attach[4];
        XRect after;
    } cases[] = {
        {{1, 1, 0, 0}, XRect(10, 20, 30, 40)},
        {{0, 0, 0, 0}, XRect(15, 27, 30, 40)},
        {{1, 1, 1, 1}, XRect(10, 20, 35, 47)},
        {{0, 1, 1, 0}, XRect(15, 20, 35, 40)},
    };
    for (const Case& c : cases)
    {
        TestWindow window(0, 545, 300);
        TestControl* pControl = new TestControl(&window, XRect(10, 20, 30, 40), "c", nullptr);
        pControl->AttachTo(c.attach[0], c.attach[1], c.attach[2], c.attach[3]);
        pControl->Resize(5, 7);
        EXPECT_EQ(RectStr(pControl->GetWindowRect()), RectStr(c.after));
    }
}

TEST(XControlLayout, ChildrenFollowAParentAttachedToOneSide)
{
    TestWindow window(0, 545, 300);
    TestControl* pParent = new TestControl(&window, XRect(0, 0, 100, 100), "p", nullptr);
    // Left and right both move, so a resize shifts the parent sideways; its top stays put and its
    // bottom moves.
    pParent->AttachTo(0, 1, 1, 1);
    TestControl* pChild = new TestControl(pParent, XRect(10, 10, 20, 20), "c", nullptr);
    long l, t, r, b;
    pChild->GetAttach(l, t, r, b);
    // A new child under this parent gets horizontal flags 0 and 1 in place of the default 1 and 0,
    // and keeps the default vertical 1 and 0.
    EXPECT_EQ(std::vector<long>({l, t, r, b}), std::vector<long>({0, 1, 1, 0}));
    pChild->AttachTo(1, 0, 0, 1);
    pChild->GetAttach(l, t, r, b);
    // Asked for 1, 0, 0, 1, the child again gets 0 and 1 horizontally, while its vertical request
    // stands.
    EXPECT_EQ(std::vector<long>({l, t, r, b}), std::vector<long>({0, 0, 1, 1}));
    pParent->Resize(10, 0);
    EXPECT_EQ(RectStr(pParent->GetWindowRect()), RectStr(XRect(10, 0, 110, 100)));
    // Resize(10, 0) moves the parent's left and right by 10, and the child's horizontal flags move
    // it by the same 10: (10, 10, 20, 20) becomes (20, 10, 30, 20).
    EXPECT_EQ(RectStr(pChild->GetWindowRect()), RectStr(XRect(20, 10, 30, 20)));
}

TEST(XControlLayout, SetWindowRectMovesTheChildren)
{
    TestWindow window(0, 545, 300);
    TestControl* pParent = new TestControl(&window, XRect(0, 0, 100, 100), "p", nullptr);
    TestControl* pChild = new TestControl(pParent, XRect(10, 10, 20, 20), "c", nullptr);
    pParent->SetWindowRect(XRect(50, 60, 200, 200), false);
    // The child keeps its offset from the parent's top-left corner, (10, 10) + (50, 60) = (60,
    // 70), and its size is unchanged.
    EXPECT_EQ(RectStr(pChild->GetWindowRect()), RectStr(XRect(60, 70, 70, 80)));
    pParent->Offset(1, 1);
    EXPECT_EQ(RectStr(pParent->GetWindowRect()), RectStr(XRect(51, 61, 201, 201)));
    // Offset moves only the parent; the child stays where SetWindowRect put it.
    EXPECT_EQ(RectStr(pChild->GetWindowRect()), RectStr(XRect(60, 70, 70, 80)));
}

TEST(XControlColours, ApplicationClassThenWindowClass)
{
    TestApp app;
    XClass* pAppClass = app.NewClass("XThing");
    pAppClass->SetBackColor(XColor(1, 1, 1, 255));
    pAppClass->SetTextColor(XColor(2, 2, 2, 255));
    TestWindow window(0, 545, 300);
    window.NewClass("XThing")->SetTextColor(XColor(3, 3, 3, 255));
    window.NewClass("XOther")->SetGridColor(XColor(4, 4, 4, 255));

    TestControl* pControl = new TestControl(&window, XRect(0, 0, 10, 10), "c", nullptr);
    pControl->SetForeColor(XColor(9, 9, 9, 255));
    // A colour on the window's class (text 3) comes before the application's (text 2). The
    // application's class fills in what the window's class lacks (background 1). A colour set on
    // the control itself (fore 9) is kept, and a class of another name (grid 4) is not used.
    pControl->SetClassName("XThing");
    EXPECT_EQ(Str(pControl->GetBackColor()), Str(XColor(1, 1, 1, 255)));
    EXPECT_EQ(Str(pControl->GetTextColor()), Str(XColor(3, 3, 3, 255)));
    EXPECT_EQ(Str(pControl->GetForeColor()), Str(XColor(9, 9, 9, 255)));
    EXPECT_EQ(Str(pControl->GetGridColor()), Str(XColor(0, 0, 0, 0)));
    // An unknown class name leaves the colours that the previous class gave.
    pControl->SetClassName("XMissing");
    EXPECT_EQ(Str(pControl->GetBackColor()), Str(XColor(1, 1, 1, 255)));
    // NewClass on an existing name returns that class rather than a second one.
    EXPECT_EQ(window.NewClass("XThing"), window.GetClass("XThing"));
    EXPECT_EQ(window.GetClass("XNone"), nullptr);

    pControl->SetTransparent();
    EXPECT_TRUE(pControl->IsTransparent());
    EXPECT_TRUE(pControl->GetBackColor().IsTransparent());
    EXPECT_TRUE(pControl->GetFramColor().IsTransparent());
}

TEST(XControlLabel, SetLabelCopiesAndReusesItsBuffer)
{
    TestWindow window;
    LabelProbe* pControl = new LabelProbe(&window, XRect(0, 0, 10, 10), "c", nullptr);
    // Setting no label while there is none counts no change, and setting the same text again
    // counts none either.
    pControl->SetLabel(nullptr);
    EXPECT_EQ(pControl->labelChanges, 0);
    pControl->SetLabel("Accept");
    pControl->SetLabel("Accept");
    EXPECT_EQ(pControl->labelChanges, 1);
    // The buffer holds the text and its terminator, 6 + 1 = 7. "Done" fits in it, so the capacity
    // stays 7, while the 13-character "Installing..." grows it to 14.
    EXPECT_EQ(pControl->Capacity(), 7);
    pControl->SetLabel("Done");
    EXPECT_EQ(pControl->labelChanges, 2);
    EXPECT_STREQ(pControl->GetLabel(), "Done");
    EXPECT_EQ(pControl->Capacity(), 7);
    pControl->SetLabel("Installing...");
    EXPECT_EQ(pControl->Capacity(), 14);
    // The source points into the label's own buffer, and the result is still the old text read
    // from its fourth byte.
    pControl->SetLabel(pControl->GetLabel() + 3); // a part of itself
    EXPECT_STREQ(pControl->GetLabel(), "talling...");
    // ResetLabel takes both the text and the capacity back to nothing.
    pControl->ResetLabel();
    EXPECT_EQ(pControl->GetLabel(), nullptr);
    EXPECT_EQ(pControl->Capacity(), 0);
}

TEST(XControlValue, IntegerAndFloatValues)
{
    TestWindow window;
    Log log;
    TestControl* c = new TestControl(&window, XRect(0, 0, 10, 10), "c", &log);
    c->SetValueInt(200, false); // outside 0..127: refused
    EXPECT_EQ(c->GetValueInt(), 0);
    c->SetValueFlt(0.5f, false);
    // 0.5 * 127 = 63.5 rounds up to level 64, so reading back gives 64 / 127 rather than 0.5.
    EXPECT_EQ(c->GetValueInt(), 64);
    EXPECT_FLOAT_EQ(c->GetValueNorm(), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(c->GetValueFlt(), 64.0f / 127.0f);
    c->SetValueFlt(0.5f, false); // same level: nothing
    // Only one entry: the repeat landed on the same level and was not reported, and a float set on
    // this control is logged as an int.
    EXPECT_EQ(Join(log), "c int 64");

    struct Case
    {
        float v;
        int level;
    } levels[] = {{1.0f, 127}, {0.004f, 1}, {0.003f, 0}, {0.25f, 32}, {2.0f, 127}, {-1.0f, 0}};
    for (const Case& k : levels)
    {
        // The value is reset to 64 first, so a refused value shows as 64 rather than as the
        // previous case's level.
        c->SetValueFlt(0.5f, false);
        c->SetValueFlt(k.v, false);
        // -0.0039 and 1.0039 lie about half a level, 0.5 / 127, beyond each end, which covers the
        // values that still round into 0..127.
        if (k.level >= 0 && k.level <= 127 && k.v >= -0.0039f && k.v <= 1.0039f)
            EXPECT_EQ(c->GetValueInt(), k.level) << k.v;
        else
            EXPECT_EQ(c->GetValueInt(), 64) << k.v; // a level outside the range is refused
    }

    // With a step of 10 a value snaps to the nearest multiple: 47 goes to 50, 44 to 40, and the
    // norm 0.5 to 50 in 0..100.
    c->SetRangeInt(0, 100, 10, 0);
    c->SetValueInt(47, false);
    EXPECT_EQ(c->GetValueInt(), 50);
    c->SetValueInt(44, false);
    EXPECT_EQ(c->GetValueInt(), 40);
    c->SetValueNorm(0.5f, false);
    EXPECT_EQ(c->GetValueInt(), 50);

    // With a step of 0.25, 0.4 is 0.1 from 0.5 and 0.15 from 0.25, so it becomes 0.5. Here 2.0 is
    // clamped to 1.0 rather than refused, and the norm 0.3 snaps to 0.25.
    c->SetRangeFlt(0.0f, 1.0f, 0.25f, 0.0f);
    c->SetValueFlt(0.4f, false);
    EXPECT_FLOAT_EQ(c->GetValueFlt(), 0.5f);
    c->SetValueFlt(2.0f, false);
    EXPECT_FLOAT_EQ(c->GetValueFlt(), 1.0f);
    c->SetValueNorm(0.3f, false);
    EXPECT_FLOAT_EQ(c->GetValueFlt(), 0.25f);

    // A step of 0 does not snap: 3.5 stays 3.5, which is 0.35 of 0..10, and setting it again logs
    // nothing more.
    c->SetRangeFlt(0.0f, 10.0f, 0.0f, 0.0f);
    log.clear();
    c->SetValueFlt(3.5f, false);
    c->SetValueFlt(3.5f, false);
    EXPECT_FLOAT_EQ(c->GetValueNorm(), 0.35f);
    EXPECT_EQ(Join(log), "c float 3.500000");
}

TEST(XControlValue, PortsPassValuesBetweenControls)
{
    TestWindow window;
    Log log;
    TestControl* a = new TestControl(&window, XRect(0, 0, 10, 10), "a", &log);
    TestControl* b = new TestControl(&window, XRect(0, 0, 10, 10), "b", &log);
    // Connecting ival to ival succeeds, and ival to fval is refused.
    ASSERT_TRUE(a->Connect((int)XFourCC("ival"), b, (int)XFourCC("ival")));
    ASSERT_FALSE(a->Connect((int)XFourCC("ival"), b, (int)XFourCC("fval")));
    // Setting a's value passes it through the connection: a logs first, then b.
    a->SetValueInt(5, false);
    EXPECT_EQ(b->GetValueInt(), 5);
    EXPECT_EQ(Join(log), "a int 5 | b int 5");
    // Receiving 1.0 on the float port puts b at the top of its default range, 127.
    b->Receive((int)XFourCC("fval"), 1.0f);
    EXPECT_EQ(b->GetValueInt(), 127);
}

TEST(XControlState, FlagsGroupsAndCommands)
{
    TestWindow window;
    Log log;
    TestControl* pParent = new TestControl(&window, XRect(0, 0, 100, 100), "p", &log);
    TestControl* a = new TestControl(pParent, XRect(0, 0, 10, 10), "a", &log, 3);
    TestControl* b = new TestControl(&window, XRect(20, 0, 30, 10), "b", &log);
    // Groups reach controls at any depth: a lies under p and b directly under the window, and the
    // window's group calls change both.
    a->SetGroup(9);
    b->SetGroup(9);
    window.GroupHide(9);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    window.GroupShow(9);
    EXPECT_TRUE(a->IsVisible());
    window.GroupDisable(9);
    EXPECT_FALSE(a->IsEnabled());
    EXPECT_FALSE(b->IsEnabled());
    window.GroupEnable(9);
    EXPECT_TRUE(b->IsEnabled());
    pParent->Hide();
    EXPECT_FALSE(a->IsVisible()); // a parent hides its children
    pParent->Show();

    // Trigger reports a press and then a release at local point (1, 1).
    a->Trigger();
    EXPECT_EQ(Join(log), "a down 1,1 1 0 | a up 1,1 1");
    // Command takes the focus and reports to the window with the control's own command number, 3,
    // ahead of its two arguments.
    a->Command(8, 9);
    EXPECT_EQ(window.GetFocus(), a);
    EXPECT_EQ(window.log.back(), "command 3 8 9");
    size_t commands = window.log.size();
    b->Command(0, 0); // command number 0 sends nothing
    EXPECT_EQ(window.log.size(), commands);
    // The focus moves even when no command is sent.
    EXPECT_EQ(window.GetFocus(), b);
}

// ---- drawing

TEST_F(ShownWindowTest, StripesAlignToWindowRows)
{
    XColor backColour(0, 0, 80, 255), gridColour(200, 200, 0, 255);
    // Four tops, one per row of the four-row stripe cycle.
    for (int top : {5, 6, 7, 8})
    {
        TestControl* c = new TestControl(&window, XRect(10, top, 40, top + 30), "c", nullptr);
        c->SetBackColor(backColour);
        c->SetGridColor(gridColour);
        c->Redraw();
        // Both the first and the last row belong to the control. With top 6, rows 8 and 9 are
        // stripes, while row 36, a 4k row that is also the last, keeps the background.
        for (int y = top; y <= top + 30; y++)
        {
            // Window rows 4k and 4k + 1; a pair that would start on the last row is not drawn.
            bool bStripe = (y % 4 == 0 && y < top + 30) || y % 4 == 1;
            EXPECT_EQ(Str(Pixel(&window, 10, y)), Str(bStripe ? gridColour : backColour))
                << top << " row " << y;
            EXPECT_EQ(Str(Pixel(&window, 40, y)), Str(bStripe ? gridColour : backColour))
                << top << " row " << y;
        }
        c->Hide();
    }
}

TEST_F(ShownWindowTest, FrameAndScrollBar)
{
    TestControl* c = new TestControl(&window, XRect(10, 10, 109, 59), "c", nullptr); // 100 x 50
    c->SetBackColor(XColor(255, 255, 255, 255));
    c->SetFramColor(XColor(0, 200, 0, 255));
    c->Redraw();
    // The frame takes the outermost pixels on every side, corners included, and the fill starts
    // one pixel in.
    EXPECT_EQ(Str(Pixel(&window, 10, 30)), Str(XColor(0, 200, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 109, 59)), Str(XColor(0, 200, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 11, 30)), Str(XColor(255, 255, 255, 255)));
    // There is no scroll bar while the full size is the control's own.
    EXPECT_FALSE(c->HasScrollBarY());

    c->SetFullSize(20, 100); // twice the height: a thumb of half the bar
    EXPECT_TRUE(c->HasScrollBarY());
    c->Redraw();
    // Bar: local columns 84..99 (window 94..109), thumb in columns 85..97, rows t + 2 .. u - 3.
    EXPECT_EQ(Str(Pixel(&window, 93, 30)), Str(XColor(255, 255, 255, 255)));
    // ratio 0.5: thumb rows t + 2 = 2 to u - 3 = 22, i.e. window rows 12 to 32.
    EXPECT_EQ(Str(Pixel(&window, 94, 30)), Str(XColor(40, 40, 40, 255)));
    // The thumb's corners, columns 95..107 and rows 12..32, are both inclusive.
    EXPECT_EQ(Str(Pixel(&window, 95, 12)), Str(XColor(90, 90, 255, 255)));
    EXPECT_EQ(Str(Pixel(&window, 107, 32)), Str(XColor(90, 90, 255, 255)));
    // The bar's track is black above and below the thumb and in column 108, right of it.
    EXPECT_EQ(Str(Pixel(&window, 95, 11)), Str(XColor(0, 0, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 95, 33)), Str(XColor(0, 0, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 108, 20)), Str(XColor(0, 0, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 109, 20)), Str(XColor(0, 200, 0, 255))); // the frame comes last

    // Dragging the thumb: 10 rows down moves the content by 100 / 50 * 10.
    window.MouseDown(100, 20, 1, 0);
    // A press on the thumb makes c the mouse control, so the moves below go to it.
    EXPECT_EQ(window.GetMouseControl(), c);
    window.MouseMove(100, 30, 0);
    // 100 / 50 = 2 content rows per bar row, so 10 rows give 20.
    EXPECT_EQ(c->GetDrawOffsetY(), 20);
    window.MouseMove(100, 90, 0);
    EXPECT_EQ(c->GetDrawOffsetY(), 50); // at most the full height minus the height
    window.MouseMove(100, 0, 0);
    // Moving 20 rows above the press would give -40, which is held at 0.
    EXPECT_EQ(c->GetDrawOffsetY(), 0);
    window.MouseMove(100, 30, 0);
    window.MouseUp(100, 30, 1);
    // Releasing the button ends the capture.
    EXPECT_EQ(window.GetMouseControl(), nullptr);
    // The thumb moved down by trunc(20 * 0.5) = 10 rows.
    EXPECT_EQ(Str(Pixel(&window, 95, 21)), Str(XColor(0, 0, 0, 255)));
    // Rows 22..42 are the old 12..32 plus 10.
    EXPECT_EQ(Str(Pixel(&window, 95, 22)), Str(XColor(90, 90, 255, 255)));
    EXPECT_EQ(Str(Pixel(&window, 95, 42)), Str(XColor(90, 90, 255, 255)));
    EXPECT_EQ(Str(Pixel(&window, 95, 43)), Str(XColor(0, 0, 0, 255)));
}

TEST_F(ShownWindowTest, TransparentControlShowsItsParentClipped)
{
    TestControl* pParent = new TestControl(&window, XRect(0, 0, 99, 99), "p", nullptr);
    pParent->SetBackColor(XColor(200, 0, 0, 255));
    TestControl* pChild = new TestControl(pParent, XRect(10, 10, 29, 29), "c", nullptr);
    pChild->SetTransparent();
    pChild->SetFramColor(XColor(0, 0, 0, 0));
    pParent->Redraw();
    // Through the transparent child, the parent's red shows.
    EXPECT_EQ(Str(Pixel(&window, 20, 20)), Str(XColor(200, 0, 0, 255)));
    int parentDraws = pParent->draws;

    // The parent changes colour and stripes without being drawn; drawing the child alone
    // repaints the parent inside the child only.
    pParent->SetBackColor(XColor(0, 0, 200, 255));
    pParent->SetGridColor(XColor(0, 200, 0, 255));
    window.Redraw(pChild);
    // Drawing the child repainted the parent once, clipped to the child's rectangle 10..29.
    EXPECT_EQ(pParent->draws, parentDraws + 1);
    EXPECT_EQ(Str(Pixel(&window, 15, 15)), Str(XColor(0, 0, 200, 255)));
    // Window rows 12 and 13 are 4k and 4k + 1, so they take the parent's new stripes, as does (29,
    // 29) since 29 = 4 * 7 + 1. Row 27 keeps the blue background.
    EXPECT_EQ(Str(Pixel(&window, 15, 12)), Str(XColor(0, 200, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 15, 13)), Str(XColor(0, 200, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 10, 27)), Str(XColor(0, 0, 200, 255)));
    EXPECT_EQ(Str(Pixel(&window, 29, 29)), Str(XColor(0, 200, 0, 255)));
    // One pixel outside the child on each side, the parent's old red remains, because the parent
    // was repainted only inside the child.
    EXPECT_EQ(Str(Pixel(&window, 9, 15)), Str(XColor(200, 0, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 30, 15)), Str(XColor(200, 0, 0, 255)));
    EXPECT_EQ(Str(Pixel(&window, 15, 30)), Str(XColor(200, 0, 0, 255)));

    // Without a parent control a transparent control paints no background.
    TestControl* pTop = new TestControl(&window, XRect(120, 10, 140, 30), "t", nullptr);
    pTop->SetTransparent();
    XColor before = Pixel(&window, 130, 20);
    pTop->Redraw();
    EXPECT_EQ(Str(Pixel(&window, 130, 20)), Str(before));
}

TEST_F(ShownWindowTest, ShowHideAndRedraw)
{
    TestControl* pParent = new TestControl(&window, XRect(0, 0, 99, 99), "p", nullptr);
    // Each control paints its fill, so the pixel at (20, 20), inside both, tells which one was
    // drawn last.
    pParent->fill = XColor(0, 0, 200, 255);
    TestControl* pChild = new TestControl(pParent, XRect(10, 10, 29, 29), "c", nullptr);
    pChild->fill = XColor(200, 0, 0, 255);
    TestControl* pTop = new TestControl(&window, XRect(120, 10, 140, 30), "t", nullptr);
    pTop->fill = XColor(0, 200, 0, 255);
    // Draw(nullptr) draws the whole window.
    window.Draw(nullptr);
    EXPECT_EQ(Str(Pixel(&window, 20, 20)), Str(XColor(200, 0, 0, 255)));

    int parentDraws = pParent->draws;
    pChild->Hide();
    // Hiding the child repaints its parent once, so the parent's blue shows where the child was.
    EXPECT_EQ(pParent->draws, parentDraws + 1);
    EXPECT_EQ(Str(Pixel(&window, 20, 20)), Str(XColor(0, 0, 200, 255)));
    pChild->Hide(); // already hidden: nothing
    EXPECT_EQ(pParent->draws, parentDraws + 1);
    int childDraws = pChild->draws;
    pChild->Show();
    // Showing the child draws it once again.
    EXPECT_EQ(pChild->draws, childDraws + 1);
    EXPECT_EQ(Str(Pixel(&window, 20, 20)), Str(XColor(200, 0, 0, 255)));

    // A top-level control that hides leaves its image until the window is drawn again.
    pTop->Hide();
    EXPECT_EQ(Str(Pixel(&window, 130, 20)), Str(XColor(0, 200, 0, 255)));
    pParent->Hide();
    int hiddenDraws = pChild->draws;
    pChild->Redraw();
    EXPECT_EQ(pChild->draws, hiddenDraws); // a hidden parent: nothing is drawn

    pParent->Show();
    // With safe redraw set, Redraw posts one message instead of drawing; Pump delivers it and the
    // child draws once.
    pChild->SetSafeRedraw();
    childDraws = pChild->draws;
    pChild->Redraw();
    EXPECT_EQ(pChild->draws, childDraws); // posted, not drawn
    EXPECT_EQ(QueuedMessages(), 1u);
    Pump();
    EXPECT_EQ(pChild->draws, childDraws + 1);
    // After that draw the child still reports itself dirty.
    EXPECT_TRUE(pChild->IsDirty());
}

TEST_F(ShownWindowTest, RubberBand)
{
    Log log;
    TestControl* c = new TestControl(&window, XRect(10, 10, 109, 89), "c", &log);
    c->EnableRubberBand();
    // The band is reported in local coordinates with its edges ordered: window columns 20..40 and
    // rows 30..50, less the origin (10, 10), give 10,20-30,40.
    window.MouseDown(40, 30, 1, 0);
    window.MouseMove(20, 50, 0);
    window.MouseUp(20, 50, 1);
    // A click without movement reports no band, only the release at local (5, 5).
    window.MouseDown(15, 15, 1, 0);
    window.MouseUp(15, 15, 1);
    EXPECT_EQ(Join(log), "c band 10,20-30,40 | c up 5,5 1");
}
