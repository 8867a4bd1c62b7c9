#pragma once
#include "Installation.h"
#include "QorThread.h"
#include "XMessenger.h"
#include "XWindow.h"

#include <cstdint>
#include <string>

class XButton;
class XLabel;
class XNetLink;
class XProgress;
class XText;

// The installer's one window and its controller: start-up checks, the licence page, the
// conversion run on its own worker thread and the final state. The installation itself, script
// reading included, is its Installation base; it posts messages to its own window from the
// worker (XMessenger).
class WMain : public XWindow, public Installation, public QorThread, public XMessenger
{
  public:
    // Window messages to itself.
    enum
    {
        kMsgStart = 5,  // start-up: the checks and the licence page
        kMsgRunOver = 6, // the worker has finished: the final state
        kMsgFinishing = 7 // the worker waits for the disk to hold what the run wrote
    };
    // Command numbers of the controls.
    enum
    {
        kCmdQuit = 2,
        kCmdAccept = 3,
        kCmdWeb = 4
    };

    WMain(long xLeft, long yTop, long attrib);
    // Stops the run after the loop being converted and waits for the worker, so that no thread
    // is left using the window.
    ~WMain() override;

    void OnCreate() override;
    void OnShow() override;
    void OnCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam) override;
    void OnMessage(unsigned long dwId, intptr_t wParam, intptr_t lParam) override;
    void OnClose() override;
    // Escape does what the close box does, on every page.
    bool OnKeyDown(long key, long modKeys) override;
    // The display is gone: the run ends as by a cancel (the loop in hand finished, its suite
    // written, the log ended) before the process ends.
    void OnDisplayLost() override;

    void InitInstaller();
    // A fatal message box, then the end of the process with status 0.
    [[noreturn]] void ShowAndQuit(const char* title, const char* msg);

  protected:
    void OnRun() override;
    // The bars follow the run on the worker thread; they draw through posted redraws.
    void OnSuiteStart(int i, int n, const char* name) override;
    void OnLoopStart(int j, int count, const char* path) override;
    // The status line says so, through the main thread; the bars stay full.
    void OnFinishing() override;
    bool StopRequested() const override { return m_stopit.load() > 0; }

  private:

    XText* m_pTxtLicense;
    XProgress* m_pProgress[2];
    XLabel* m_pLabel;
    XButton* m_pBtn1;
    XButton* m_pBtn2;
    XNetLink* m_pLink;
};
