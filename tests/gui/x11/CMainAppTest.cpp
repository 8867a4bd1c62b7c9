// The test application standing in for the installer: it provides what a program built on the
// toolkit provides (the start hook and g_App) and runs through start, event loop and 'quit'.
#include <gtest/gtest.h>

#include <cstdio>

#include "CMainApp.h"
#include "XFourCC.h"
#include "XMessenger.h"
#include "XWindow.h"

namespace
{
bool g_bShowReturned = false;

class MainWindow : public XWindow
{
  public:
    MainWindow() : XWindow(50, 50, 225) { SetSize(545, 300); }
    ~MainWindow() override { fprintf(stderr, "window deleted\n"); }
    void OnShow() override
    {
        fprintf(stderr, "shown\n");
        XMessenger::PostWindowMsg(GetHandle(), 5, 0, 0);
    }
    void OnMessage(unsigned long dwId, intptr_t, intptr_t) override
    {
        if (dwId != 5)
            return;
        fprintf(stderr, g_bShowReturned ? "message 5 after show\n" : "message 5 inside show\n");
        Command(XFourCC("quit"), 0);
        fprintf(stderr, "quit returned\n");
    }
};

class FailingApp : public XApp
{
  public:
    bool OnStart() override { return false; }
};
} // namespace

bool CMainApp::OnStart()
{
    m_pMainWnd = new MainWindow;
    m_pMainWnd->Show();
    g_bShowReturned = true;
    return true;
}

CMainApp g_App;

TEST(CMainAppDeathTest, StartsRunsAndQuits)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EQ(XApp::GetApp(), &g_App);
    // Anchored at the start only: a sanitizer may report after the program's own lines.
    EXPECT_EXIT(g_App.Init(0), testing::ExitedWithCode(0),
                "^shown\nmessage 5 after show\nwindow deleted\n");
}

TEST(CMainApp, AFailedStartRunsNoLoop)
{
    FailingApp app;
    EXPECT_FALSE(app.Init(0));
}
