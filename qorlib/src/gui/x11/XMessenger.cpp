/*
 * Routes window messages by handle: posting hands them to the display to deliver later, while
 * sending finds the window and delivers at once; a zero handle does nothing.
 */
#include "XMessenger.h"

#include "X11Display.h"
#include "XWindowNative.h"

void XMessenger::PostWindowMsg(HWINDOW hWindow, unsigned long lMsg, intptr_t wParam,
                               intptr_t lParam)
{
    if (hWindow)
        X11Display::Get().Post(hWindow, lMsg, wParam, lParam);
}

void XMessenger::SendWindowMsg(HWINDOW hWindow, unsigned long lMsg, intptr_t wParam,
                               intptr_t lParam)
{
    if (XWindow* pWindow = hWindow ? X11Display::Get().Find(hWindow) : nullptr)
        XWindowNative::Deliver(pWindow, lMsg, wParam, lParam);
}
