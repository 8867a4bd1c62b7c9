// Win32 half of UnattendedRun: the console's break and close events, and the console.
#include "UnattendedRun.h"

#include <csignal>
#include <cstdio>
#include <io.h>
#include <windows.h>

namespace
{
volatile LONG s_signal = 0;

// Noted as the numbers of the POSIX signals they stand for, so that the exit status reads the
// same on both builds: Ctrl+C SIGINT, Ctrl+Break SIGTERM, a closed console or a logout SIGHUP.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    const LONG sig = event == CTRL_C_EVENT ? SIGINT : event == CTRL_BREAK_EVENT ? SIGTERM : 1;
    InterlockedExchange(&s_signal, sig);
    return TRUE;
}
} // namespace

void UnattendedRun::CatchSignals()
{
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int UnattendedRun::CaughtSignal()
{
    return static_cast<int>(InterlockedCompareExchange(&s_signal, 0, 0));
}

bool UnattendedRun::StderrIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}
