// The program's entry point on Windows: the command line (as UTF-8), g_App.Init with the
// instance, then the message loop until the quit message, whose parameter is the exit status.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CMainApp.h"
#include "QorWide.h"

namespace
{
// Whether the standard stream has somewhere to go: a file, a pipe or a console the parent gave.
bool HasStream(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A program of the GUI subsystem started from a console gets no standard streams: the ones the
// parent did not redirect are joined to the parent's console, so that the modes without a window
// print and ask where the program was started. True when the console was joined.
bool JoinParentConsole()
{
    const bool bIn = HasStream(STD_INPUT_HANDLE);
    const bool bOut = HasStream(STD_OUTPUT_HANDLE);
    const bool bErr = HasStream(STD_ERROR_HANDLE);
    if ((bIn && bOut && bErr) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    if (!bIn)
        freopen("CONIN$", "r", stdin);
    if (!bOut)
        freopen("CONOUT$", "w", stdout);
    if (!bErr)
        freopen("CONOUT$", "w", stderr);
    return true;
}
} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int)
{
    int argc = 0;
    wchar_t** wideArgs = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::string> args;
    for (int i = 0; wideArgs && i < argc; i++)
        args.push_back(QorNarrow(wideArgs[i]));
    LocalFree(wideArgs);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    const bool bConsole = JoinParentConsole();
    const int status = g_App.OnCommandLine((int)args.size(), argv.data());
    if (status >= 0)
        return status;
    // The window's run does not belong to the console: closing it must not end the installation.
    if (bConsole)
        FreeConsole();
    if (!g_App.Init(reinterpret_cast<intptr_t>(hInstance)))
        return 1;
    MSG msg = {};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}
