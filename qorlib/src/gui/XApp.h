#pragma once
#include <cstdint>

class XClass;

// The application: one instance per program. It starts the first window, owns the
// application-wide colour classes and turns the command 'quit' into the end of the process.
class XApp
{
  public:
    XApp();
    virtual ~XApp();
    XApp(const XApp&) = delete;
    XApp& operator=(const XApp&) = delete;

    // The program creates its first window here.
    virtual bool OnStart() = 0;
    // Runs just before the process ends on 'quit'.
    virtual void OnExit();
    virtual void OnCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam);
    // The system asks the program to end (a termination signal, a logout); called on the event
    // loop's thread. By default the same end as 'quit'.
    virtual void OnTerminate();
    // The connection to the display is gone: no window may be used any more, and the process
    // ends with status 0 when this returns. By default nothing.
    virtual void OnDisplayLost();

    // Starts the program. The halves differ in who runs the event loop: on X11 Init runs it
    // until 'quit' ends the process, and is false when there is no display to run on or the
    // start hook fails; on Windows Init returns OnStart's result at once and the program's entry
    // point (XMain) runs the message loop until the quit message.
    bool Init(intptr_t hInstance);

    // The application's colour class of that name, created when missing.
    XClass* NewClass(const char* name);
    // The class of that name, or null.
    XClass* GetClass(const char* name);

    // 'quit' in wParam runs OnExit and ends the process with status 0; anything else goes to
    // OnCommand.
    void WindowCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam);

    static XApp* GetApp() { return m_pThisApp; }
    static intptr_t GetInstance() { return m_hInstance; }

  protected:
    XClass* m_pFirstClass;

  private:
    static XApp* m_pThisApp;
    static intptr_t m_hInstance;
};
