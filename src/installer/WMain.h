#pragma once
#include "InstallScript.h"
#include "QorThread.h"
#include "SageMaker.h"
#include "XMessenger.h"
#include "XWindow.h"

#include <cstdint>
#include <string>

class XButton;
class XLabel;
class XProgress;
class XText;

// The installer's one window and its controller: start-up checks, the licence page, the
// conversion run on its own worker thread and the final state. It reads the script itself
// (InstallScript) and posts messages to its own window from the worker (XMessenger).
class WMain : public XWindow, public InstallScript, public QorThread, public XMessenger
{
  public:
    // Window messages to itself.
    enum
    {
        kMsgStart = 5,  // start-up: the checks and the licence page
        kMsgRunOver = 6 // the worker has finished: the final state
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
    // The display is gone: the run ends as by a cancel (the loop in hand finished, its suite
    // written, the log ended) before the process ends.
    void OnDisplayLost() override;

    void InitInstaller();
    // A fatal message box, then the end of the process with status 0.
    [[noreturn]] void ShowAndQuit(const char* title, const char* msg);
    bool IsRmxInstalled();
    bool IsRexInstalled();

    // The conversion run, on the worker thread. ConvertSuite is false when the run was
    // cancelled before the suite's last file.
    void ConvertAllSuites();
    bool ConvertSuite(SageSuite* pSuite, const char* name);

  protected:
    void OnRun() override;

  private:
    bool StopRequested() const { return m_stopit.load() > 0; }
    // The status line after the run: success only when the run logged no error.
    std::string FinalLabel() const;
    // The fatal box for a script that LoadScript could not read.
    [[noreturn]] void ScriptFailed();
    // A failure line followed by its reason.
    void LogFailure(const char* line, const std::string& reason);

    XText* m_pTxtLicense;
    XProgress* m_pProgress[2];
    XLabel* m_pLabel;
    XButton* m_pBtn1;
    XButton* m_pBtn2;
    SageMaker m_sage;
    // Counted by the worker; the main thread reads them once message 6 has arrived.
    int m_dwListed;       // files the script listed, held by a suite or not
    int m_dwInstalled;    // files converted into a suite whose data.xml was written
    int m_dwSuites;       // suites of the run
    int m_dwSuitesFailed; // suites that could not be created or written
};
