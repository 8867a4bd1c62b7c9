#pragma once
#include "XlibColorSafe.h"

#include <cstdint>

class XWindow;

// Turns the X events of the toolkit's windows into the window's handlers, and delivers the
// posted window messages that the event loop takes from its queue.
class XWindowNative
{
  public:
    static void Dispatch(XEvent& ev);
    static void Deliver(XWindow* pWindow, unsigned long msg, intptr_t wParam, intptr_t lParam);
    // The key code of a key press ('kEnt', ... or the character); 0 for keys that give none.
    static long TranslateKey(const XKeyEvent& ev);
    // Whether the key is Alt (left or right), whose holding shows the mnemonics.
    static bool IsAltKey(const XKeyEvent& ev);
    // Gives the window the keyboard focus when it can take it (mapped and viewable).
    static void TakeFocus(XWindow* pWindow);

  private:
    static long Modifiers(unsigned int state);
    static void Configure(XWindow* pWindow);
    // Follows the window's keyboard focus, noting when another client activated it.
    static void Focus(XWindow* pWindow, const XFocusChangeEvent& ev);
    // Whether a press (or the release of a dropped press) came with the window's activation.
    static bool IsActivatingPress(XWindow* pWindow, const XButtonEvent& ev);
    // Brings the window to the front with the keyboard focus.
    static void Raise(XWindow* pWindow);
};
