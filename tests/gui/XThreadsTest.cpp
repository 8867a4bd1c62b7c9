/*
 * Tests the window messaging across threads: values posted from a worker thread arrive in the
 * order posted, a control set for safe redraw is relabelled and redrawn from a worker while the
 * main thread draws it, and messages posted to a window deleted in between are dropped instead of
 * staying queued. In each test the main thread runs the loop with RunUntil until an end message or
 * a witness value arrives, then joins the worker.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "GuiTest.h"
#include "XFourCC.h"

using namespace guitest;

namespace
{
// Message numbers CountingWindow reacts to: a value to record, and the end of a run.
const unsigned long kMsgValue = 20;
const unsigned long kMsgEnd = 21;

// A window that records the numbered messages it gets.
class CountingWindow : public XWindow
{
  public:
    CountingWindow() : XWindow(0, 0, 0) { SetSize(200, 60); }
    void OnMessage(unsigned long dwId, intptr_t wParam, intptr_t) override
    {
        if (dwId == kMsgValue)
            values.push_back(wParam);
        else if (dwId == kMsgEnd)
            bEnded = true;
    }
    std::vector<intptr_t> values;
    bool bEnded = false;
};

// A control that another thread updates: its drawing reads the label and the value.
class CaptionControl : public XControl
{
  public:
    CaptionControl(XNode* pParent, XRect rc) : XControl(pParent, rc, 0) {}
    void OnDraw(XDrawLib* pDraw) override
    {
        draws++;
        // The worker may replace the label between draws, so each draw keeps a copy of what it
        // read.
        char* label = GetLabel();
        lastDrawn = label ? label : "";
        lastValue = GetValueInt();
        if (label)
            pDraw->DrawText(label, 0, 0);
    }
    int draws = 0;
    std::string lastDrawn;
    int lastValue = -1;
};

// For example, i = 10 gives "file 10" followed by 370 % 300 = 70 x's.
std::string LabelFor(int i)
{
    // Lengths that grow and shrink, so the buffer is both replaced and reused.
    return "file " + std::to_string(i) + std::string((size_t)(i * 37) % 300, 'x');
}
} // namespace

TEST(XWindowThreads, MessagesFromAnotherThreadArriveInOrder)
{
    CountingWindow window;
    window.Show();
    Pump();
    HWINDOW hWindow = window.GetHandle();
    const int count = 5000;
    std::thread worker(
        [hWindow]
        {
            for (int i = 0; i < count; i++)
                XMessenger::PostWindowMsg(hWindow, kMsgValue, i, 0);
            XMessenger::PostWindowMsg(hWindow, kMsgEnd, 0, 0);
        });
    // The end message is posted after every value, so once it is handled every value has been
    // recorded.
    RunUntil([&] { return window.bEnded; });
    worker.join();
    ASSERT_EQ(window.values.size(), (size_t)count);
    for (int i = 0; i < count; i++)
        ASSERT_EQ(window.values[i], i);
}

TEST(XWindowThreads, SafeRedrawFromAWorker)
{
    CountingWindow window;
    CaptionControl* pBar = new CaptionControl(&window, XRect(0, 0, 0, 0));
    // Set before the worker starts, since the worker calls Redraw from its own thread.
    pBar->SetSafeRedraw();
    window.Show();
    Pump();
    HWINDOW hWindow = window.GetHandle();
    const int count = 3000;
    std::thread worker(
        [pBar, hWindow]
        {
            for (int i = 0; i < count; i++)
            {
                pBar->SetLabel(LabelFor(i).c_str());
                pBar->SetValueFlt((float)i / count, false);
                pBar->Redraw();
            }
            XMessenger::PostWindowMsg(hWindow, kMsgEnd, 0, 0);
        });
    RunUntil([&] { return window.bEnded; });
    worker.join();
    // Handles whatever is still queued after the end message, so the final draw shows the last
    // label.
    Pump();
    EXPECT_GT(pBar->draws, 1);
    EXPECT_EQ(pBar->lastDrawn, LabelFor(count - 1));
    // The last value set, 2999 / 3000, reads back as the integer 127.
    EXPECT_EQ(pBar->lastValue, 127);
}

TEST(XWindowThreads, MessagesForAWindowDestroyedMeanwhileAreDropped)
{
    CountingWindow* pWindow = new CountingWindow;
    CountingWindow witness;
    pWindow->Show();
    witness.Show();
    Pump();
    HWINDOW hWindow = pWindow->GetHandle(), hWitness = witness.GetHandle();
    std::atomic<bool> bDeleted(false);
    std::thread worker(
        [&]
        {
            for (int i = 0; i < 200; i++)
                XMessenger::PostWindowMsg(hWindow, kMsgValue, i, 0);
            // The witness's value is posted after the 200 messages for the doomed window, so its
            // arrival means those 200 have been dispatched.
            XMessenger::PostWindowMsg(hWitness, kMsgValue, 0, 0);
            while (!bDeleted)
                std::this_thread::yield();
            for (int i = 200; i < 400; i++)
                XMessenger::PostWindowMsg(hWindow, kMsgValue, i, 0);
            XMessenger::PostWindowMsg(hWitness, kMsgEnd, 0, 0);
        });
    RunUntil([&] { return !witness.values.empty(); });
    EXPECT_EQ(pWindow->values.size(), 200u);
    // The worker waits on bDeleted, so its next 200 posts all target a deleted window.
    delete pWindow;
    bDeleted = true;
    RunUntil([&] { return witness.bEnded; });
    worker.join();
    // None of the messages for the deleted window are left waiting in the queue.
    EXPECT_EQ(QueuedMessages(), 0u);
}
