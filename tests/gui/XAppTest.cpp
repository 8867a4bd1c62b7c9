/*
 * Tests the application object: how XFourCC packs codes, that XApp::GetApp points at an app only
 * while it lives, the colour classes kept by name, and where window commands go. The code "quit"
 * ends the process through OnExit; every other code reaches OnCommand, which TestApp records as
 * "id wParam lParam" strings so a test can compare them in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XApp.h"
#include "XClass.h"
#include "XFourCC.h"

namespace
{
class TestApp : public XApp
{
  public:
    bool OnStart() override { return true; }
    void OnExit() override { fprintf(stderr, "exit hook\n"); }
    void OnCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam) override
    {
        commands.push_back(std::to_string(dwId) + " " + std::to_string(wParam) + " " +
                           std::to_string(lParam));
    }
    std::vector<std::string> commands;
};
} // namespace

TEST(XApp, FourCharacterCodes)
{
    // The first character lands in the highest byte, so the hex value reads in the same order as
    // the text.
    EXPECT_EQ(XFourCC("quit"), 0x71756974);
    EXPECT_EQ(XFourCC("draw"), 0x64726177);
    EXPECT_EQ(XFourCC("kEnt"), 0x6B456E74);
}

TEST(XApp, IsTheApplicationWhileItLives)
{
    EXPECT_EQ(XApp::GetApp(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(XApp::GetApp(), &app);
    }
    EXPECT_EQ(XApp::GetApp(), nullptr);
}

TEST(XApp, ColourClassesByName)
{
    TestApp app;
    XClass* a = app.NewClass("XButton");
    // Asking again for an existing name returns the same class; a new name is linked after the
    // last one through GetNext.
    EXPECT_EQ(app.NewClass("XButton"), a);
    XClass* b = app.NewClass("XProgress");
    EXPECT_NE(a, b);
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(app.GetClass("XProgress"), b);
    // GetClass only looks up and returns null for an unknown name, unlike NewClass.
    EXPECT_EQ(app.GetClass("XLabel"), nullptr);
}

TEST(XApp, CommandsOtherThanQuitReachOnCommand)
{
    TestApp app;
    app.WindowCommand(0, 12, 34);
    // Case counts: "quiT" is not the quit code, so it reaches OnCommand like any other.
    app.WindowCommand(3, XFourCC("quiT"), -1);
    EXPECT_EQ(app.commands, (std::vector<std::string>{
                                "0 12 34", "3 " + std::to_string(XFourCC("quiT")) + " -1"}));
}

TEST(XAppDeathTest, QuitRunsTheExitHookAndEndsWithStatusZero)
{
    // EXPECT_EXIT runs the call in a child process; the "threadsafe" style re-runs the test binary
    // up to this test instead of forking. The pattern is matched against the child's stderr, where
    // OnExit writes.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestApp app;
    EXPECT_EXIT(app.WindowCommand(0, XFourCC("quit"), 0), testing::ExitedWithCode(0), "exit hook");
}
