/*
 * Implements a push button whose integer value is its pressed state. Mouse down sets the value to
 * 1, and mouse moves flip it as the pointer leaves or re-enters m_rcButton. A mouse release that
 * comes while the value is 1 clears it and sends the command. OnDraw repaints from that value,
 * shifting the face by one pixel while pressed. Keys and mnemonics go through Trigger, and the
 * arrow keys look for the nearest focusable sibling button on the same row.
 */
#include "XButton.h"

#include "XDrawLib.h"
#include "XFourCC.h"
#include "XMnemonic.h"
#include "XWindow.h"

XButton::XButton(XNode* pParent, XRect rcControl, long id) : XControl(pParent, rcControl, id)
{
    // Set here as well as in OnDraw, because OnMouseMove hit-tests against it even before the
    // first draw.
    m_rcButton = GetLocalRect();
    SetRangeInt(0, 1, 1, 0);
    m_colorBack = XColor(180, 180, 200, 255);
    m_colorFram = XColor(60, 60, 60, 255);
    m_colorText = XColor(0, 0, 0, 255);
    SetTabStop(true);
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
    // Refreshed on every draw so that the pointer-tracking in OnMouseMove follows the control's
    // current size.
    m_rcButton = rcLocal;
    pDraw->Fill3dRect(rcLocal, c);
    // Pressed: a darker inner frame at 0.6 of the face colour; released: shadow lines along the
    // bottom and right edges at 0.5 and 0.7, e.g. face (180, 180, 200) gives (90, 90, 100) and
    // (126, 126, 140).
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

    // The content moves one pixel right and down while pressed, so the face looks pushed in.
    int shift = bPressed ? 1 : 0;
    if (m_pic[0].Exist())
    {
        int cx, cy;
        m_pic[0].GetPicSize(&cx, &cy);
        int x = rcLocal.left + (rcLocal.Width() - cx) / 2;
        // Centred, then raised one row.
        int y = rcLocal.top + (rcLocal.Height() - cy) / 2 - 1;
        // Without a separate pressed picture, the normal one is drawn shifted.
        XPic* pPic = bPressed && m_pic[1].Exist() ? &m_pic[1] : &m_pic[0];
        pDraw->DrawPic(pPic, x + shift, y + shift);
        return;
    }
    DrawLabel(pDraw, rcLocal, shift);
}

void XButton::DrawLabel(XDrawLib* pDraw, const XRect& rcLocal, int shift)
{
    if (!GetLabel())
        return;
    const XMnemonic mnemonic(GetLabel());
    const std::string& text = mnemonic.Text();
    // A disabled button draws its label in a fixed light grey instead of its text colour.
    XColor color = IsEnabled() ? m_colorText : XColor(200, 200, 200, 255);
    pDraw->SetTextColor(color);
    XRect size = pDraw->DrawTextSize(text.c_str());
    int x = rcLocal.left + (rcLocal.Width() - size.Width()) / 2 + shift;
    int y = rcLocal.top + (rcLocal.Height() - size.Height()) / 2 + shift;
    pDraw->DrawText(text.c_str(), x, y);
    if (!mnemonic.HasKey() || !GetWindow() || !GetWindow()->MnemonicsShown())
        return;
    // The underline spans the letter as measured within the text, one row below the baseline.
    const std::string before = text.substr(0, mnemonic.Start());
    const std::string through = text.substr(0, mnemonic.Start() + mnemonic.Length());
    int left = x + pDraw->DrawTextSize(before.c_str()).right;
    int right = x + pDraw->DrawTextSize(through.c_str()).right - 1;
    int row = y + size.bottom + 1;
    pDraw->SetPenColor(color);
    pDraw->MoveTo(left, row);
    pDraw->LineTo(right, row);
}

bool XButton::OnMouseDown(long, long, long, long)
{
    // Pressing only marks the button down; no command is sent until the release.
    SetValueInt(1, false);
    return true;
}

void XButton::OnMouseMove(long x, long y, long)
{
    if (!IsMouseDown())
        return;
    bool bInside = m_rcButton.InsideRect((int)x, (int)y);
    // Dragging out releases the face and dragging back in presses it again, so a release outside
    // sends nothing.
    if (IsPressed() && !bInside)
        SetValueInt(0, false);
    else if (!IsPressed() && bInside)
        SetValueInt(1, false);
}

void XButton::OnMouseUp(long, long, long)
{
    // Only a release while still pressed counts as a click.
    if (!IsPressed())
        return;
    SetValueInt(0, false);
    Command(0, 0);
}

bool XButton::OnKeyDown(long key, long modKeys)
{
    // Control and Alt combinations are left unhandled by the button.
    if (modKeys & (XWindow::kModControl | XWindow::kModAlt))
        return false;
    if (key == ' ' || key == XFourCC("kEnt"))
    {
        Trigger();
        return true;
    }
    // Left and Right are consumed even when there is no neighbour, so the focus stays put at the
    // row's end.
    if (key != XFourCC("kArL") && key != XFourCC("kArR"))
        return false;
    if (XButton* pNext = RowNeighbour(key == XFourCC("kArR")))
        GetWindow()->FocusControl(pNext);
    return true;
}

void XButton::OnMnemonic()
{
    Trigger();
}

XRect XButton::FocusRect() const
{
    XRect rc = GetLocalRect();
    rc.Expand(-3);
    return rc;
}

XButton* XButton::RowNeighbour(bool bRight)
{
    // The siblings are the parent's children; for a top control without a parent child list, the
    // window's top controls are used.
    XControl* pFirst = GetParent() ? GetParent()->GetChild() : nullptr;
    if (!pFirst && GetWindow())
        pFirst = GetWindow()->GetFirstControl();
    XButton* pBest = nullptr;
    for (XControl* p = pFirst; p; p = p->GetNext())
    {
        XButton* pButton = dynamic_cast<XButton*>(p);
        if (!pButton || pButton == this || !pButton->CanTakeFocus())
            continue;
        XRect rc = pButton->GetWindowRect();
        if (rc.bottom < m_rcControl.top || rc.top > m_rcControl.bottom)
            continue;
        // The comparisons are strict, so a button with exactly the same left edge is never chosen;
        // of those beyond, the one with the closest left edge wins.
        bool bBeyond = bRight ? rc.left > m_rcControl.left : rc.left < m_rcControl.left;
        bool bNearer = !pBest || (bRight ? rc.left < pBest->m_rcControl.left
                                         : rc.left > pBest->m_rcControl.left);
        if (bBeyond && bNearer)
            pBest = pButton;
    }
    return pBest;
}
