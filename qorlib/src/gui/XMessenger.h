#pragma once
#include <cstdint>

#include "XGuiTypes.h"

// Sends numbered window messages (number, wParam, lParam) to a window. Posting is the one
// way in which another thread may address a window.
class XMessenger
{
  public:
    XMessenger() {}
    virtual ~XMessenger() {}
    XMessenger(const XMessenger&) = default;
    XMessenger& operator=(const XMessenger&) = default;

    // Queues the message for the window and returns at once; any thread may call it. The
    // window's thread delivers it in order; it is dropped when the window is gone by then.
    static void PostWindowMsg(HWINDOW hWindow, unsigned long lMsg, intptr_t wParam,
                              intptr_t lParam);
    // Delivers the message at once on the calling thread, which must be the window's.
    static void SendWindowMsg(HWINDOW hWindow, unsigned long lMsg, intptr_t wParam,
                              intptr_t lParam);
};
