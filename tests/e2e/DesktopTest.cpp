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

#include "ChildProcess.h"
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
    ASSERT_EQ(0, RunProgram("xdotool", {"key", key}).status);
}

// A toolkit coordinate on the screen at a scale of quarters / 4.
int Scaled(int v, int quarters)
{
    return (int)XScale(quarters).ToScreen((long)v);
}

// The licence page once it is drawn whole, with the licence text, at the scale in quarters.
Image LicencePage(InstallerRun& run, int quarters = 4)
{
    auto at = [quarters](int v) { return Scaled(v, quarters); };
    Image shot;
    // The same page twice in a row: under load the first shot that shows these parts may be
    // taken before the rest of the page is drawn.
    Image last;
    run.WaitForScreen(
        run.MainWindow(),
        [&](const Image& image)
        {
            const bool bStill = image.px == last.px;
            last = image;
            return bStill && image.cx == at(kWindowCx) &&
                   image.At(at(kRightButton.left + 2), at(kButtonFaceY)) == Rgb(180, 180, 200) &&
                   image.Holds(at(kLicenceFirstLine.left), at(kLicenceFirstLine.top),
                               at(kLicenceFirstLine.right + 1) - 1,
                               at(kLicenceFirstLine.bottom + 1) - 1, kLicenceText);
        },
        &shot);
    return shot;
}

// The fonts.conf of a user: the system's, then the user's own rules.
std::string FontConfig(const std::string& rules)
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
           "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n" +
           rules + "</fontconfig>\n";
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
    EXPECT_EQ(std::vector<int>(
                  {(kScreenCx - kWindowCx) / 2, (kScreenCy - kWindowCy) / 2, kWindowCx, kWindowCy}),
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

    LicencePage(run);
    DesktopServer::Screenshot("framed and centred");
    run.Click(main, kDecline);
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
        run.Click(run.MainWindow(), kDecline);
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
    // The window manager ignores a request to activate a window it has not framed yet.
    ASSERT_TRUE(run.WaitUntil([&] { return Parent(other) != Root(); }));
    ASSERT_TRUE(run.Start()) << run.Stderr();
    const Window main = run.MainWindow();
    ASSERT_TRUE(run.WaitUntil([&] { return Focus() == main; }));
    // Under load openbox can drop a request that arrives while it still settles the installer's
    // own activation: asked again until the focus has moved.
    ASSERT_TRUE(run.WaitUntil(
        [&]
        {
            if (Focus() == other)
                return true;
            Activate(other);
            return false;
        }));

    // The installer notes an activation by reading the server's time on its window.
    const Atom timestamp = XInternAtom(Dpy(), "_QOR_TIMESTAMP", False);
    XSelectInput(Dpy(), main, PropertyChangeMask);
    XSync(Dpy(), False);
    XEvent ev;
    while (XCheckTypedWindowEvent(Dpy(), main, PropertyNotify, &ev))
        ;

    // The first click on "Decline" only brings the installer to the front.
    run.Click(main, kDecline);
    ASSERT_TRUE(run.WaitUntil(
        [&]
        {
            return XCheckTypedWindowEvent(Dpy(), main, PropertyNotify, &ev) &&
                   ev.xproperty.atom == timestamp;
        }));
    EXPECT_EQ(main, Focus());
    EXPECT_TRUE(run.IsRunning());

    // The next click presses "Accept".
    run.Click(main, kRightButton);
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

TEST_F(DesktopTest, TheKeyboardAloneInstallsAndDeclinesUnderTheWindowManager)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> keys; // on the licence page
        const char* done;              // on the last page; null when nothing is installed
    } cases[] = {
        {"Tab, Tab, Return; Return", {"Tab", "Tab", "Return"}, "Return"},
        {"Alt+A; Space", {"alt+a"}, "space"},
        {"Tab, Tab, Space; Escape", {"Tab", "Tab", "space"}, "Escape"},
        {"Escape", {"Escape"}, nullptr},
        {"Alt+D", {"alt+d"}, nullptr},
        // Licence, link, Accept, Decline.
        {"Shift+Tab three times, Return",
         {"shift+Tab", "shift+Tab", "shift+Tab", "Return"},
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstallerRun& run = NewRun();
        ASSERT_TRUE(run.Start()) << run.Stderr();
        const Window main = run.MainWindow();
        ASSERT_TRUE(run.WaitUntil([&] { return Focus() == main; }));
        LicencePage(run);
        for (const char* key : c.keys)
            Type(key);
        if (c.done)
        {
            // The last page: the licence box gone, "Done" in the right button's place. The
            // library first: as the licence page gives way to the running page, the licence box
            // is gone for a moment while "Accept" is still there.
            EXPECT_TRUE(run.WaitUntil([&] { return Installed(run); }));
            EXPECT_TRUE(run.WaitForScreen(
                main,
                [](const Image& image)
                {
                    return image.At(kLicenceBox.right - 5, kLicenceBox.bottom - 5) !=
                               Rgb(0, 0, 80) &&
                           image.At(kRightButton.left + 2, kButtonFaceY) == Rgb(180, 180, 200);
                }));
            EXPECT_TRUE(Installed(run));
            Type(c.done);
        }
        EXPECT_EQ(0, run.WaitExit());
        EXPECT_EQ(c.done != nullptr, Installed(run));
        EXPECT_EQ("", run.Stderr());
    }
}

TEST_F(DesktopTest, TextIsDrawnTheSameWhateverTheUsersFontConfiguration)
{
    InstallerRun& plain = NewRun();
    ASSERT_TRUE(plain.Start()) << plain.Stderr();
    const Image expected = LicencePage(plain);
    plain.Click(plain.MainWindow(), kDecline);
    ASSERT_EQ(0, plain.WaitExit());
    ASSERT_EQ("", plain.Stderr());
    // Grey levels at the glyphs' edges: anti-aliased.
    std::vector<uint32_t> text = expected.Region(kLicenceFirstLine);
    std::sort(text.begin(), text.end());
    EXPECT_GT(std::unique(text.begin(), text.end()) - text.begin(), 2);

    struct Case
    {
        const char* name;
        std::string rules;
        bool bSame;        // the page looks as without the configuration
        std::string error; // what the installer says
    } cases[] = {
        {"anti-aliasing and hinting off, emboldening on",
         "  <match target=\"font\">\n"
         "    <edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit>\n"
         "    <edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit>\n"
         "    <edit name=\"embolden\" mode=\"assign\"><bool>true</bool></edit>\n"
         "  </match>\n"
         "  <match target=\"pattern\">\n"
         "    <edit name=\"antialias\" mode=\"assign\"><bool>false</bool></edit>\n"
         "  </match>\n",
         true, ""},
        {"without the face",
         "  <selectfont><rejectfont><glob>*Liberation*</glob></rejectfont></selectfont>\n", false,
         "The font \"Liberation Sans\" was not found; text is drawn with"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstallerRun& run = NewRun();
        run.WriteFile("fonts.conf", FontConfig(c.rules));
        run.SetEnv("FONTCONFIG_FILE", run.Product() + "fonts.conf");
        ASSERT_TRUE(run.Start()) << run.Stderr();
        const Image shown = LicencePage(run);
        if (c.bSame)
        {
            EXPECT_TRUE(shown.px == expected.px);
        }
        else
        {
            EXPECT_FALSE(shown.px.empty());
        }
        run.Click(run.MainWindow(), kDecline);
        EXPECT_EQ(0, run.WaitExit());
        // Said once, on one line.
        const std::string error = run.Stderr();
        EXPECT_EQ(0u, error.find(c.error)) << error;
        EXPECT_EQ(c.error.empty() ? 0 : 1, std::count(error.begin(), error.end(), '\n')) << error;
    }
}

// The pixels from (x, y) on in steps of (dx, dy), n of them.
std::vector<uint32_t> Pixels(const Image& image, int x, int y, int dx, int dy, int n)
{
    std::vector<uint32_t> px;
    for (int i = 0; i < n; i++)
        px.push_back(image.At(x + i * dx, y + i * dy));
    return px;
}

// The rows of the licence's first line that hold any of its ink, inside the focus ring that
// lies along the line's top.
int InkRows(const Image& image, int quarters)
{
    auto at = [quarters](int v) { return Scaled(v, quarters); };
    int first = -1, last = -1;
    for (int y = at(kLicenceFirstLine.top + 1); y < at(kLicenceFirstLine.bottom + 1); y++)
        for (int x = at(kLicenceFirstLine.left + 2); x < at(kLicenceFirstLine.right - 1); x++)
            if (image.At(x, y) != kLicenceBack)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return first < 0 ? 0 : last - first + 1;
}

TEST_F(DesktopTest, EveryScaleDrawsTheSamePageSharpAndTakesItsClicks)
{
    InstallerRun& normal = NewRun();
    normal.SetEnv("GDK_SCALE", "");
    ASSERT_TRUE(normal.Start()) << normal.Stderr();
    const Image one = LicencePage(normal);
    normal.Click(normal.MainWindow(), kDecline);
    ASSERT_EQ(0, normal.WaitExit());
    // The Accept button's outer and inner edges, and its face's shades on a row through it and
    // near its bottom (the lowest one only beside the edges).
    const int column = kRightButton.CentreX() + 30;
    const uint32_t outer = one.At(kRightButton.right, kButtonFaceY);
    const uint32_t inner = one.At(kRightButton.right - 1, kButtonFaceY);
    const std::vector<uint32_t> faces = {one.At(kRightButton.right - 2, kButtonFaceY),
                                         one.At(column, kRightButton.bottom - 2),
                                         one.At(kRightButton.left + 1, kRightButton.bottom - 1)};
    ASSERT_EQ(outer, one.At(column, kRightButton.bottom));
    ASSERT_EQ(inner, one.At(column, kRightButton.bottom - 1));
    ASSERT_NE(outer, inner);
    for (uint32_t face : faces)
    {
        ASSERT_NE(outer, face);
        ASSERT_NE(inner, face);
    }
    const int inkOne = InkRows(one, 4);
    ASSERT_GT(inkOne, 6);

    struct Case
    {
        const char* name;
        const char* gdkScale;  // the environment's GDK_SCALE
        const char* resources; // the screen's resources
        int quarters;          // the scale, in quarters
    } cases[] = {
        {"Xft.dpi 96", "", "Xft.dpi:\t96\n", 4},
        {"Xft.dpi 120", "", "Xft.dpi:\t120\n", 5},
        {"Xft.dpi 144", "", "Xft.dpi: 144\n", 6},
        {"Xft.dpi 168", "", "Xft.dpi:\t168\n", 7},
        {"Xft.dpi 192", "", "Xft.dpi:\t192\n", 8},
        {"Xft.dpi 240", "", "Xft.dpi:\t240\n", 10},
        {"Xft.dpi 288", "", "Xft.dpi:\t288\n", 12},
        {"GDK_SCALE=2", "2", "", 8},
        {"GDK_SCALE=1 before Xft.dpi", "1", "Xft.dpi:\t192\n", 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        XChangeProperty(Dpy(), Root(), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        (const unsigned char*)c.resources, (int)strlen(c.resources));
        XSync(Dpy(), False);
        InstallerRun& run = NewRun();
        run.SetEnv("GDK_SCALE", c.gdkScale);
        ASSERT_TRUE(run.Start()) << run.Stderr();
        const int q = c.quarters;
        auto at = [q](int v) { return Scaled(v, q); };
        // round(545 s) x round(300 s)
        const std::vector<int> geometry = Geometry(run.MainWindow());
        ASSERT_EQ(4u, geometry.size());
        EXPECT_EQ(at(kWindowCx), geometry[2]);
        EXPECT_EQ(at(kWindowCy), geometry[3]);
        const Image shown = LicencePage(run, q);
        DesktopServer::Screenshot(std::string("scale, ") + c.name);
        ASSERT_EQ(at(kWindowCx), shown.cx);
        ASSERT_EQ(at(kWindowCy), shown.cy);
        if (q == 4)
        {
            EXPECT_TRUE(shown.px == one.px);
        }
        // The button's right and bottom edges: each line as thick as the scale's whole part
        // (one screen pixel up to 175 %), the outer one outermost, every pixel an edge's colour
        // or a shade of the face, none blended.
        const int thick = q < 8 ? 1 : q / 4;
        const int right = at(kRightButton.right + 1) - 1;
        const int bottom = at(kRightButton.bottom + 1) - 1;
        const int n = right - at(kRightButton.right - 3) + 1;
        for (const std::vector<uint32_t>& edge : {Pixels(shown, right, at(kButtonFaceY), -1, 0, n),
                                                  Pixels(shown, at(column), bottom, 0, -1, n)})
        {
            for (int i = 0; i < n; i++)
                EXPECT_TRUE(edge[i] == outer || edge[i] == inner ||
                            std::count(faces.begin(), faces.end(), edge[i]))
                    << i << ": " << Hex(edge[i]);
            for (int i = 0; i < thick; i++)
                EXPECT_EQ(Hex(outer), Hex(edge[i])) << i;
            EXPECT_EQ(thick, std::count(edge.begin(), edge.end(), outer));
            EXPECT_EQ(thick, std::count(edge.begin(), edge.end(), inner));
        }
        if (q == 8)
        {
            // At twice the size every pixel of the button beside its label is a square of 2 x 2.
            for (int y = kRightButton.top; y <= kRightButton.bottom; y++)
                for (int x : {kRightButton.left, kRightButton.left + 5, kRightButton.right - 5,
                              kRightButton.right})
                    for (int i = 0; i < 4; i++)
                        ASSERT_EQ(Hex(one.At(x, y)), Hex(shown.At(x * 2 + i % 2, y * 2 + i / 2)))
                            << x << "," << y;
            // The text, though, is drawn from its outlines: not all of it in such squares.
            bool bFiner = false;
            for (int y = at(kLicenceFirstLine.top); y < at(kLicenceFirstLine.bottom); y += 2)
                for (int x = at(kLicenceFirstLine.left); x < at(kLicenceFirstLine.right); x += 2)
                    bFiner = bFiner || shown.At(x, y) != shown.At(x + 1, y + 1);
            EXPECT_TRUE(bFiner);
        }
        // The licence's text at the scale's height.
        EXPECT_NEAR(inkOne * q / 4.0, InkRows(shown, q), q / 4.0 + 1) << inkOne;
        // A click in the middle of the button as the screen shows it presses it.
        run.Click(run.MainWindow(), at(kRightButton.CentreX()), at(kRightButton.CentreY()));
        EXPECT_TRUE(run.WaitUntil([&] { return Installed(run) || !run.IsRunning(); }));
        EXPECT_TRUE(Installed(run));
        m_runs.clear();
    }
    XDeleteProperty(Dpy(), Root(), XA_RESOURCE_MANAGER);
    XSync(Dpy(), False);
}
