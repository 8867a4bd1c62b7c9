/*
 * Draws a one-pixel rectangle outline straight onto the control's X window with an inverting GC,
 * so drawing the same rectangle twice restores the pixels.
 */
#include "XControl.h"

#include "XlibColorSafe.h"

#include "X11Display.h"

void XControl::NativeInvertOutline(const XRect& rc)
{
    X11Display& display = X11Display::Get();
    Display* dpy = display.GetDisplay();
    HWINDOW hWindow = GetWindowHandle();
    if (!dpy || !hWindow)
        return;
    // A fresh GC each call, freed after the drawing.
    GC gc = XCreateGC(dpy, hWindow, 0, nullptr);
    XSetFunction(dpy, gc, GXinvert);
    const long left = display.ToScreen(rc.left), top = display.ToScreen(rc.top);
    XDrawRectangle(dpy, hWindow, gc, (int)left, (int)top,
                   (unsigned)(display.ToScreen(rc.right) - left),
                   (unsigned)(display.ToScreen(rc.bottom) - top));
    XFreeGC(dpy, gc);
    XFlush(dpy);
}
