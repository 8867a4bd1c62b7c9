// The Win32 half of XMessenger: window messages are WM_APP + their number.
#include "XMessenger.h"

#include <windows.h>

void XMessenger::PostWindowMsg(HWINDOW hWindow, unsigned long lMsg, intptr_t wParam,
                               intptr_t lParam)
{
    if (hWindow && lMsg != 0)
        PostMessageW(hWindow, WM_APP + (UINT)lMsg, (WPARAM)wParam, (LPARAM)lParam);
}

void XMessenger::SendWindowMsg(HWINDOW hWindow, unsigned long lMsg, intptr_t wParam,
                               intptr_t lParam)
{
    if (hWindow && lMsg != 0)
        SendMessageW(hWindow, WM_APP + (UINT)lMsg, (WPARAM)wParam, (LPARAM)lParam);
}
