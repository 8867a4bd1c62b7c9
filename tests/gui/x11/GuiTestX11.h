#pragma once
// What only the X11 tests reach: the display connection and events made up with X's own
// button numbers, modifier masks and key symbols.
#include "GuiTest.h"
#include "X11Display.h"

namespace guitest
{
void SendButton(XWindow* pWindow, bool bPress, int x, int y, unsigned int button,
                unsigned int state = 0);
void SendMotion(XWindow* pWindow, int x, int y, unsigned int state = 0);
void SendLeave(XWindow* pWindow, int x, int y);
void SendKey(XWindow* pWindow, unsigned long keysym, unsigned int state = 0);
void SendKeyRelease(XWindow* pWindow, unsigned long keysym, unsigned int state = 0);
void SendDeleteRequest(XWindow* pWindow);
} // namespace guitest
