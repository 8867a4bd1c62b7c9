#pragma once
// An X server of the test program's own, as users' desktops have them: Xvfb, or Xorg with the
// dummy video driver (which, unlike Xvfb, takes RandR monitors), optionally with the openbox
// window manager. Started before the program's first X connection, it becomes the program's
// DISPLAY.
#include "TempFolder.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e
{
class DesktopServer
{
  public:
    enum Kind
    {
        kXvfb,
        kXorgDummy // a virtual screen of cx x cy, no monitors until the test sets them
    };

    DesktopServer(Kind kind, int cx, int cy);
    // Stops the window manager and the server.
    ~DesktopServer();
    DesktopServer(const DesktopServer&) = delete;
    DesktopServer& operator=(const DesktopServer&) = delete;

    // Starts the server and sets DISPLAY; false with the reason in *pError.
    bool Start(std::string* pError);
    // Starts openbox and waits until it manages windows.
    bool StartWindowManager();
    void StopWindowManager();

    // When QZ_SCREENSHOTS names a folder, saves the whole screen there as name.png, for people
    // to look at what the tests see.
    static void Screenshot(const std::string& name);

  private:
    // Waits until the server holds the display number and takes connections; false when it
    // ended or another server holds the number.
    bool WaitForServer(int number);
    static pid_t Spawn(const std::vector<std::string>& argv, const std::string& output);
    static void Stop(pid_t& pid);

    Kind m_kind;
    int m_cx;
    int m_cy;
    TempFolder m_folder; // the server's configuration and logs
    pid_t m_server = -1;
    pid_t m_manager = -1;
};
} // namespace e2e
