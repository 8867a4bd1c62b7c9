// The installer on a screen of two monitors (Xorg with the dummy video driver, whose RandR
// monitors the test sets): its content area opens in the middle of the primary monitor, with
// and without a window manager.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DesktopServer.h"
#include "InstallerRun.h"
#include "X11Display.h"

using namespace e2e;

namespace
{
const int kScreenCx = 3840;
const int kScreenCy = 1080;

DesktopServer* g_pServer = nullptr;

class MonitorEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        g_pServer = new DesktopServer(DesktopServer::kXorgDummy, kScreenCx, kScreenCy);
        std::string error;
        ASSERT_TRUE(g_pServer->Start(&error)) << error;
    }
    void TearDown() override { delete g_pServer; }
};
const ::testing::Environment* const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new MonitorEnvironment);

Display* Dpy()
{
    return X11Display::Get().GetDisplay();
}

struct Monitor
{
    std::string name; // "*" first for the primary
    int x, y, cx, cy;
};

// Replaces the screen's monitors.
void SetMonitors(const std::vector<Monitor>& monitors)
{
    for (const char* name : {"left", "right", "low"})
        RunProgram("xrandr", {"--delmonitor", name});
    for (const Monitor& m : monitors)
    {
        // Width/millimetres x height/millimetres + x + y, at 96 dots per inch.
        const std::string geometry = std::to_string(m.cx) + "/" + std::to_string(m.cx * 254 / 960) +
                                     "x" + std::to_string(m.cy) + "/" +
                                     std::to_string(m.cy * 254 / 960) + "+" + std::to_string(m.x) +
                                     "+" + std::to_string(m.y);
        ASSERT_EQ(0, RunProgram("xrandr", {"--setmonitor", m.name, geometry, "none"}).status)
            << m.name;
    }
}

// Where the content area's top-left is on the screen.
std::vector<int> ContentAt(Window w)
{
    XWindowAttributes wa;
    int x = 0, y = 0;
    Window child;
    if (!XGetWindowAttributes(Dpy(), w, &wa) ||
        !XTranslateCoordinates(Dpy(), w, wa.root, 0, 0, &x, &y, &child))
        return {};
    return {x, y, wa.width, wa.height};
}
} // namespace

TEST(MonitorTest, ContentCentredOnThePrimaryMonitor)
{
    const Monitor left{"left", 0, 0, 1920, 1080};
    const Monitor right{"right", 1920, 0, 1920, 1080};
    struct Case
    {
        const char* name;
        std::vector<Monitor> monitors;
        int xPointer;  // where the pointer rests
        int left, top; // of the content area
    } cases[] = {
        {"primary left", {{"*left", 0, 0, 1920, 1080}, right}, 2500, 687, 390},
        {"primary right", {left, {"*right", 1920, 0, 1920, 1080}}, 100, 1920 + 687, 390},
        {"primary lower", {left, {"*low", 1920, 360, 1280, 720}}, 100, 1920 + 367, 360 + 210},
        {"no primary: the pointer's", {left, right}, 2500, 1920 + 687, 390},
        {"no monitors: the screen", {}, 100, (kScreenCx - kWindowCx) / 2, 390},
    };
    for (bool bWindowManager : {false, true})
    {
        if (bWindowManager)
        {
            ASSERT_TRUE(g_pServer->StartWindowManager()) << "openbox did not start";
        }
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) +
                         (bWindowManager ? ", openbox" : ", no window manager"));
            SetMonitors(c.monitors);
            XWarpPointer(Dpy(), None, DefaultRootWindow(Dpy()), 0, 0, 0, 0, c.xPointer, 500);
            XSync(Dpy(), False);
            InstallerRun run;
            run.WriteScript("<product name='Grooves'/>\n<License>Terms.</License>\n");
            ASSERT_TRUE(run.Start()) << run.Stderr();
            EXPECT_EQ(std::vector<int>({c.left, c.top, kWindowCx, kWindowCy}),
                      ContentAt(run.MainWindow()));
            DesktopServer::Screenshot(std::string(bWindowManager ? "openbox, " : "") + c.name);
            // Declined as a user would, once the page is there.
            EXPECT_TRUE(run.WaitForScreen(
                run.MainWindow(), [](const Image& page)
                { return page.At(kDecline.left + 2, kButtonFaceY) == Rgb(180, 180, 200); }));
            run.Click(run.MainWindow(), kDecline);
            EXPECT_EQ(0, run.WaitExit()) << run.Stderr();
        }
    }
    g_pServer->StopWindowManager();
}
