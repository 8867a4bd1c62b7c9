#include "XButton.h"

#include "XDrawLib.h"

XButton::XButton(XNode* pParent, XRect rcControl, long id) : XControl(pParent, rcControl, id)
{
    m_rcButton = GetLocalRect();
    SetRangeInt(0, 1, 1, 0);
    m_colorBack = XColor(180, 180, 200, 255);
    m_colorFram = XColor(60, 60, 60, 255);
    m_colorText = XColor(0, 0, 0, 255);
    SetClassName("XButton");
}

void XButton::SetPic(const char* iPic, const char* iPicDown)
{
    m_pic[0].Load(iPic);
    if (iPicDown)
        m_pic[1].Load(iPicDown);
}

void XButton::OnDraw(XDrawLib* pDraw)
{
    XRect rcLocal = GetLocalRect();
    XColor c = m_colorBack;
    bool bPressed = IsPressed();
    m_rcButton = rcLocal;
    pDraw->Fill3dRect(rcLocal, c);
    if (bPressed)
    {
        XRect rcEdge = rcLocal;
        rcEdge.Expand(-1);
        pDraw->DrawRect(rcEdge, c * 0.6f);
    }
    else
    {
        pDraw->SetPenColor(c * 0.5f);
        pDraw->MoveTo(rcLocal.left + 1, rcLocal.bottom);
        pDraw->LineTo(rcLocal.right, rcLocal.bottom);
        pDraw->LineTo(rcLocal.right, rcLocal.top);
        pDraw->SetPenColor(c * 0.7f);
        pDraw->MoveTo(rcLocal.left + 2, rcLocal.bottom - 1);
        pDraw->LineTo(rcLocal.right - 1, rcLocal.bottom - 1);
        pDraw->LineTo(rcLocal.right - 1, rcLocal.top + 1);
    }

    int shift = bPressed ? 1 : 0;
    if (m_pic[0].Exist())
    {
        int cx, cy;
        m_pic[0].GetPicSize(&cx, &cy);
        int x = rcLocal.left + (rcLocal.Width() - cx) / 2;
        int y = rcLocal.top + (rcLocal.Height() - cy) / 2 - 1;
        XPic* pPic = bPressed && m_pic[1].Exist() ? &m_pic[1] : &m_pic[0];
        pDraw->DrawPic(pPic, x + shift, y + shift);
        return;
    }
    const char* label = GetLabel();
    if (!label)
        return;
    pDraw->SetTextColor(IsEnabled() ? m_colorText : XColor(200, 200, 200, 255));
    XRect size = pDraw->DrawTextSize(label);
    int x = rcLocal.left + (rcLocal.Width() - size.Width()) / 2;
    int y = rcLocal.top + (rcLocal.Height() - size.Height()) / 2;
    pDraw->DrawText(label, x + shift, y + shift);
}

bool XButton::OnMouseDown(long, long, long, long)
{
    SetValueInt(1, false);
    return true;
}

void XButton::OnMouseMove(long x, long y, long)
{
    if (!IsMouseDown())
        return;
    bool bInside = m_rcButton.InsideRect((int)x, (int)y);
    if (IsPressed() && !bInside)
        SetValueInt(0, false);
    else if (!IsPressed() && bInside)
        SetValueInt(1, false);
}

void XButton::OnMouseUp(long, long, long)
{
    if (!IsPressed())
        return;
    SetValueInt(0, false);
    Command(0, 0);
}
