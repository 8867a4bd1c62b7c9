// The cases of XWindow that look at what the X server and window managers see: properties,
// hints, the focus, the cursor, made-up events and the desktop's programs.
#include "GuiTestX11.h"
#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

#include "TempFolder.h"
#include "TestFiles.h"
#include "WindowTest.h"

using namespace guitest;

namespace
{
// Reads up to 16 items of a window property of any type. It is meant for format-32 properties,
// which Xlib hands back as an array of long. A missing property or a failed read gives an empty
// vector, which tests can compare against.
std::vector<long> LongProperty(XWindow* pWindow, Atom property)
{
    Display* dpy = X11Display::Get().GetDisplay();
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(dpy, pWindow->GetHandle(), property, 0, 16, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data)
    {
        for (unsigned long i = 0; i < count; i++)
            values.push_back(((long*)data)[i]);
        XFree(data);
    }
    return values;
}

// The picture of the cursor with the pointer over the window's middle.
std::vector<unsigned long> CursorOver(Window w)
{
    Display* dpy = X11Display::Get().GetDisplay();
    XWarpPointer(dpy, None, w, 0, 0, 0, 0, 20, 20);
    XSync(dpy, False);
    std::vector<unsigned long> picture;
    if (XFixesCursorImage* pImage = XFixesGetCursorImage(dpy))
    {
        picture.assign(pImage->pixels, pImage->pixels + pImage->width * pImage->height);
        picture.push_back(pImage->xhot);
        picture.push_back(pImage->yhot);
        XFree(pImage);
    }
    return picture;
}

// Returns the window that holds the keyboard focus now, as the server reports it.
Window Focus()
{
    Window focus;
    int revert;
    XGetInputFocus(X11Display::Get().GetDisplay(), &focus, &revert);
    return focus;
}
} // namespace

// ---- creation

TEST(XWindowCreate, CentredFixedWindowWithCloseBox)
{
    X11Display& x = X11Display::Get();
    Display* dpy = x.GetDisplay();
    TestWindow window(225, 545, 300);
    window.SetTitle("Tessary RMX Installer");
    window.Show();
    Pump();
    ASSERT_NE(window.GetHandle(), 0u);
    EXPECT_EQ(XWindow::GetWindowFromHandle(window.GetHandle()), &window);
    // The log holds creation and showing, in that order, and nothing else.
    EXPECT_EQ(Join(window.log), "create | show");

    XRect rc = window.GetScreenRect();
    int screenCx = DisplayWidth(dpy, x.GetScreen()), screenCy = DisplayHeight(dpy, x.GetScreen());
    EXPECT_EQ(rc.Width(), 545);
    EXPECT_EQ(rc.Height(), 300);
    // Centred on the whole screen with integer halves. For example, on a 1280 by 1024 screen the
    // window starts at (367, 362).
    EXPECT_EQ(rc.left, (screenCx - 545) / 2);
    EXPECT_EQ(rc.top, (screenCy - 300) / 2);
    EXPECT_EQ(window.GetWindowRect(), XRect(0, 0, 544, 299));

    Atom* protocols = nullptr;
    int count = 0;
    // WM_DELETE_WINDOW is the only protocol taken, so the close box reaches the program as a
    // delete request.
    ASSERT_TRUE(XGetWMProtocols(dpy, window.GetHandle(), &protocols, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(protocols[0], x.m_atomDeleteWindow);
    XFree(protocols);

    XSizeHints hints;
    long supplied;
    ASSERT_TRUE(XGetWMNormalHints(dpy, window.GetHandle(), &hints, &supplied));
    // Equal minimum and maximum sizes tell the window manager that the window cannot be resized.
    EXPECT_EQ(hints.min_width, 545);
    EXPECT_EQ(hints.max_width, 545);
    EXPECT_EQ(hints.min_height, 300);
    EXPECT_EQ(hints.max_height, 300);
    EXPECT_EQ(LongProperty(&window, x.m_atomWindowType),
              std::vector<long>{(long)x.m_atomTypeNormal});
    std::vector<long> motif = LongProperty(&window, x.m_atomMotifHints);
    ASSERT_EQ(motif.size(), 5u);
    // In the _MOTIF_WM_HINTS layout, the third of the five longs is the decorations field.
    EXPECT_EQ(motif[2], 1); // decorated

    char* name = nullptr;
    ASSERT_TRUE(XFetchName(dpy, window.GetHandle(), &name));
    EXPECT_STREQ(name, "Tessary RMX Installer");
    XFree(name);

    // A shown window takes the keyboard focus, with or without a window manager.
    EXPECT_EQ(Focus(), window.GetHandle());
}

// A desktop's panels are left out: a window is centred in the work area that the window manager
// announces, and one larger than it starts at its top-left.
TEST(XWindowCreate, CentredInTheDesktopsWorkArea)
{
    Display* dpy = X11Display::Get().GetDisplay();
    const Window root = DefaultRootWindow(dpy);
    const Atom workArea = XInternAtom(dpy, "_NET_WORKAREA", False);
    const long area[4] = {0, 100, 1280, 800}; // a panel above, one below
    XChangeProperty(dpy, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                    (const unsigned char*)area, 4);
    XSync(dpy, False);
    {
        TestWindow window(XWindow::kCentred, 200, 100);
        window.Show();
        Pump();
        // With the work area at x 0, y 100, 1280 by 800, a 200 by 100 window goes to x 0 + (1280 -
        // 200) / 2 = 540 and y 100 + (800 - 100) / 2 = 450.
        EXPECT_EQ(window.GetScreenRect(), XRect(540, 450, 739, 549));
    }
    {
        TestWindow window(XWindow::kCentred, 1000, 900);
        window.Show();
        Pump();
        // 900 is taller than the 800-row area, so the top goes to the area's top, 100. The width
        // still fits and stays centred at (1280 - 1000) / 2 = 140.
        EXPECT_EQ(window.GetScreenRect().left, 140);
        EXPECT_EQ(window.GetScreenRect().top, 100);
    }
    // The work area is a root window property that the whole display shares, so it is deleted
    // before the tests that follow.
    XDeleteProperty(dpy, root, workArea);
    XSync(dpy, False);
}

TEST(XWindowCreate, NamesArrowAndGravityAsDesktopsExpect)
{
    X11Display& x = X11Display::Get();
    Display* dpy = x.GetDisplay();
    TestWindow window(225, 300, 200);
    window.Show();
    Pump();
    Window w = window.GetHandle();

    // Named after the program, with its machine and process.
    XClassHint hint = {};
    // The class hint is the program's name, with the class being the same name capitalised.
    ASSERT_TRUE(XGetClassHint(dpy, w, &hint));
    EXPECT_STREQ(hint.res_name, "gui_window");
    EXPECT_STREQ(hint.res_class, "Gui_window");
    XFree(hint.res_name);
    XFree(hint.res_class);
    char host[HOST_NAME_MAX + 1] = {};
    // The buffer is zeroed and one byte is kept back, so the host name stays terminated even if it
    // is cut.
    gethostname(host, sizeof host - 1);
    XTextProperty machine = {};
    ASSERT_TRUE(XGetWMClientMachine(dpy, w, &machine));
    EXPECT_EQ(std::string((const char*)machine.value, machine.nitems), host);
    XFree(machine.value);
    EXPECT_EQ(LongProperty(&window, x.m_atomWmPid), std::vector<long>{(long)getpid()});

    // The position given is that of the content, whatever frame a window manager adds.
    XSizeHints hints;
    long supplied;
    ASSERT_TRUE(XGetWMNormalHints(dpy, w, &hints, &supplied));
    // StaticGravity makes hints.x and hints.y the position of the content itself, which is why
    // they equal the screen rectangle's corner.
    EXPECT_TRUE(hints.flags & PWinGravity);
    EXPECT_EQ(hints.win_gravity, StaticGravity);
    XRect rc = window.GetScreenRect();
    EXPECT_EQ(hints.x, rc.left);
    EXPECT_EQ(hints.y, rc.top);

    // The arrow from the start, not the desktop's cross.
    Window arrow = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 50, 50, 0, 0, 0);
    XDefineCursor(dpy, arrow, XCreateFontCursor(dpy, XC_left_ptr));
    Window plain = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 60, 0, 50, 50, 0, 0, 0);
    XMapWindow(dpy, arrow);
    XMapWindow(dpy, plain);
    const std::vector<unsigned long> expected = CursorOver(arrow);
    ASSERT_FALSE(expected.empty());
    EXPECT_NE(CursorOver(plain), expected);
    EXPECT_EQ(CursorOver(w), expected);
    // Cursor 1 gives a different picture, and cursor 0 gives the arrow back.
    window.SetCursor(1);
    EXPECT_NE(CursorOver(w), expected);
    window.SetCursor(0);
    EXPECT_EQ(CursorOver(w), expected);
    XDestroyWindow(dpy, arrow);
    XDestroyWindow(dpy, plain);
    Pump();
}

TEST(XWindowCreate, PlainUtilityWindowCentredOnItsParent)
{
    X11Display& x = X11Display::Get();
    TestWindow parent(0, 400, 300);
    parent.SetPosition(100, 50);
    parent.Show();
    Pump();
    ASSERT_EQ(parent.GetScreenRect(), XRect(100, 50, 499, 349));

    HookWindow box(1 | 2 | 4 | 8, 200, 100);
    // The -1 sides are not set by these calls. The hints below read a minimum width of 100 and a
    // maximum height of 8000 for them.
    box.SetMinSize(-1, 50);
    box.SetMaxSize(300, -1);
    XRect rcBox;
    std::vector<long> type, motif;
    Window transientFor = 0;
    // Properties are read inside onShow, while the box runs modally. Escape then ends the loop,
    // which returns false.
    box.onShow = [&]
    {
        rcBox = box.GetScreenRect();
        type = LongProperty(&box, x.m_atomWindowType);
        motif = LongProperty(&box, x.m_atomMotifHints);
        XGetTransientForHint(x.GetDisplay(), box.GetHandle(), &transientFor);
        Type(&box, Key::Escape);
    };
    EXPECT_FALSE(box.ShowModal(parent.GetHandle()));
    // Centred on the parent: 100 + (400 - 200) / 2 = 200 and 50 + (300 - 100) / 2 = 150.
    EXPECT_EQ(rcBox, XRect(200, 150, 399, 249));
    EXPECT_EQ(type, std::vector<long>{(long)x.m_atomTypeUtility});
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[2], 0); // no decorations
    // WM_TRANSIENT_FOR names the parent, which ties the box to it for the window manager.
    EXPECT_EQ(transientFor, parent.GetHandle());

    XSizeHints hints;
    long supplied;
    ASSERT_TRUE(XGetWMNormalHints(x.GetDisplay(), box.GetHandle(), &hints, &supplied));
    EXPECT_EQ(hints.min_width, 100);
    EXPECT_EQ(hints.min_height, 50);
    EXPECT_EQ(hints.max_width, 300);
    EXPECT_EQ(hints.max_height, 8000);
    // The focus goes back to the parent when the box closes.
    Pump();
    EXPECT_EQ(Focus(), parent.GetHandle());
}

TEST(XWindowCreate, ResizedWindowMovesItsControls)
{
    TestWindow window(8, 200, 100);
    TestControl* pStays = new TestControl(&window, XRect(10, 10, 20, 20), "s", nullptr);
    // Negative coordinates count from the right and bottom edges. After the AttachTo call below,
    // the control follows those edges when the window is resized.
    TestControl* pFollows = new TestControl(&window, XRect(-30, -30, -10, -10), "f", nullptr);
    pFollows->AttachTo(0, 0, 1, 1);
    pFollows->SetBackColor(XColor(200, 0, 0, 255));
    window.Show();
    Pump();
    // Resized through Xlib, as a window manager would, so the change reaches the window as a
    // server event. At 260 by 130 the control sits at 259 - 30 = 229 to 259 - 10 = 249 and 129 -
    // 30 = 99 to 129 - 10 = 119.
    XResizeWindow(X11Display::Get().GetDisplay(), window.GetHandle(), 260, 130);
    Pump();
    EXPECT_EQ(window.GetWindowRect(), XRect(0, 0, 259, 129));
    EXPECT_EQ(pStays->GetWindowRect(), XRect(10, 10, 20, 20));
    EXPECT_EQ(pFollows->GetWindowRect(), XRect(229, 99, 249, 119));
    // The control's bottom-right pixel is painted in its new place.
    EXPECT_EQ(Str(Pixel(&window, 249, 119)), Str(XColor(200, 0, 0, 255)));

    // SetSize resizes the window from the program's side as well.
    window.SetSize(300, 150);
    Pump();
    EXPECT_EQ(window.GetScreenRect().Width(), 300);
    EXPECT_EQ(window.GetScreenRect().Height(), 150);
}

// ---- messages

TEST(XWindowMessages, DroppedForAWindowThatIsGone)
{
    X11Display& x = X11Display::Get();
    HWINDOW hGone;
    {
        TestWindow window;
        window.Show();
        Pump();
        hGone = window.GetHandle();
        // Three messages sit in the queue while the window lives, and destroying the window
        // removes them.
        for (int i = 0; i < 3; i++)
            XMessenger::PostWindowMsg(hGone, 7, i, 0);
        EXPECT_EQ(x.QueuedMessages(), 3u);
    }
    EXPECT_EQ(x.QueuedMessages(), 0u);
    XMessenger::PostWindowMsg(hGone, 7, 0, 0);
    XMessenger::PostWindowMsg(0, 7, 0, 0);
    // Of the two posts, one to the gone handle and one to 0, only one is queued, and Pump then
    // empties the queue.
    EXPECT_EQ(x.QueuedMessages(), 1u);
    Pump();
    EXPECT_EQ(x.QueuedMessages(), 0u);
    EXPECT_EQ(XWindow::GetWindowFromHandle(hGone), nullptr);

    TestWindow window;
    window.Show();
    Pump();
    // SendWindowMsg is handled at once: the log has it without a Pump.
    XMessenger::SendWindowMsg(window.GetHandle(), 9, 1, 2);
    EXPECT_EQ(window.log.back(), "message 9 1 2");
}

// ---- mouse

TEST_F(MouseTest, ButtonsAndModifiers)
{
    // The point (11, 11) in the window is logged as 1,1 within the control. Each release ends in a
    // command 3, and the Button4 press logs nothing.
    SendButton(&window, true, 11, 11, Button3, ShiftMask | ControlMask);
    SendButton(&window, false, 11, 11, Button3);
    SendButton(&window, true, 11, 11, Button2, ShiftMask);
    SendButton(&window, false, 11, 11, Button2);
    SendButton(&window, true, 11, 11, Button4);
    Pump();
    EXPECT_EQ(Join(window.log),
              "c down 1,1 2 3 | control down 3 | control up 3 | c up 1,1 2 | command 3 0 0 | "
              "c down 1,1 3 1 | control down 3 | control up 3 | c up 1,1 3 | command 3 0 0");
}

TEST_F(MouseTest, HoverEnterAndLeave)
{
    // (5, 5) lies outside the control, (20, 20) and (25, 20) inside, and (80, 20) outside again.
    // SendLeave takes the pointer out of the window, which ends the last hover and leaves no
    // control under the mouse.
    Move(&window, 5, 5);
    Move(&window, 20, 20);
    Move(&window, 25, 20);
    Move(&window, 80, 20);
    Move(&window, 20, 20);
    SendLeave(&window, -5, 20);
    Pump();
    EXPECT_EQ(Join(window.log), "c enter | c leave | c enter | c leave");
    EXPECT_EQ(window.GetOverControl(), nullptr);
}

TEST_F(MouseTest, DragBetweenControls)
{
    TestControl* pTarget = new TestControl(&window, XRect(100, 10, 190, 90), "t", &window.log);
    pTarget->bDropTarget = true;
    pTarget->SetBackColor(XColor(0, 0, 100, 255));
    window.Draw(nullptr);
    // The offset (20, 15) within the control and the frame's rectangle start the drag. The values
    // 77 and 88 come back with the drop.
    window.XDragStart(control, 20, 15, XRect(10, 10, 69, 23), "loop.rx2", 77, 88);
    EXPECT_TRUE(window.IsDragging());
    Move(&window, 120, 40);
    Pump();
    // The frame follows the mouse on the screen only: 80 % white over the image.
    XColor shown = ScreenPixel(&window, 165, 36);
    EXPECT_GT(shown.blue(), 200);
    EXPECT_GT(shown.red(), 190);
    EXPECT_EQ(Str(Pixel(&window, 165, 36)), Str(XColor(0, 0, 100, 255)));
    Move(&window, 5, 95); // over no target
    Move(&window, 130, 50);
    Release(&window, 130, 50);
    Pump();
    EXPECT_FALSE(window.IsDragging());
    // Positions are relative to the target at (100, 10): (120, 40) becomes 20,30 and (130, 50)
    // becomes 30,40. The move over (5, 95) logs nothing.
    EXPECT_EQ(Join(window.log), "t xdrag 20,30 | t xdrag 30,40 | t xdrop 30,40 77 88");
    // After the drop, the screen shows the target again where the frame was.
    EXPECT_EQ(Str(ScreenPixel(&window, 165, 36)), Str(XColor(0, 0, 100, 255)));
    EXPECT_EQ(Str(ScreenPixel(&window, 125, 50)), Str(XColor(0, 0, 100, 255)));

    // Dropped over no target: nobody gets it.
    window.log.clear();
    // XDrag and XDrop are called directly, with no name. Over no target, nothing is logged.
    window.XDragStart(control, 20, 15, XRect(10, 10, 69, 23), nullptr, 1, 2);
    window.XDrag(5, 95);
    window.XDrop(5, 95);
    EXPECT_EQ(Join(window.log), "");
}

TEST_F(MouseTest, FileDropRouting)
{
    // X takes no file drops; the routing of the platform's calls still works.
    control->bDropTarget = true;
    // Drag refuses, and Drop with no files reaches no control, not even a drop target.
    EXPECT_FALSE(window.Drag(100, 50, 0));
    window.Drop(nullptr, 100, 50);
    EXPECT_EQ(Join(window.log), "");
}

// ---- keys

TEST(XWindowKeys, Translation)
{
    TestWindow window;
    window.Show();
    Pump();
    window.log.clear();
    struct Case
    {
        unsigned long keysym;
        unsigned int state;
        std::string expected;
    } cases[] = {
        {XK_Return, 0, "key " + K("kEnt") + " 0"},
        {XK_KP_Enter, 0, "key " + K("kEnt") + " 0"},
        {XK_Escape, 0, "key " + K("kEsc") + " 0"},
        {XK_Tab, 0, "key " + K("kTab") + " 0"},
        {XK_BackSpace, 0, "key " + K("kBck") + " 0"},
        {XK_Delete, 0, "key " + K("kDel") + " 0"},
        {XK_Up, 0, "key " + K("kArU") + " 0"},
        {XK_Down, 0, "key " + K("kArD") + " 0"},
        {XK_Left, 0, "key " + K("kArL") + " 0"},
        {XK_Right, ShiftMask, "key " + K("kArR") + " 1"},
        {XK_Prior, 0, "key " + K("kPgU") + " 0"},
        {XK_KP_Next, 0, "key " + K("kPgD") + " 0"},
        {XK_Home, 0, "key " + K("kHom") + " 0"},
        {XK_End, 0, "key " + K("kEnd") + " 0"},
        {XK_ISO_Left_Tab, ShiftMask, "key " + K("kTab") + " 1"},
        {XK_a, Mod1Mask, "key 97 8"},
        {XK_a, 0, "key 97 0"},
        {XK_a, ShiftMask, "key 65 1"},
        {XK_v, ControlMask, "key 118 2"},
        {XK_5, 0, "key 53 0"},
    };
    // Enter and keypad Enter map alike, and letters come as their character codes: 97 for a, 65
    // with Shift. The last number is the modifier set: 1 for Shift, 2 for Control and 8 for Alt
    // (Mod1).
    for (const Case& c : cases)
    {
        window.log.clear();
        SendKey(&window, c.keysym, c.state);
        Pump();
        EXPECT_EQ(Join(window.log), c.expected) << c.keysym;
    }
    window.log.clear();
    // Modifier keys alone, pressed or released, log nothing.
    SendKey(&window, XK_Shift_L);
    SendKey(&window, XK_Alt_L);
    SendKeyRelease(&window, XK_Alt_L, Mod1Mask);
    Pump();
    EXPECT_EQ(Join(window.log), "");
}

// ---- modal loop

TEST(XWindowModal, OtherWindowsTakeNoInputButGetTheirMessages)
{
    TestWindow parent(0, 200, 100);
    parent.Show();
    Pump();
    parent.log.clear();
    HookWindow box(3, 100, 50);
    // Inside the box's loop the parent gets a press, a key and a close request. None of them may
    // reach it, while the posted message 6 must.
    box.onShow = [&]
    {
        Press(&parent, 10, 10);
        SendKey(&parent, XK_a);
        SendDeleteRequest(&parent);
        // Messages keep their order: the parent's comes before the one that ends the box.
        XMessenger::PostWindowMsg(parent.GetHandle(), 6, 0, 0);
        XMessenger::PostWindowMsg(box.GetHandle(), 7, 0, 0);
    };
    // onMessage fires for message 7 and types Escape to end the loop.
    box.onMessage = [&] { Type(&box, Key::Escape); };
    box.ShowModal(parent.GetHandle());
    EXPECT_EQ(Join(parent.log), "message 6 0 0");
    // Once the loop is over, the parent takes keys again.
    SendKey(&parent, XK_a);
    Pump();
    EXPECT_EQ(parent.log.back(), "key 97 0");
}

TEST(XWindowModal, MarkedModalWhileItRuns)
{
    X11Display& x = X11Display::Get();
    TestWindow parent(0, 200, 100);
    parent.Show();
    Pump();
    HookWindow box(3, 100, 50);
    std::vector<long> state;
    box.onShow = [&]
    {
        // _NET_WM_STATE holds only the modal state while the loop runs.
        state = LongProperty(&box, x.m_atomState);
        Type(&box, Key::Escape);
    };
    box.ShowModal(parent.GetHandle());
    EXPECT_EQ(state, std::vector<long>{(long)x.m_atomStateModal});
    // Shown again as a plain window, it is no longer modal.
    box.Show();
    Pump();
    EXPECT_EQ(LongProperty(&box, x.m_atomState), std::vector<long>());
}

TEST(XWindowModal, KeepsTheKeyboardWhenTheParentIsClicked)
{
    struct Case
    {
        const char* name;
        unsigned long keysym;
        bool result;
    } cases[] = {{"return", XK_Return, true},
                 {"keypad enter", XK_KP_Enter, true},
                 {"escape", XK_Escape, false}};
    for (const Case& c : cases)
    {
        TestWindow parent(0, 200, 100);
        parent.Show();
        Pump();
        parent.log.clear();
        HookWindow box(3, 100, 50);
        Window focus = 0;
        // Once the box runs: a click on the parent brings the box back to the front with the
        // keyboard; keys that still reach the parent are the box's.
        box.onShow = [&] { XMessenger::PostWindowMsg(box.GetHandle(), 7, 0, 0); };
        box.onMessage = [&]
        {
            // XSetInputFocus imitates another client's focus change before the click. Focus() is
            // sampled after Pump, by which time the box should hold the focus again.
            XSetInputFocus(X11Display::Get().GetDisplay(), parent.GetHandle(), RevertToParent,
                           CurrentTime);
            Press(&parent, 10, 10);
            Release(&parent, 10, 10);
            Pump();
            focus = Focus();
            SendKey(&parent, c.keysym);
        };
        // Return and keypad Enter end the loop with true and Escape with false; all are sent to
        // the parent yet handled by the box.
        EXPECT_EQ(box.ShowModal(parent.GetHandle()), c.result) << c.name;
        EXPECT_EQ(focus, box.GetHandle()) << c.name;
        EXPECT_EQ(Join(parent.log), "") << c.name;
    }
}

// ---- the click that activates a window

TEST(XWindowActivation, ThePressThatCameWithTheActivationPressesNothing)
{
    X11Display& x = X11Display::Get();
    Display* dpy = x.GetDisplay();
    struct Case
    {
        const char* name;
        bool bByOther; // another client (a window manager) gave the focus back
        int pressTime; // -1 before the focus change, 1 after it, 0 none (a made-up event)
        bool bPressed;
    } cases[] = {
        {"the activating press", true, -1, false},
        {"a later press", true, 1, true},
        {"a press without a time", true, 0, true},
        {"focus the program gave itself", false, -1, true},
    };
    for (const Case& c : cases)
    {
        TestWindow window(0, 200, 100);
        new TestControl(&window, XRect(0, 0, 50, 50), "b", &window.log);
        window.Show();
        Pump();
        Window other = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 300, 0, 50, 50, 0, 0, 0);
        XMapWindow(dpy, other);
        XSync(dpy, False);
        XSetInputFocus(dpy, other, RevertToParent, CurrentTime);
        Pump();
        // Server time taken before the focus change. A press with this time counts as the one that
        // activated the window.
        Time before = x.ServerTime(window.GetHandle());
        // The focus comes back either from outside, through XSetInputFocus, or from the program's
        // own Show.
        if (c.bByOther)
            XSetInputFocus(dpy, window.GetHandle(), RevertToParent, CurrentTime);
        else
            window.Show();
        Pump();
        // A later press is at least a millisecond later.
        Time time = c.pressTime < 0   ? before
                    : c.pressTime > 0 ? x.ServerTime(window.GetHandle()) + 1
                                      : CurrentTime;
        window.log.clear();
        XEvent ev = {};
        // The synthetic press and release both carry the chosen time; 0, CurrentTime, stands for
        // an event without a time.
        for (int type : {ButtonPress, ButtonRelease})
        {
            ev.type = type;
            ev.xbutton.display = dpy;
            ev.xbutton.window = window.GetHandle();
            ev.xbutton.root = DefaultRootWindow(dpy);
            ev.xbutton.time = time;
            ev.xbutton.x = ev.xbutton.y = 10;
            ev.xbutton.button = Button1;
            ev.xbutton.same_screen = True;
            XSendEvent(dpy, window.GetHandle(), False,
                       type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
        }
        Pump();
        // Only a press dated before an outside focus change is dropped, together with its release.
        // The program's own Show never swallows a press.
        EXPECT_EQ(Join(window.log), c.bPressed ? "b down 10,10 1 0 | b up 10,10 1" : "") << c.name;
        // The next click always presses.
        Press(&window, 10, 10);
        Release(&window, 10, 10);
        Pump();
        EXPECT_NE(Join(window.log).find("b up"), std::string::npos) << c.name;
        // The extra window is destroyed, so each case starts with the same windows.
        XDestroyWindow(dpy, other);
    }
}

// ---- close box

TEST(XWindowClose, CloseBoxCallsOnClose)
{
    TestWindow window(32 | 64 | 128, 100, 50);
    window.Show();
    Pump();
    HWINDOW hWindow = window.GetHandle();
    // The close box's request goes to OnClose, which logs close. The native window is then
    // destroyed and can no longer be found from its handle.
    SendDeleteRequest(&window);
    Pump();
    EXPECT_TRUE(Has(window.log, "close"));
    EXPECT_EQ(window.GetHandle(), 0u); // the native window is gone
    EXPECT_EQ(XWindow::GetWindowFromHandle(hWindow), nullptr);
    // Shown again, it gets a new native window.
    window.Show();
    Pump();
    EXPECT_NE(window.GetHandle(), 0u);
    TestControl* c = new TestControl(&window, XRect(0, 0, 0, 0), "c", nullptr);
    c->SetBackColor(XColor(1, 2, 3, 255));
    c->Redraw();
    EXPECT_EQ(Str(ScreenPixel(&window, 5, 5)), Str(XColor(1, 2, 3, 255)));
}

TEST(XWindowClose, NoCloseBoxIgnoresTheRequest)
{
    TestWindow window(1, 100, 50);
    window.Show();
    Pump();
    // Created without a close box, the window ignores the request and stays open.
    SendDeleteRequest(&window);
    Pump();
    EXPECT_FALSE(Has(window.log, "close"));
    EXPECT_NE(window.GetHandle(), 0u);
}

// ---- whole-window redraw, cursors, web addresses

TEST(XWindowMisc, RedrawRepaintsEverything)
{
    TestWindow window;
    TestControl* c = new TestControl(&window, XRect(0, 0, 10, 10), "c", nullptr);
    window.Show();
    Pump();
    // Redraw repaints every control, so there is exactly one more draw after Pump.
    int draws = c->draws;
    window.Redraw();
    Pump();
    EXPECT_EQ(c->draws, draws + 1);
    // Cursor numbers 0 to 5 and -1 are set without any check. The menu bar, tool bar and icon
    // calls are checked only for what they return here.
    for (long cursor : {0, 1, 2, 3, 4, 5, -1})
        window.SetCursor(cursor);
    EXPECT_EQ(window.CreateMenuBar(), nullptr);
    EXPECT_EQ(window.CreateToolBar(10, 10), nullptr);
    EXPECT_TRUE(window.SetIcon(103));
    EXPECT_EQ(window.ToolBarSize(), 0);
}

TEST(XWindowMisc, OpenUrlStartsXdgOpenWithoutAShell)
{
    TempFolder temp;
    const std::string script = temp / "xdg-open";
    const std::string out = temp / "out";
    const std::string marker = temp / "marker";
    // The fake xdg-open writes its process id and first argument to a .tmp file and then renames
    // it, so the test never reads a half-written file.
    ASSERT_TRUE(WriteFile(script, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$$\" \"$1\" > " + out +
                                      ".tmp\nmv " + out + ".tmp " + out + "\n"));
    // Made executable so it can be found and run through PATH.
    chmod(script.c_str(), 0755);
    std::string path = temp.Path() + ":" + (getenv("PATH") ? getenv("PATH") : "");
    // The test's folder goes first in PATH, ahead of any real xdg-open. The change stays in effect
    // for the rest of the program.
    setenv("PATH", path.c_str(), 1);

    TestWindow window;
    // The URL holds ; and $( ) with touch commands. A shell would create the marker file, so an
    // absent marker and the URL arriving whole as one argument show that no shell ran.
    std::string url =
        "http://www.tessary.example/?a=1;touch " + marker + "&b=$(touch " + marker + ")";
    window.OpenUrl(url.c_str());

    // The script writes its process id and its argument; wait (bounded) for it.
    for (int i = 0; i < 1000 && !Exists(out); i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The file appears only after the rename, so its presence means both lines are complete.
    ASSERT_TRUE(Exists(out));
    const std::string result = ReadFile(out);
    const std::string pid = result.substr(0, result.find('\n'));
    EXPECT_EQ(result, pid + "\n" + url + "\n");
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
    // The child is reaped: its process entry goes away.
    std::string proc = "/proc/" + pid;
    for (int i = 0; i < 1000 && access(proc.c_str(), F_OK) == 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // A child that was never waited for would stay a zombie and keep its /proc entry. The entry
    // going away within 1000 waits of 10 ms shows the child was reaped.
    EXPECT_NE(access(proc.c_str(), F_OK), 0);
}
