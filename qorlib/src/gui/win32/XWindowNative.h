#pragma once
#include <windows.h>

#include "XScale.h"

class XWindow;

// The window class "XWindow" and its window procedure, which turns the messages of the toolkit's
// windows into the window's handlers.
class XWindowNative
{
  public:
    // Registers the class once per process; its atom, 0 when the platform refused it.
    static ATOM RegisterClassOnce();
    static LRESULT CALLBACK Procedure(HWND hWindow, UINT msg, WPARAM wParam, LPARAM lParam);
    // The key code of a virtual key ('kEnt', ...), 0 for keys that the character message brings.
    static long TranslateVirtualKey(WPARAM key);
    // The key code of a character.
    static long TranslateChar(WPARAM ch);
    // The modifier bits (XWindow::kMod...) of the keys held as the thread's key state says.
    static long KeyModifiers();
    // Window style and extended style of the attribute bits.
    static DWORD Style(long attrib);
    static DWORD ExStyle(long attrib);
    // The cursor the window shows over its content until another is chosen.
    static void KeepCursor(HWND hWindow, HCURSOR hCursor);
    // Places the frame so that the content area is m_cx by m_cy at m_xLeft, m_yTop, in the
    // window's screen pixels.
    static void FitFrame(XWindow* pWindow);
    // Gives the frame the size that holds the content area at the window's scale, where it is.
    static void FitSize(XWindow* pWindow);

    // The window's scale: the one its last WM_DPICHANGED gave, else its monitor's (the DPI of
    // GetDpiForWindow where Windows has it, else the screen's LOGPIXELSY). Scale 1 without a
    // window.
    static XScale Scale(HWND hWindow);
    // The primary screen's scale, for what is placed before a window exists.
    static XScale SystemScale();

  private:
    static LRESULT Handle(XWindow* pWindow, UINT msg, WPARAM wParam, LPARAM lParam);
    // Moves the window to the rectangle Windows suggests for its new DPI, at that DPI's scale.
    static void DpiChanged(XWindow* pWindow, WPARAM wParam, const RECT* pSuggested);
    // Sets the frame's rectangle for a content area of cx by cy screen pixels at (x, y).
    static void PlaceFrame(XWindow* pWindow, long x, long y, long cx, long cy, UINT flags);
    static long MouseKeys(WPARAM wParam);
};
