// The Win32 half of XControl: an inverted outline on the window.
#include "XControl.h"

#include <windows.h>

void XControl::NativeInvertOutline(const XRect& rc)
{
    HWINDOW hWindow = GetWindowHandle();
    HDC hdc = hWindow ? GetDC(hWindow) : nullptr;
    if (!hdc)
        return;
    SetROP2(hdc, R2_NOT);
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    Rectangle(hdc, rc.left, rc.top, rc.right + 1, rc.bottom + 1);
    ReleaseDC(hWindow, hdc);
}
