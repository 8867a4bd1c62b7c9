// The Win32 half of XControl: an inverted outline on the window.
#include "XControl.h"

#include <windows.h>

#include "XWindowNative.h"

// Inverts the pixels of the rectangle's outline, so a second call with the same rectangle restores
// them.
void XControl::NativeInvertOutline(const XRect& rc)
{
    HWINDOW hWindow = GetWindowHandle();
    HDC hdc = hWindow ? GetDC(hWindow) : nullptr;
    if (!hdc)
        return;
    const XScale scale = XWindowNative::Scale(hWindow);
    SetROP2(hdc, R2_NOT);
    // The null brush leaves the inside untouched.
    SelectObject(hdc, GetStockObject(NULL_BRUSH));
    // Plus one because GDI leaves out the right and bottom edges, which the toolkit's rectangles
    // include.
    Rectangle(hdc, (int)scale.ToScreen(rc.left), (int)scale.ToScreen(rc.top),
              (int)scale.ToScreen(rc.right + 1), (int)scale.ToScreen(rc.bottom + 1));
    ReleaseDC(hWindow, hdc);
}
