/*
 * Draws the link label inset by (2, 1), in blue or in red while pressed, and underlines it while
 * m_bOver is set. Mouse enter and leave set m_bOver and redraw. A release sends command (0, 0),
 * and Return without Control or Alt calls Trigger.
 */
#include "XNetLink.h"

#include "XDrawLib.h"
#include "XFourCC.h"
#include "XWindow.h"

XNetLink::XNetLink(XNode* pParent, XRect rcControl, long id)
    : XControl(pParent, rcControl, id), m_bOver(false)
{
    m_colorText = XColor(0, 0, 180, 255);
    SetTabStop(true);
}

void XNetLink::OnDraw(XDrawLib* pDraw)
{
    XColor k = IsMouseDown() ? XColor(255, 0, 0, 255) : XColor(0, 0, 180, 255);
    const char* label = GetLabel();
    if (!label)
        return;
    XRect rcLocal = GetLocalRect();
    pDraw->SetTextColor(k);
    pDraw->DrawText(label, rcLocal.left + 2, rcLocal.top + 1);
    if (!m_bOver)
        return;
    // The underline is as long as the measured text and lies on the rectangle's bottom row.
    int w = pDraw->DrawTextSize(label).right;
    pDraw->SetPenColor(k);
    pDraw->MoveTo(rcLocal.left + 2, rcLocal.bottom - 1);
    pDraw->LineTo(rcLocal.left + 2 + w, rcLocal.bottom - 1);
}

void XNetLink::OnMouseEnter()
{
    m_bOver = true;
    Redraw();
}

void XNetLink::OnMouseLeave()
{
    m_bOver = false;
    Redraw();
}

bool XNetLink::OnMouseDown(long, long, long, long)
{
    // Redraws so the pressed red shows at once.
    Redraw();
    return true;
}

void XNetLink::OnMouseUp(long, long, long)
{
    Redraw();
    Command(0, 0);
}

bool XNetLink::OnKeyDown(long key, long modKeys)
{
    // Return with Control or Alt is left unhandled, so the key goes on to other handlers.
    if (key != XFourCC("kEnt") || (modKeys & (XWindow::kModControl | XWindow::kModAlt)))
        return false;
    Trigger();
    return true;
}
