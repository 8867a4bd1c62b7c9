#include <atomic>
#include <string>
#include <thread>

#include "GuiTest.h"
#include "XProgress.h"

using namespace guitest;

namespace
{
const unsigned long kMsgEnd = 6;

// The installer's arrangement: a worker sets the caption and the value of a bar with safe
// redraw, then posts the end of its run to the window.
class RunWindow : public XWindow
{
  public:
    RunWindow() : XWindow(0, 0, 0) { SetSize(545, 200); }
    void OnMessage(unsigned long dwId, intptr_t, intptr_t) override
    {
        if (dwId == kMsgEnd)
            bEnded = true;
    }
    bool bEnded = false;
};

class CountedProgress : public XProgress
{
  public:
    using XProgress::XProgress;
    void OnDraw(XDrawLib* pDraw) override
    {
        draws++;
        const char* label = GetLabel();
        lastCaption = label ? label : "";
        XProgress::OnDraw(pDraw);
    }
    void OnValueChanged(int value) override
    {
        changes++;
        XProgress::OnValueChanged(value);
    }
    int draws = 0;               // on the window's thread
    std::atomic<int> changes{0}; // on the worker
    std::string lastCaption;
};
} // namespace

TEST(XProgressThreads, WorkerRedrawsOnlyWhenTheLevelChanges)
{
    RunWindow window;
    CountedProgress* pBar = new CountedProgress(&window, XRect(20, 140, -20, 160));
    pBar->SetSafeRedraw();
    window.Show();
    Pump();
    pBar->draws = 0;
    HWINDOW hWindow = window.GetHandle();
    const int steps = 1000;
    std::thread worker(
        [pBar, hWindow]
        {
            for (int i = 0; i <= steps; i++)
            {
                // Captions of changing lengths: the buffer is replaced and reused.
                std::string caption = "file " + std::to_string(i) + std::string(i % 90, '.');
                pBar->SetLabel(caption.c_str());
                pBar->SetValue((float)i / steps);
            }
            XMessenger::PostWindowMsg(hWindow, kMsgEnd, 0, 0);
        });
    RunUntil([&] { return window.bEnded; });
    worker.join();
    // Every one of the 127 levels above 0 was reached once, and each drew the bar once.
    EXPECT_EQ(pBar->changes, 127);
    EXPECT_EQ(pBar->draws, 127);
    EXPECT_EQ(pBar->GetValueInt(), 127);
    // The last drawn caption is whole: one the worker set, never a torn or freed one. Which one
    // depends on when the window's thread took the last redraw.
    const std::string& shown = pBar->lastCaption;
    ASSERT_EQ(shown.compare(0, 5, "file "), 0) << shown;
    size_t digits = shown.find('.', 5);
    if (digits == std::string::npos)
        digits = shown.size();
    const int n = std::stoi(shown.substr(5, digits - 5));
    EXPECT_EQ(shown, "file " + std::to_string(n) + std::string(n % 90, '.'));
}
