// The Win32 half of XControl: the rubber band, an inverted outline on the window.
#include "XControl.h"

#include <windows.h>

// An iCmd below 0 only erases the outline at the old rectangle, and the corner is not updated.
// Above 0 it only draws with the new corner (x, y), and 0 erases and then draws, which moves the
// band. m_rcRubber is offset by m_rcControl's top-left.
void XControl::DrawRubberBand(int x, int y, int iCmd)
{
    HWINDOW hWindow = GetWindowHandle();
    HDC hdc = hWindow ? GetDC(hWindow) : nullptr;
    // Drawing the outline again erases it.
    auto outline = [&]
    {
        if (!hdc)
            return;
        int left = m_rcRubber.left < m_rcRubber.right ? m_rcRubber.left : m_rcRubber.right;
        int top = m_rcRubber.top < m_rcRubber.bottom ? m_rcRubber.top : m_rcRubber.bottom;
        int right = m_rcRubber.left < m_rcRubber.right ? m_rcRubber.right : m_rcRubber.left;
        int bottom = m_rcRubber.top < m_rcRubber.bottom ? m_rcRubber.bottom : m_rcRubber.top;
        // GDI's Rectangle leaves out its right and bottom edges, so the +1 makes the pixel at
        // right and bottom part of the outline.
        Rectangle(hdc, m_rcControl.left + left, m_rcControl.top + top, m_rcControl.left + right + 1,
                  m_rcControl.top + bottom + 1);
    };
    if (hdc)
    {
        // R2_NOT inverts whatever lies under the pen, so a second identical draw restores it. The
        // null brush leaves the inside untouched.
        SetROP2(hdc, R2_NOT);
        SelectObject(hdc, GetStockObject(NULL_BRUSH));
    }
    if (iCmd <= 0)
        outline();
    if (iCmd >= 0)
    {
        m_rcRubber.right = x;
        m_rcRubber.bottom = y;
        outline();
    }
    if (hdc)
        ReleaseDC(hWindow, hdc);
}
