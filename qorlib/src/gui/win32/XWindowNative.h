#pragma once
#include <windows.h>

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
    // Places the frame so that the content area is m_cx by m_cy at m_xLeft, m_yTop.
    static void FitFrame(XWindow* pWindow);

  private:
    static LRESULT Handle(XWindow* pWindow, UINT msg, WPARAM wParam, LPARAM lParam);
    static long MouseKeys(WPARAM wParam);
};
