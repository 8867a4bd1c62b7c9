/*
 * Tests the top-level window: where it is placed and what position it saves, that its drawing
 * reaches the screen, how posted and redraw messages are dispatched, how presses, moves and
 * releases pass between controls and the window, that keys go to the focus control first, and how
 * Enter and Escape end a modal loop. Most checks compare the test window's log of events, joined
 * with " | ", against the expected sequence.
 */
#include <string>

#include "WindowTest.h"
#include "XPos.h"

using namespace guitest;

// ---- creation

TEST(XWindowCreate, SavedPosition)
{
    // AutoPosition writes the window's last place into pos, read after Close and the end of the
    // window's scope. The edges saved are exclusive: 30 + 120 = 150 and 40 + 80 = 120.
    XPos pos = {};
    {
        TestWindow window(0, 120, 80);
        window.SetPosition(30, 40);
        window.AutoPosition(&pos);
        window.Show();
        Pump();
        window.Close(true);
    }
    EXPECT_EQ(pos.left, 30);
    EXPECT_EQ(pos.top, 40);
    EXPECT_EQ(pos.right, 150);
    EXPECT_EQ(pos.bottom, 120);
    EXPECT_EQ(pos.status, 0);

    XPos saved = {300, 200, 500, 260, 0};
    TestWindow fixed(0, 120, 80);
    // A window made with flags 0 takes only the saved corner. GetScreenRect's edges are inclusive:
    // 300 + 120 - 1 = 419.
    fixed.AutoPosition(&saved);
    fixed.Show();
    Pump();
    EXPECT_EQ(fixed.GetScreenRect(), XRect(300, 200, 419, 279)); // a fixed window keeps its size
    XPos resizable = {300, 200, 500, 260, 0};
    // Made with flags 8, the window takes the saved size too: 200 × 60 from (300, 200).
    TestWindow sized(8, 120, 80);
    sized.AutoPosition(&resizable);
    sized.Show();
    Pump();
    EXPECT_EQ(sized.GetScreenRect(), XRect(300, 200, 499, 259));
}

// A window larger than the screen (a large scale on a small screen) is not centred off it: its
// title and its top-left controls stay within reach. The test displays are 1280 x 1024.
TEST(XWindowCreate, ACentredWindowLargerThanTheScreenStartsAtItsTopLeft)
{
    // 1500 × 1200 is larger than the 1280 × 1024 display, so centring would push the top-left
    // corner off screen.
    TestWindow window(XWindow::kCentred, 1500, 1200);
    window.Show();
    Pump();
    const XRect rc = window.GetScreenRect();
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(0, rc.top);
}

TEST(XWindowCreate, ImageReachesTheScreen)
{
    TestWindow window(0, 100, 50);
    TestControl* c = new TestControl(&window, XRect(0, 0, 0, 0), "c", nullptr);
    c->SetBackColor(XColor(10, 120, 230, 255));
    window.Show();
    Pump();
    // Pixel flushes any open drawing before reading, and ScreenPixel does not. The corner (99, 49)
    // shows that the control covers the whole 100 × 50 window.
    EXPECT_EQ(Str(Pixel(&window, 50, 25)), Str(XColor(10, 120, 230, 255)));
    EXPECT_EQ(Str(ScreenPixel(&window, 50, 25)), Str(XColor(10, 120, 230, 255)));
    EXPECT_EQ(Str(ScreenPixel(&window, 99, 49)), Str(XColor(10, 120, 230, 255)));
}

// ---- messages

TEST(XWindowMessages, PostedInOnShowArrivesAfterShow)
{
    TestWindow window;
    TestControl* c = new TestControl(&window, XRect(0, 0, 10, 10), "c", nullptr);
    // With bPostOnShow set, the test window posts message 5 while showing. That message appears in
    // the log only after Pump.
    window.bPostOnShow = true;
    window.Show();
    EXPECT_EQ(Join(window.log), "create | show");
    EXPECT_EQ(c->draws, 1); // drawn before the message comes
    Pump();
    EXPECT_EQ(Join(window.log), "create | show | message 5 0 0");
}

TEST(XWindowMessages, DrawRedrawsOnlyItsControl)
{
    TestWindow window;
    TestControl* a = new TestControl(&window, XRect(0, 0, 10, 10), "a", nullptr);
    TestControl* b = new TestControl(&window, XRect(20, 0, 30, 10), "b", nullptr);
    TestControl* a1 = new TestControl(a, XRect(0, 0, 5, 5), "a1", nullptr);
    window.Show();
    Pump();
    int drawsA = a->draws, drawsA1 = a1->draws, drawsB = b->draws;
    size_t logSize = window.log.size();
    // A redraw message carries XFourCC("draw") and a pointer to the control to redraw.
    XMessenger::PostWindowMsg(window.GetHandle(), XWindow::kMsgRedraw, XFourCC("draw"),
                              (intptr_t)a);
    Pump();
    EXPECT_EQ(a->draws, drawsA + 1);
    EXPECT_EQ(a1->draws, drawsA1 + 1); // with its children
    EXPECT_EQ(b->draws, drawsB);
    EXPECT_EQ(window.log.size(), logSize); // not a message for OnMessage

    // Another window's control, a hidden control and a destroyed one are not drawn.
    TestWindow other;
    TestControl* foreign = new TestControl(&other, XRect(0, 0, 10, 10), "x", nullptr);
    b->Hide();
    XMessenger::PostWindowMsg(window.GetHandle(), XWindow::kMsgRedraw, XFourCC("draw"),
                              (intptr_t)foreign);
    XMessenger::PostWindowMsg(window.GetHandle(), XWindow::kMsgRedraw, XFourCC("draw"),
                              (intptr_t)b);
    XMessenger::PostWindowMsg(window.GetHandle(), XWindow::kMsgRedraw, XFourCC("draw"),
                              (intptr_t)a1);
    // a1 is deleted after its redraw was posted but before Pump, so the queued message names a
    // control that no longer exists.
    a1->Detach();
    delete a1;
    Pump();
    EXPECT_EQ(foreign->draws, 0);
    EXPECT_EQ(b->draws, drawsB);
    EXPECT_EQ(window.log.size(), logSize);

    // 4095 with another wParam is an ordinary message.
    XMessenger::PostWindowMsg(window.GetHandle(), XWindow::kMsgRedraw, 1, 2);
    Pump();
    EXPECT_EQ(window.log.back(), "message 4095 1 2");
}

// ---- mouse

TEST_F(MouseTest, PressDragOutAndInRelease)
{
    // The control's log uses its own coordinates: (20, 15) becomes (10, 5). It keeps getting moves
    // outside its bounds, such as (100, 80), until the release.
    Press(&window, 20, 15);
    Move(&window, 100, 80);
    Move(&window, 30, 20);
    Release(&window, 30, 20);
    Pump();
    // The control takes the press before the window hears of it; the window hears of the
    // release before the control.
    EXPECT_EQ(Join(window.log),
              "c down 10,5 1 0 | control down 3 | c move 90,70 | c move 20,10 | control up 3 | "
              "c up 20,10 1 | command 3 0 0");
    // The press leaves the control as focus, and the release frees the mouse.
    EXPECT_EQ(window.GetFocus(), control);
    EXPECT_EQ(window.GetMouseControl(), nullptr);
}

TEST_F(MouseTest, PressesThatNoControlTakes)
{
    // The container spans 100..190 by 10..90, and its child covers 110..120 by 20..30. A press at
    // (150, 80) falls inside the container but outside the child.
    TestControl* pContainer =
        new TestControl(&window, XRect(100, 10, 190, 90), "p", &window.log, 5);
    TestControl* pChild = new TestControl(pContainer, XRect(10, 10, 20, 20), "k", &window.log);
    (void)pChild;
    // A container outside its children, then the window's own handling with and without
    // asking for the mouse.
    Press(&window, 150, 80);
    Move(&window, 151, 80);
    Release(&window, 151, 80);
    Pump();
    // With bWantMouse set, the window gets the move and release after its own press. Without it,
    // only the press was logged.
    window.bWantMouse = true;
    Press(&window, 5, 50);
    Move(&window, 6, 50);
    Release(&window, 6, 50);
    Pump();
    EXPECT_EQ(Join(window.log),
              "window down 150,80 1 0 | window down 5,50 1 0 | window move 6,50 | "
              "window up 6,50 1");

    // A control that answers false gets neither moves nor the release; a disabled one is
    // not asked.
    window.log.clear();
    window.bWantMouse = false;
    control->bTakePress = false;
    Press(&window, 20, 20);
    Move(&window, 21, 20);
    Release(&window, 21, 20);
    Pump();
    control->bTakePress = true;
    // The disabled control logs only "c enter", and the press goes to the window.
    control->Disable();
    Press(&window, 20, 20);
    Release(&window, 20, 20);
    Pump();
    EXPECT_EQ(Join(window.log),
              "c down 10,10 1 0 | window down 20,20 1 0 | c enter | window down 20,20 1 0");
    EXPECT_FALSE(control->IsMouseDown());
}

TEST_F(MouseTest, ControlDestroyedWhileHoldingTheMouse)
{
    TestControl* pContainer = new TestControl(&window, XRect(100, 10, 190, 90), "p", &window.log);
    TestControl* pChild = new TestControl(pContainer, XRect(0, 0, 0, 0), "k", &window.log);
    Press(&window, 150, 50);
    Pump();
    ASSERT_EQ(window.GetMouseControl(), pChild);
    // Deleting the control that holds the mouse clears both the mouse control and the focus, so
    // the later move and release reach no control but the container's enter.
    pChild->Detach();
    delete pChild;
    EXPECT_EQ(window.GetMouseControl(), nullptr);
    EXPECT_EQ(window.GetFocus(), nullptr);
    Move(&window, 151, 50);
    Release(&window, 151, 50);
    Pump();
    // With its only child gone the container is a leaf under the mouse.
    EXPECT_EQ(Join(window.log), "k down 50,40 1 0 | p enter");
}

// ---- keys

TEST(XWindowKeys, FocusControlFirst)
{
    TestWindow window;
    TestControl* c = new TestControl(&window, XRect(0, 0, 10, 10), "c", &window.log);
    window.Show();
    Pump();
    window.SetFocus(c);
    window.log.clear();
    // 'x' is 120. A control that does not take keys logs the key, which then goes on to the
    // window. Once bTakeKeys is set, 'y' (121) stops at the control.
    Type(&window, 'x');
    Pump();
    c->bTakeKeys = true;
    Type(&window, 'y');
    Pump();
    EXPECT_EQ(Join(window.log), "c key 120 0 | key 120 0 | c key 121 0");
}

// ---- modal loop

TEST(XWindowModal, EnterAndEscape)
{
    struct Case
    {
        const char* name;
        bool bDefault;
        bool bCancel;
        bool bFocus;
        Key key;
        bool result;
        std::string log;
    } cases[] = {
        {"enter clicks the default", true, true, false, Key::Return, true,
         "d down 0,0 0 0 | d up 0,0 0 | command 1 0 0 | close"},
        {"keypad enter", true, false, false, Key::KeypadEnter, true,
         "d down 0,0 0 0 | d up 0,0 0 | command 1 0 0 | close"},
        {"escape clicks the cancel", true, true, false, Key::Escape, true,
         "x down 0,0 0 0 | x up 0,0 0 | command 2 0 0 | close"},
        {"escape without cancel", true, false, false, Key::Escape, false, "close"},
        {"enter without default or focus", false, true, false, Key::Return, true, "close"},
        {"enter goes to the focus", false, false, true, Key::Return, true,
         "x key " + K("kEnt") + " 0 | key " + K("kEnt") +
             " 0 | x down 0,0 0 0 | x up 0,0 0 | command 2 0 0 | close"},
    };
    for (const Case& c : cases)
    {
        HookWindow box(3, 200, 100);
        box.bCloseOnCommand = true;
        TestControl* pDefault = new TestControl(&box, XRect(10, 70, 60, 90), "d", &box.log, 1);
        TestControl* pCancel = new TestControl(&box, XRect(70, 70, 120, 90), "x", &box.log, 2);
        pDefault->bCommandOnUp = pCancel->bCommandOnUp = true;
        // The buttons never take a press themselves. A key that clicks them logs a down and an up
        // at (0, 0), and the up sends their command, which closes the box.
        pDefault->bTakePress = pCancel->bTakePress = false;
        if (c.bDefault)
            box.SetDefault(pDefault);
        if (c.bCancel)
            box.SetCancel(pCancel);
        // Runs once the modal box is shown. The log is cleared so only the typed keys' effects are
        // compared.
        box.onShow = [&]
        {
            box.log.clear();
            if (c.bFocus)
                box.SetFocus(pCancel);
            Type(&box, c.key);
            if (c.bFocus)
                Type(&box, Key::Escape); // the focus control does not close the box itself
        };
        // In the focus case, Enter passes through the focused control to the window without
        // clicking anything. The Escape typed afterwards then clicks this cancel control, which
        // ends the loop.
        if (c.bFocus)
            box.SetCancel(pCancel);
        // Among these cases ShowModal returns false only when Escape finds no cancel control.
        EXPECT_EQ(box.ShowModal(0), c.result) << c.name;
        EXPECT_EQ(Join(box.log), c.log) << c.name;
        EXPECT_FALSE(box.IsModal());
    }
}
