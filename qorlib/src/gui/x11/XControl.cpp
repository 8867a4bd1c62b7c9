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
    GC gc = XCreateGC(dpy, hWindow, 0, nullptr);
    XSetFunction(dpy, gc, GXinvert);
    XDrawRectangle(dpy, hWindow, gc, (int)display.ToScreen(rc.left), (int)display.ToScreen(rc.top),
                   (unsigned)display.ToScreen(rc.right - rc.left),
                   (unsigned)display.ToScreen(rc.bottom - rc.top));
    XFreeGC(dpy, gc);
    XFlush(dpy);
}
