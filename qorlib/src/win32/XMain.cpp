// The program's entry point on Windows: the command line (as UTF-8), g_App.Init with the
// instance, then the message loop until the quit message, whose parameter is the exit status.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "CMainApp.h"
#include "QorWide.h"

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

    const int status = g_App.OnCommandLine((int)args.size(), argv.data());
    if (status >= 0)
        return status;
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
