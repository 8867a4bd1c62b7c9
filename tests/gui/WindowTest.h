#pragma once
// What the window tests share: key codes as the log writes them, a window that runs hooks
// when shown and on messages, and shown windows with and without a control for the mouse.
#include <functional>
#include <string>

#include "GuiTest.h"
#include "XFourCC.h"

namespace guitest
{
inline std::string K(const char (&code)[5])
{
    return std::to_string(XFourCC(code));
}

// A window that runs a hook when it is shown, to feed input to its own modal loop.
class HookWindow : public TestWindow
{
  public:
    using TestWindow::TestWindow;
    void OnShow() override
    {
        TestWindow::OnShow();
        if (onShow)
            onShow();
    }
    void OnMessage(unsigned long dwId, intptr_t wParam, intptr_t lParam) override
    {
        TestWindow::OnMessage(dwId, wParam, lParam);
        if (onMessage)
            onMessage();
    }
    std::function<void()> onShow;
    std::function<void()> onMessage;
};

inline bool Has(const Log& log, const std::string& entry)
{
    for (const std::string& e : log)
        if (e == entry)
            return true;
    return false;
}

class MouseTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        control = new TestControl(&window, XRect(10, 10, 59, 29), "c", &window.log, 3);
        control->bCommandOnUp = true;
        window.Show();
        Pump();
        window.log.clear();
    }
    TestWindow window{0, 200, 100};
    TestControl* control = nullptr;
};

// A shown window of 200 x 100 without controls.
class ShownWindowTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        window.Show();
        Pump();
        ASSERT_NE(window.GetHandle(), HWINDOW());
    }
    TestWindow window{0, 200, 100};
};
} // namespace guitest
