// The installer on a desktop as users have it: a window manager (openbox, on an X server of the
// test's own) that frames, places, focuses and closes windows; a user's font configuration; a
// high-DPI screen.
#include <X11/Xatom.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DesktopServer.h"
#include "InstallerRun.h"
#include "X11Display.h"
#include "library/ConvertTest.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace
{
const int kScreenCx = 1920;
const int kScreenCy = 1080;
// The window's controls, in the window's own coordinates.
const int kAcceptX = 489, kAcceptY = 279;
const int kDeclineX = 389, kDeclineY = 279;
const char kProduct[] = "Tessary Grooves";
const uint32_t kLicenceBack = Rgb(0, 0, 80);
const uint32_t kLicenceText = Rgb(255, 255, 200);

DesktopServer* g_pServer = nullptr;

class DesktopEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pServer = new DesktopServer(DesktopServer::kXvfb, kScreenCx, kScreenCy);
        std::string error;
        ASSERT_TRUE(g_pServer->Start(&error)) << error;
        ASSERT_TRUE(g_pServer->StartWindowManager()) << "openbox did not start";
    }
    void TearDown() override { delete g_pServer; }
};
const ::testing::Environment* const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

Display* Dpy()
{
    return X11Display::Get().GetDisplay();
}

Window Root()
{
    return DefaultRootWindow(Dpy());
}

// A product of one suite with one loop.
void WriteProduct(const InstallerRun& run)
{
    const loopbytes::Bytes loop =
        convert::LoopFile(convert::EvenLoop(2, 16, 44100, {400, 300}, 7, 5));
    run.WriteFile("Loops/One.rx2", std::string(loop.begin(), loop.end()));
    run.WriteScript(std::string("<?xml version=\"1.0\"?>\n<product name='") + kProduct +
                    "'>\n  <suite name='Drums'>\n    <item>Loops/One.rx2</item>\n  </suite>\n"
                    "</product>\n<License>Use these loops in your own music. Do not sell, share "
                    "or redistribute them.</License>\n");
}

bool Installed(const InstallerRun& run)
{
    return fs::exists(run.Library() + kProduct + "/Drums/One/Audio");
}

// The content area on the screen: left, top, width, height.
std::vector<int> Geometry(Window w)
{
    XWindowAttributes wa;
    int x = 0, y = 0;
    Window child;
    if (!XGetWindowAttributes(Dpy(), w, &wa) ||
        !XTranslateCoordinates(Dpy(), w, wa.root, 0, 0, &x, &y, &child))
        return {};
    return {x, y, wa.width, wa.height};
}

Window Parent(Window w)
{
    Window root, parent = 0;
    Window* children = nullptr;
    unsigned int n;
    if (XQueryTree(Dpy(), w, &root, &parent, &children, &n) && children)
        XFree(children);
    return parent;
}

Window Focus()
{
    Window focus;
    int revert;
    XGetInputFocus(Dpy(), &focus, &revert);
    return focus;
}

std::vector<long> LongProperty(Window w, const char* name)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(Dpy(), w, XInternAtom(Dpy(), name, False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 32)
        values.assign((long*)data, (long*)data + count);
    if (data)
        XFree(data);
    return values;
}

std::string TextProperty(Window w, Atom property)
{
    XTextProperty text = {};
    std::string value;
    if (XGetTextProperty(Dpy(), w, &text, property) && text.value)
        value.assign((const char*)text.value, text.nitems);
    if (text.value)
        XFree(text.value);
    return value;
}

// What a task bar sends to the window manager about a window; source 2 is a task bar.
void AskWindowManager(Window w, const char* message, long l0, long l1)
{
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(Dpy(), message, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    XSendEvent(Dpy(), Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(Dpy());
}

void Activate(Window w)
{
    AskWindowManager(w, "_NET_ACTIVE_WINDOW", 2, CurrentTime);
}

// The window manager's close box.
void CloseBox(Window w)
{
    AskWindowManager(w, "_NET_CLOSE_WINDOW", CurrentTime, 2);
}

// A key typed on the keyboard: it goes to whichever window has the focus.
void Type(const char* key)
{
    ASSERT_EQ(0, DesktopServer::Run({"xdotool", "key", key}));
}

class DesktopTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        if (HasFailure())
            for (auto& run : m_runs)
                std::cerr << "The installer's standard error:\n" << run->Stderr();
        m_runs.clear();
    }

    InstallerRun& NewRun()
    {
        m_runs.push_back(std::make_unique<InstallerRun>());
        WriteProduct(*m_runs.back());
        return *m_runs.back();
    }

    std::vector<std::unique_ptr<InstallerRun>> m_runs;
};
} // namespace

TEST_F(DesktopTest, FramedWindowWithItsContentCentredAndItsNames)
{
    InstallerRun& run = NewRun();
    ASSERT_TRUE(run.Start()) << run.Stderr();
    const Window main = run.MainWindow();

    // The content area, not the frame, is in the middle of the screen.
    EXPECT_EQ(std::vector<int>({(kScreenCx - 545) / 2, (kScreenCy - 300) / 2, 545, 300}),
              Geometry(main));
    // The frame is there, with its title bar above the content.
    const Window frame = Parent(main);
    ASSERT_NE(Root(), frame);
    EXPECT_TRUE(run.IsShown(frame));
    const std::vector<long> extents = LongProperty(main, "_NET_FRAME_EXTENTS");
    ASSERT_EQ(4u, extents.size());
    EXPECT_GT(extents[2], 0); // top

    // Named as desktops group, identify and end programs.
    XClassHint hint = {};
    ASSERT_TRUE(XGetClassHint(Dpy(), main, &hint));
    EXPECT_STREQ("quenzar", hint.res_name);
    EXPECT_STREQ("Quenzar", hint.res_class);
    XFree(hint.res_name);
    XFree(hint.res_class);
    char host[HOST_NAME_MAX + 1] = {};
    gethostname(host, sizeof host - 1);
    EXPECT_EQ(host, TextProperty(main, XA_WM_CLIENT_MACHINE));
    const std::vector<long> pid = LongProperty(main, "_NET_WM_PID");
    ASSERT_EQ(1u, pid.size());
    EXPECT_EQ(fs::path(run.Product() + "Installer/quenzar"),
              fs::read_symlink("/proc/" + std::to_string(pid[0]) + "/exe"));

    run.Click(main, kDeclineX, kDeclineY);
    EXPECT_EQ(0, run.WaitExit());
}

TEST_F(DesktopTest, DuplicateFolderWarningAnsweredByReturnAfterAClickOnTheMainWindow)
{
    for (const char* key : {"Return", "KP_Enter", "Escape"})
    {
        SCOPED_TRACE(key);
        InstallerRun& run = NewRun();
        fs::create_directories(run.Library() + kProduct);
        ASSERT_TRUE(run.Start()) << run.Stderr();
        const Window alert = run.WaitForAlert();
        ASSERT_NE(0u, alert);
        const Atom modal = XInternAtom(Dpy(), "_NET_WM_STATE_MODAL", False);
        const std::vector<long> state = LongProperty(alert, "_NET_WM_STATE");
        EXPECT_NE(state.end(), std::find(state.begin(), state.end(), (long)modal));

        // The click on the main window beside the box; the key still answers the box.
        run.Click(run.MainWindow(), 20, 40);
        Type(key);
        EXPECT_TRUE(run.WaitUntil([&] { return !run.IsShown(alert) || !run.IsRunning(); }));
        EXPECT_TRUE(run.IsRunning());
        run.Click(run.MainWindow(), kDeclineX, kDeclineY);
        EXPECT_EQ(0, run.WaitExit());
    }
}

TEST_F(DesktopTest, TheClickThatActivatesTheInstallerPressesNothing)
{
    // Another program's window, in a corner, that takes the focus away.
    const Window other = XCreateSimpleWindow(Dpy(), Root(), 0, 0, 80, 60, 0, 0, 0);
    XSizeHints hints = {};
    hints.flags = USPosition;
    XSetWMNormalHints(Dpy(), other, &hints);
    XMapWindow(Dpy(), other);
    XFlush(Dpy());

    InstallerRun& run = NewRun();
    ASSERT_TRUE(run.Start()) << run.Stderr();
    const Window main = run.MainWindow();
    ASSERT_TRUE(run.WaitUntil([&] { return Focus() == main; }));
    Activate(other);
    ASSERT_TRUE(run.WaitUntil([&] { return Focus() == other; }));

    // The installer notes an activation by reading the server's time on its window.
    const Atom timestamp = XInternAtom(Dpy(), "_QOR_TIMESTAMP", False);
    XSelectInput(Dpy(), main, PropertyChangeMask);
    XSync(Dpy(), False);
    XEvent ev;
    while (XCheckTypedWindowEvent(Dpy(), main, PropertyNotify, &ev))
        ;

    // The first click on "Decline" only brings the installer to the front.
    run.Click(main, kDeclineX, kDeclineY);
    ASSERT_TRUE(run.WaitUntil(
        [&]
        {
            return XCheckTypedWindowEvent(Dpy(), main, PropertyNotify, &ev) &&
                   ev.xproperty.atom == timestamp;
        }));
    EXPECT_EQ(main, Focus());
    EXPECT_TRUE(run.IsRunning());

    // The next click presses "Accept".
    run.Click(main, kAcceptX, kAcceptY);
    EXPECT_TRUE(run.WaitUntil([&] { return Installed(run) || !run.IsRunning(); }));
    EXPECT_TRUE(Installed(run));
    XSelectInput(Dpy(), main, NoEventMask);
    XDestroyWindow(Dpy(), other);
    XFlush(Dpy());
}

TEST_F(DesktopTest, TheWindowManagersCloseBoxEndsTheInstallerCleanly)
{
    InstallerRun& run = NewRun();
    ASSERT_TRUE(run.Start()) << run.Stderr();
    CloseBox(run.MainWindow());
    EXPECT_EQ(0, run.WaitExit());
    EXPECT_FALSE(fs::exists(run.Library() + kProduct));
    EXPECT_EQ("", run.Stderr());
}
