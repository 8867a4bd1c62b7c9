/*
 * Draws and erases the rubber band on X11 as an outline in invert mode on the control's window, so
 * drawing the same rectangle twice restores the pixels. An iCmd below 0 only erases the last
 * outline, above 0 only draws at the new corner (x, y), and 0 does both, which moves the band.
 * Each call makes its own GC and frees it, then flushes so the change shows at once.
 */
#include "XControl.h"

#include "XlibColorSafe.h"

#include "X11Display.h"

void XControl::DrawRubberBand(int x, int y, int iCmd)
{
    X11Display& display = X11Display::Get();
    Display* dpy = display.GetDisplay();
    HWINDOW hWindow = GetWindowHandle();
    GC gc = dpy && hWindow ? XCreateGC(dpy, hWindow, 0, nullptr) : nullptr;
    // An inverted outline drawn on the screen: drawing it again erases it.
    auto outline = [&]
    {
        if (!gc)
            return;
        int left = m_rcRubber.left < m_rcRubber.right ? m_rcRubber.left : m_rcRubber.right;
        int top = m_rcRubber.top < m_rcRubber.bottom ? m_rcRubber.top : m_rcRubber.bottom;
        // Width and height come from the ordered corners, and XDrawRectangle covers cx + 1 by cy +
        // 1 pixels, so both corner pixels are outlined.
        int cx =
            m_rcRubber.left < m_rcRubber.right ? m_rcRubber.right - left : m_rcRubber.left - left;
        int cy =
            m_rcRubber.top < m_rcRubber.bottom ? m_rcRubber.bottom - top : m_rcRubber.top - top;
        XDrawRectangle(dpy, hWindow, gc, (int)display.ToScreen(m_rcControl.left + left),
                       (int)display.ToScreen(m_rcControl.top + top), (unsigned)display.ToScreen(cx),
                       (unsigned)display.ToScreen(cy));
    };
    if (gc)
        XSetFunction(dpy, gc, GXinvert);
    if (iCmd <= 0)
        outline();
    if (iCmd >= 0)
    {
        m_rcRubber.right = x;
        m_rcRubber.bottom = y;
        outline();
    }
    if (gc)
    {
        XFreeGC(dpy, gc);
        XFlush(dpy);
    }
}
