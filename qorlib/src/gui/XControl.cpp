/*
 * Implements the base control, whose instances form a tree through m_pParent, m_pChild and
 * m_pNext, with every rectangle kept in window coordinates. The window calls the public entry
 * points (Draw, MouseDown, MouseMove, MouseUp, Drag, XDrag) on a top control; they recurse into
 * the children to find the leaf that acts, turn window coordinates into local ones and call the
 * virtual On hooks that subclasses override. The value is integer-valued while m_iStep is nonzero
 * and float-stepped while m_fStep is, and each SetRange call clears the other's step. The value
 * setters quantise under m_lock, then call OnValueChanged, notify XAccessible and transmit on the
 * 'ival' and 'fval' ports. The recursive mutex lets another thread change label and value while
 * the window's thread draws, and the label and value callbacks run after it is released.
 */
#include "XControl.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include "XDrawLib.h"
#include "XFourCC.h"
#include "XMnemonic.h"
#include "XWindow.h"

namespace
{
// Width in pixels of the vertical scroll bar strip at the right edge; OnScrollThumb uses the same
// width to tell a press on the bar from one on the content.
const int kScrollBarWidth = 15;

// Truncates toward zero, saturating at the int range; NaN gives 0.
int TruncToInt(float f)
{
    // f == f fails only for NaN. The bounds are checked before the cast because converting a float
    // outside the int range is undefined behaviour in C++.
    if (!(f == f))
        return 0;
    if (f >= 2147483520.0f)
        return INT_MAX;
    if (f <= -2147483648.0f)
        return INT_MIN;
    return (int)f;
}
} // namespace

XControl::XControl(XNode* pParent, XRect rcControl, long id)
    : m_attach_left(1), m_attach_top(1), m_attach_right(0), m_attach_bottom(0), m_id(id),
      m_groupId(-1), m_bRubberband(false), m_bOffscreen(false), m_bTransparent(false),
      m_bDirty(false), m_bPendingRedraw(false), m_bSafeRedraw(false), m_bMouseDown(false),
      m_xClick(0), m_yClick(0), m_bVisible(true), m_bEnabled(true), m_bTabStop(false),
      m_bScrollBarX(false), m_bScrollBarY(false), m_xFullSize(0), m_yFullSize(0), m_xDrawOffset(0),
      m_yDrawOffset(0), m_yDrawOffsetClick(0), m_pParent(nullptr), m_pNext(nullptr),
      m_pChild(nullptr), m_labelSize(0), m_colorBack(0, 0, 0, 255), m_colorGrid(0, 0, 0, 0),
      m_colorFore(255, 255, 255, 255), m_colorText(0, 0, 0, 255), m_colorFram(0, 0, 0, 0),
      m_kQevFont(0), m_iVal(0), m_iMin(0), m_iMax(127), m_iStep(1), m_iMicro(1), m_fVal(0.0f),
      m_fMin(0.0f), m_fMax(1.0f), m_fStep(0.0f), m_fMicro(0.0f), m_bRubberActive(false)
{
    XRect rcParent;
    if (pParent)
    {
        m_pParent = pParent->GetControl();
        SetWindow(pParent->GetWindow());
    }
    SetControl(this);
    if (m_pParent)
        rcParent = m_pParent->m_rcControl;
    else if (GetWindow())
        rcParent = GetWindow()->GetWindowRect();

    // Example: a parent at (10, 20, 210, 120), 200 wide and 100 high, and rcControl (-50, 5, 0,
    // 30): left becomes 150 and right 200, then the offset below gives (160, 25, 210, 50) in
    // window coordinates.
    if (rcControl.left < 0)
        rcControl.left += rcParent.right - rcParent.left;
    if (rcControl.right <= 0)
        rcControl.right += rcParent.right - rcParent.left;
    if (rcControl.top < 0)
        rcControl.top += rcParent.bottom - rcParent.top;
    if (rcControl.bottom <= 0)
        rcControl.bottom += rcParent.bottom - rcParent.top;
    rcControl.Offset(rcParent.left, rcParent.top);
    m_rcControl = rcControl;

    // Appended last among its siblings, so it is drawn after, and over, those made before it.
    if (m_pParent)
        m_pParent->AddControl(this);
    else if (GetWindow())
        GetWindow()->AddControl(this);

    // Called only once m_pParent is known, so a parent that follows one side only forces the same
    // on this control.
    AttachTo(1, 1, 0, 0);
    AddInputFlt((int)XFourCC("fval"), 0.0f, -1.0f);
    AddOutputFlt((int)XFourCC("fval"));
    AddInputInt((int)XFourCC("ival"), 0, -1);
    AddOutputInt((int)XFourCC("ival"));
}

XControl::~XControl()
{
    // Before the children go: the reader's object stops answering for the control first.
    m_pAccessible.reset();
    if (GetWindow())
        GetWindow()->ForgetControl(this);
    // Each child is owned and deleted here; the next link is read before the delete because the
    // child is gone after it. A control unlinked with Detach is no longer in this list and is not
    // deleted here.
    XControl* pChild = m_pChild;
    while (pChild)
    {
        XControl* pNext = pChild->m_pNext;
        delete pChild;
        pChild = pNext;
    }
}

void XControl::OnCleanUp() {}
void XControl::OnResize() {}
void XControl::OnSetLabel() {}
void XControl::OnSetFocus(bool) {}
bool XControl::OnKeyDown(long, long)
{
    return false;
}
bool XControl::OnMouseDown(long, long, long, long)
{
    return false;
}
void XControl::OnMouseMove(long, long, long) {}
void XControl::OnMouseUp(long, long, long) {}
void XControl::OnMouseEnter() {}
void XControl::OnMouseLeave() {}
void XControl::OnRubberBand(XRect&) {}

void XControl::DrawRubberBand(int x, int y, int iCmd)
{
    // The band's corners in either order, in the window's coordinates.
    auto outline = [this]
    {
        const XRect& r = m_rcRubber;
        NativeInvertOutline(XRect(m_rcControl.left + std::min(r.left, r.right),
                                  m_rcControl.top + std::min(r.top, r.bottom),
                                  m_rcControl.left + std::max(r.left, r.right),
                                  m_rcControl.top + std::max(r.top, r.bottom)));
    };
    // Because the outline is inverted, drawing it twice erases it: iCmd 0 erases the old outline,
    // moves the far corner and draws the new one; a start only draws and an end only erases.
    if (iCmd <= 0)
        outline();
    if (iCmd >= 0)
    {
        m_rcRubber.right = x;
        m_rcRubber.bottom = y;
        outline();
    }
}
bool XControl::OnDrag(int, int)
{
    return false;
}
void XControl::OnDragLeave() {}
void XControl::OnDrop(HDROP, int, int) {}
void XControl::OnMnemonic() {}
XRect XControl::FocusRect() const
{
    XRect rc = GetLocalRect();
    rc.Expand(-1);
    return rc;
}
// SetValueInt and SetValueFlt call the two overloads after leaving the lock.
void XControl::OnValueChanged(int)
{
    Redraw();
}
void XControl::OnValueChanged(float)
{
    Redraw();
}
bool XControl::OnXDrag(int, int, intptr_t, intptr_t)
{
    return false;
}
bool XControl::OnXDrop(int, int, intptr_t, intptr_t)
{
    return false;
}

void XControl::OnReceive(int port, int value)
{
    // Input from the port uses the coarse step (bMicro false); a value equal to the current one is
    // ignored by the setter.
    if (port == (int)XFourCC("ival"))
        SetValueInt(value, false);
}

void XControl::OnReceive(int port, float value)
{
    if (port == (int)XFourCC("fval"))
        SetValueFlt(value, false);
}

// ---- drawing

void XControl::Draw(XDrawLib* pDraw, bool bDrawChild)
{
    if (!m_bVisible)
        return;
    {
        // Held while this control draws, so another thread cannot swap the label or value
        // mid-draw; released before the children, each of which takes its own lock.
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        pDraw->SetDrawRect(m_rcControl);
        pDraw->SetTextJustify(0);
        pDraw->SetTextFont(m_kQevFont);
        pDraw->SetTextColor(m_colorText);
        DrawBackground(pDraw);
        // The scroll offset applies to OnDraw only and is taken back before the scroll bar, frame
        // and focus ring, which stay fixed to the control.
        pDraw->SetOffset(m_xDrawOffset, m_yDrawOffset);
        OnDraw(pDraw);
        m_bDirty = true;
        pDraw->SetOffset(-m_xDrawOffset, -m_yDrawOffset);
        if (m_bScrollBarX || m_bScrollBarY)
            DrawScrollBar(pDraw);
        if (!m_colorFram.IsTransparent())
            pDraw->DrawRect(GetLocalRect(), m_colorFram);
        if (ShowsFocus())
            DrawFocusRing(pDraw);
    }
    if (bDrawChild)
        for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
            pChild->Draw(pDraw, true);
}

void XControl::DrawBackground(XDrawLib* pDraw)
{
    if (!m_bTransparent)
    {
        // A background picture replaces the back colour and the grid entirely.
        if (m_backPic.Exist())
        {
            pDraw->DrawPic(&m_backPic, 0, 0);
            return;
        }
        XRect rcLocal = GetLocalRect();
        if (!m_colorBack.IsTransparent())
            pDraw->FillSolidRect(rcLocal, m_colorBack, 0);
        if (!m_colorGrid.IsTransparent())
        {
            // Pairs of rows aligned to window rows 4k and 4k + 1, wherever the control sits.
            pDraw->SetPenColor(m_colorGrid);
            // Example: top 10 gives y = -2, so rows at local -2, -1, 2, 3, 6, 7 fall on window
            // rows 8, 9, 12, 13, 16, 17, and the grids of neighbouring controls line up.
            for (int y = -(m_rcControl.top % 4); y < rcLocal.bottom; y += 4)
            {
                pDraw->MoveTo(rcLocal.left, y);
                pDraw->LineTo(rcLocal.right, y);
                pDraw->MoveTo(rcLocal.left, y + 1);
                pDraw->LineTo(rcLocal.right, y + 1);
            }
        }
    }
    else if (m_pParent)
    {
        // The parent paints itself inside the clip that is still set for this control.
        pDraw->IgnoreClipping(true);
        m_pParent->Draw(pDraw, false);
        pDraw->IgnoreClipping(false);
        // The parent's Draw set its own draw rect and font; both are put back for this control.
        pDraw->SetDrawRect(m_rcControl);
        pDraw->SetTextFont(m_kQevFont);
    }
}

void XControl::DrawScrollBar(XDrawLib* pDraw)
{
    // Only the vertical bar is drawn.
    if (!m_bScrollBarY)
        return;
    XRect rcLocal = GetLocalRect();
    XRect rcBar(rcLocal.right - kScrollBarWidth, rcLocal.top, rcLocal.right, rcLocal.bottom);
    pDraw->FillSolidRect(rcBar, XColor(0, 0, 0, 255), 0);
    pDraw->DrawRect(rcBar, XColor(40, 40, 40, 255));
    // The thumb's share of the bar equals the share of the content in view. Example: local height
    // 100, full height 400 and offset 150 give ratio 0.25, a thumb top at 37 and a thumb 25 high.
    float ratio = (float)rcLocal.Height() / (float)m_yFullSize;
    int t = rcLocal.top + TruncToInt(m_yDrawOffset * ratio);
    int u = t + TruncToInt(ratio * rcLocal.Height());
    pDraw->FillSolidRect(XRect(rcBar.left + 1, t + 2, rcBar.right - 2, u - 3),
                         XColor(90, 90, 255, 255), 0);
}

void XControl::DrawFocusRing(XDrawLib* pDraw)
{
    pDraw->DrawRect(FocusRect(), FocusRingColor());
}

bool XControl::ShowsFocus() const
{
    const XWindow* pWindow = GetWindow();
    return m_bTabStop && pWindow && pWindow->GetFocus() == this && pWindow->IsFocusVisible();
}

XColor XControl::FocusRingColor() const
{
    // Walks from this control up through its parents; one that is transparent, has a transparent
    // back colour or has a picture defers to what lies under it.
    for (const XControl* p = this; p; p = p->m_pParent)
        if (!p->m_bTransparent && !p->m_colorBack.IsTransparent() && !p->m_backPic.Exist())
            return XColor::Contrasting(p->m_colorBack);
    // Over a picture: the one colour that is not known.
    return XColor(0, 0, 0, 255);
}

bool XControl::HoldsFocus() const
{
    const XWindow* pWindow = GetWindow();
    // Walks from the focus control up its parent chain; true when this control is on that chain.
    for (const XControl* p = pWindow ? pWindow->GetFocus() : nullptr; p; p = p->m_pParent)
        if (p == this)
            return true;
    return false;
}

void XControl::Redraw()
{
    // Controls that are hidden or under a hidden parent are not drawn, which is why Hide redraws
    // the parent instead.
    if (!IsVisible())
        return;
    if (m_bSafeRedraw)
    {
        // The message carries only the control's pointer; the drawing happens later, on the
        // window's thread.
        PostWindowMsg(GetWindowHandle(), XWindow::kMsgRedraw, XFourCC("draw"), (intptr_t)this);
        return;
    }
    // m_bPendingRedraw stops a nested Redraw of the same control while the window is drawing it;
    // without a window there is nothing to draw into.
    if (m_bPendingRedraw || !GetWindow())
        return;
    m_bPendingRedraw = true;
    GetWindow()->Redraw(this);
    m_bPendingRedraw = false;
}

void XControl::Synchronize()
{
    if (!IsVisible())
        return;
    // Redraws a dirty control unless a redraw is under way, then recurses, so one call brings a
    // whole subtree up to date.
    if (m_bDirty && !m_bPendingRedraw)
        Redraw();
    for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
        pChild->Synchronize();
}

void XControl::GroupShow(long groupId, bool bShow)
{
    // Children are handled first, whether or not this control is in the group, so group members
    // nested at any depth are reached.
    for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
        pChild->GroupShow(groupId, bShow);
    if (m_groupId != groupId)
        return;
    if (bShow)
        Show();
    else
        Hide();
}

void XControl::GroupEnable(long groupId, bool bEnable)
{
    for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
        pChild->GroupEnable(groupId, bEnable);
    if (m_groupId != groupId)
        return;
    if (bEnable)
        Enable();
    else
        Disable();
}

// ---- mouse, keys and drags

bool XControl::OnScrollThumb() const
{
    // Uses the stored press position m_xClick, not the current pointer, so a drag that began on
    // the bar keeps scrolling wherever the pointer moves.
    return m_bScrollBarY && m_xClick > m_rcControl.Width() - kScrollBarWidth;
}

XControl* XControl::MouseDown(long x, long y, long button, long keys)
{
    if (!m_bEnabled || !m_bVisible || !m_rcControl.InsideRect(x, y))
        return nullptr;
    // A control with children never takes the press itself, even when no child does.
    if (m_pChild)
    {
        for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
            if (XControl* pTaken = pChild->MouseDown(x, y, button, keys))
                return pTaken;
        return nullptr;
    }
    // The leaf gets the focus before its hooks run, even if OnMouseDown then declines the press.
    if (GetWindow())
        GetWindow()->SetFocus(this);
    m_xClick = x - m_rcControl.left;
    m_yClick = y - m_rcControl.top;
    if (OnScrollThumb())
    {
        m_yDrawOffsetClick = m_yDrawOffset;
        return this;
    }
    if (m_bRubberband)
    {
        m_rcRubber.left = m_xClick;
        m_rcRubber.top = m_yClick;
        m_bRubberActive = true;
        DrawRubberBand(m_xClick, m_yClick, 1);
        return this;
    }
    m_bMouseDown = true;
    // y is passed in content coordinates: with the content scrolled by 150, a press at local y 10
    // arrives as 160.
    if (OnMouseDown(m_xClick, m_yClick + m_yDrawOffset, button, keys))
        return this;
    // No release will come for a press that was not taken.
    m_bMouseDown = false;
    return nullptr;
}

void XControl::MouseMove(long x, long y, long keys)
{
    long xLocal = x - m_rcControl.left;
    long yLocal = y - m_rcControl.top;
    if (OnScrollThumb())
    {
        int height = m_rcControl.Height();
        // Pointer travel is scaled by full height over control height. Example: height 100, full
        // height 400, a drag 10 pixels down from a press made at offset 50 asks for offset 90;
        // ScrollTo clamps it.
        int offset = TruncToInt((float)m_yFullSize / (float)height * (float)(yLocal - m_yClick)) +
                     m_yDrawOffsetClick;
        ScrollTo(offset);
    }
    else if (m_bRubberActive)
        DrawRubberBand((int)xLocal, (int)yLocal, 0);
    else
        OnMouseMove(xLocal, yLocal, keys);
}

void XControl::MouseUp(long x, long y, long button)
{
    long xLocal = x - m_rcControl.left;
    long yLocal = y - m_rcControl.top;
    m_bMouseDown = false;
    if (m_bRubberActive)
    {
        DrawRubberBand((int)xLocal, (int)yLocal, -1);
        m_bRubberActive = false;
        XRect& rc = m_rcRubber;
        // Sorted so rc runs from its smaller to its larger corner, whichever way the band was
        // dragged.
        if (rc.left > rc.right)
            std::swap(rc.left, rc.right);
        if (rc.top > rc.bottom)
            std::swap(rc.top, rc.bottom);
        // A band that never grew counts as a plain click and is reported as a release.
        if (rc.left == rc.right && rc.top == rc.bottom)
            OnMouseUp(xLocal, yLocal, button);
        else
            OnRubberBand(rc);
    }
    else
        OnMouseUp(xLocal, yLocal, button);
}

XControl* XControl::MouseOver(int x, int y)
{
    if (!m_bEnabled || !m_bVisible || !m_rcControl.InsideRect(x, y))
        return nullptr;
    if (m_pChild)
    {
        for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
            if (XControl* pOver = pChild->MouseOver(x, y))
                return pOver;
        return nullptr;
    }
    return this;
}

void XControl::MouseEnter()
{
    OnMouseEnter();
}

void XControl::MouseLeave()
{
    OnMouseLeave();
}

bool XControl::KeyDown(long key, long modKeys)
{
    return OnKeyDown(key, modKeys);
}

bool XControl::Drag(int x, int y)
{
    if (!m_bEnabled || !m_rcControl.InsideRect(x, y))
        return false;
    if (m_pChild)
    {
        for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
            if (pChild->Drag(x, y))
                return true;
        return false;
    }
    return OnDrag(x - m_rcControl.left, y - m_rcControl.top);
}

void XControl::DragLeave()
{
    OnDragLeave();
}

void XControl::Drop(HDROP hDrop, int x, int y)
{
    OnDrop(hDrop, x - m_rcControl.left, y - m_rcControl.top);
}

XControl* XControl::XDrag(long x, long y, intptr_t wParam, intptr_t lParam)
{
    if (!m_bEnabled || !m_bVisible || !m_rcControl.InsideRect((int)x, (int)y))
        return nullptr;
    if (m_pChild)
    {
        for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
            if (XControl* pTarget = pChild->XDrag(x, y, wParam, lParam))
                return pTarget;
        return nullptr;
    }
    if (OnXDrag((int)(x - m_rcControl.left), (int)(y - m_rcControl.top), wParam, lParam))
        return this;
    return nullptr;
}

bool XControl::XDrop(long x, long y, intptr_t wParam, intptr_t lParam)
{
    // Does no hit test of its own; it only converts to local coordinates.
    return OnXDrop((int)(x - m_rcControl.left), (int)(y - m_rcControl.top), wParam, lParam);
}

// ---- layout

void XControl::Resize(long dx, long dy)
{
    // An attached left or top edge stays; an unattached left or top edge, or an attached right or
    // bottom edge, follows the growth. Example: dx 30 leaves a left-only control in place,
    // stretches a left-and-right control by 30 and shifts a right-only control 30 to the right.
    if (dx != 0)
    {
        if (!m_attach_left)
            m_rcControl.left += (int)dx;
        if (m_attach_right)
            m_rcControl.right += (int)dx;
    }
    if (dy != 0)
    {
        if (!m_attach_top)
            m_rcControl.top += (int)dy;
        if (m_attach_bottom)
            m_rcControl.bottom += (int)dy;
    }
    // Children get the same deltas, since their rectangles are in window coordinates too and
    // AttachTo made their attachment agree with a one-sided parent.
    for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
        pChild->Resize(dx, dy);
}

void XControl::AttachTo(long left, long top, long right, long bottom)
{
    m_attach_left = left;
    m_attach_top = top;
    m_attach_right = right;
    m_attach_bottom = bottom;
    // Without a parent control the sides stay as given; a parent attached on both sides of an
    // axis, or on neither, also leaves that axis as given.
    if (!m_pParent)
        return;
    // A parent that follows one side only takes its children along.
    if (m_pParent->m_attach_left && !m_pParent->m_attach_right)
    {
        m_attach_left = 1;
        m_attach_right = 0;
    }
    else if (!m_pParent->m_attach_left && m_pParent->m_attach_right)
    {
        m_attach_left = 0;
        m_attach_right = 1;
    }
    if (m_pParent->m_attach_top && !m_pParent->m_attach_bottom)
    {
        m_attach_top = 1;
        m_attach_bottom = 0;
    }
    else if (!m_pParent->m_attach_top && m_pParent->m_attach_bottom)
    {
        m_attach_top = 0;
        m_attach_bottom = 1;
    }
}

void XControl::GetAttach(long& left, long& top, long& right, long& bottom) const
{
    left = m_attach_left;
    top = m_attach_top;
    right = m_attach_right;
    bottom = m_attach_bottom;
}

void XControl::Offset(long dx, long dy)
{
    m_rcControl.Offset((int)dx, (int)dy);
}

void XControl::SetWindowRect(XRect rc, bool bRedraw)
{
    // Only the move of the top-left corner is passed on: children are shifted, not resized, and
    // told not to redraw themselves, so at most one Redraw is issued.
    int dx = rc.left - m_rcControl.left;
    int dy = rc.top - m_rcControl.top;
    m_rcControl = rc;
    OnResize();
    for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
    {
        XRect rcChild = pChild->m_rcControl;
        rcChild.Offset(dx, dy);
        pChild->SetWindowRect(rcChild, false);
    }
    if (bRedraw)
        Redraw();
}

XRect XControl::GetLocalRect() const
{
    // Right and bottom are the last pixel column and row: a control 100 pixels wide gives right
    // 99.
    return XRect(0, 0, m_rcControl.Width() - 1, m_rcControl.Height() - 1);
}

XRect XControl::GetScreenRect() const
{
    XRect rc = m_rcControl;
    // Without a window the window-relative rectangle is returned unchanged.
    if (GetWindow())
    {
        XRect rcScreen = GetWindow()->GetScreenRect();
        rc.Offset(rcScreen.left, rcScreen.top);
    }
    return rc;
}

XControl* XControl::FindControl(int x, int y)
{
    // Falls back to this control when no child contains the point, so any point inside gives a
    // result, unlike MouseOver on a parent.
    if (!m_rcControl.InsideRect(x, y))
        return nullptr;
    for (XControl* pChild = m_pChild; pChild; pChild = pChild->m_pNext)
        if (XControl* pFound = pChild->FindControl(x, y))
            return pFound;
    return this;
}

void XControl::SetFullSize(int cx, int cy)
{
    m_xFullSize = cx;
    m_yFullSize = cy;
    // Each bar is on only while the content exceeds the control on that axis; a full height of 400
    // in a control 100 high turns the vertical bar on.
    m_bScrollBarX = cx > m_rcControl.Width();
    m_bScrollBarY = cy > m_rcControl.Height();
}

void XControl::ScrollTo(int y)
{
    // Example: full height 400, control 100 high: offsets clamp to 0..300. When the content fits,
    // the upper bound is negative and the max below makes it 0.
    int offset = std::min(y, m_yFullSize - m_rcControl.Height());
    offset = std::max(offset, 0);
    if (offset == m_yDrawOffset)
        return;
    m_yDrawOffset = offset;
    Redraw();
}

// ---- what a screen reader learns

std::string XControl::AccessibleName()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Locked because another thread may change the label; the text is copied into the returned
    // string before the lock is released.
    return m_label ? XMnemonic(m_label.get()).Text() : std::string();
}

XAccessible* XControl::GetAccessible()
{
    if (!m_pAccessible)
        m_pAccessible.reset(new XAccessible(this));
    return m_pAccessible.get();
}

// ---- label, colours, flags

void XControl::SetLabel(const char* label)
{
    if (!label)
        return;
    // n counts the terminating zero, so the comparison below also tells a prefix apart from the
    // whole old label.
    size_t n = strlen(label) + 1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // An identical label returns early, with no OnSetLabel and no change notice.
        if ((long)n <= m_labelSize && memcmp(m_label.get(), label, n) == 0)
            return;
        if ((long)n > m_labelSize)
        {
            // Copied before the old label goes: label may point into it.
            std::unique_ptr<char[]> pNew(new char[n]);
            memcpy(pNew.get(), label, n);
            m_label = std::move(pNew);
            m_labelSize = (long)n;
        }
        else
            memmove(m_label.get(), label, n);
    }
    // Called after the lock is released.
    OnSetLabel();
    XAccessible::Changed(this);
}

void XControl::ResetLabel()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Sends no OnSetLabel and no change notice.
    m_label.reset();
    m_labelSize = 0;
}

bool XControl::SetBackPic(const char* name)
{
    return m_backPic.Load(name);
}

bool XControl::SetBackPicPath(const char* path)
{
    return m_backPic.LoadPath(path);
}

void XControl::SetTransparent()
{
    // Clearing the colours as well makes FocusRingColor pass over this control to its parents.
    m_colorBack = XColor(0, 0, 0, 0);
    m_colorFram = XColor(0, 0, 0, 0);
    m_bTransparent = true;
}

void XControl::SetClassName(const char* name)
{
    if (GetWindow())
        GetWindow()->InitControl(this, name);
}

void XControl::Show()
{
    if (m_bVisible)
        return;
    // The flag is set first, since Redraw does nothing for an invisible control.
    m_bVisible = true;
    Redraw();
    XAccessible::Changed(this);
}

void XControl::Hide()
{
    if (!m_bVisible)
        return;
    m_bVisible = false;
    // The focus is dropped before the parent repaints the area this control leaves.
    if (HoldsFocus())
        GetWindow()->SetFocus(nullptr);
    // The parent is redrawn because this control's own Redraw now returns early; without a parent
    // control nothing is repainted here.
    if (m_pParent)
        m_pParent->Redraw();
    XAccessible::Changed(this);
}

bool XControl::IsVisible() const
{
    for (const XControl* p = this; p; p = p->m_pParent)
        if (!p->m_bVisible)
            return false;
    return true;
}

void XControl::Enable()
{
    if (m_bEnabled)
        return;
    m_bEnabled = true;
    Redraw();
    XAccessible::Changed(this);
}

void XControl::Disable()
{
    if (!m_bEnabled)
        return;
    m_bEnabled = false;
    if (HoldsFocus())
        GetWindow()->SetFocus(nullptr);
    // Unlike Hide, the control redraws itself, since a disabled control is still visible.
    Redraw();
    XAccessible::Changed(this);
}

void XControl::Trigger()
{
    // The hooks are called directly, skipping the enabled, visible and focus handling of
    // MouseDown; the release follows only if the press is taken.
    if (OnMouseDown(1, 1, 1, 0))
        OnMouseUp(1, 1, 1);
}

void XControl::Command(intptr_t wParam, intptr_t lParam)
{
    XWindow* pWindow = GetWindow();
    if (!pWindow)
        return;
    pWindow->SetFocus(this);
    // An id of 0 takes the focus but sends no command.
    if (m_id != 0)
        pWindow->ControlCommand((unsigned long)m_id, wParam, lParam);
}

// ---- value

void XControl::SetRangeInt(int iMin, int iMax, int iStep, int iMicro)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_iMin = iMin;
    m_iMax = iMax;
    m_iStep = iStep;
    // A zero micro step falls back to the coarse step. Clearing m_fStep turns the float quantising
    // off; with a nonzero iStep IsIntValued then holds.
    m_iMicro = iMicro != 0 ? iMicro : iStep;
    m_fStep = 0.0f;
}

void XControl::SetRangeFlt(float fMin, float fMax, float fStep, float fMicro)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_fMin = fMin;
    m_fMax = fMax;
    m_fStep = fStep;
    m_fMicro = fMicro != 0.0f ? fMicro : fStep;
    // Clearing m_iStep makes IsIntValued false, so the float value and range are used from now on.
    m_iStep = 0;
}

void XControl::SetValueInt(int v, bool bMicro)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (v == m_iVal)
            return;
        // Out-of-range values are dropped, not clamped.
        if (IsIntValued() && (v < m_iMin || v > m_iMax))
            return;
        int step = bMicro ? m_iMicro : m_iStep;
        // Example: range 0..100, step 10: the bias is 100 / 11 * 0.5, about 4.55, so 34 gives
        // trunc(38.55 / 10) = 3, i.e. 30, and 37 gives trunc(41.55 / 10) = 4, i.e. 40. A step of 1
        // or less keeps v as is.
        if (step > 1)
        {
            float range = (float)(m_iMax - m_iMin);
            v = m_iMin +
                step *
                    TruncToInt(((range / (range / step + 1)) * 0.5f + (float)(v - m_iMin)) / step);
        }
        m_iVal = v;
    }
    // Hooks and transmission run after the lock is released.
    OnValueChanged(v);
    XAccessible::Changed(this);
    TransmitValue();
}

void XControl::TransmitValue()
{
    float norm;
    int value;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // For an int-valued control 'fval' carries the normalised 0..1 value, not m_fVal.
        norm = IsIntValued() ? GetValueFlt() : m_fVal;
        value = m_iVal;
    }
    Transmit((int)XFourCC("fval"), norm);
    Transmit((int)XFourCC("ival"), value);
}

void XControl::SetValueFlt(float v, bool bMicro)
{
    // NaN is dropped.
    if (!(v == v))
        return;
    float q;
    {
        std::unique_lock<std::recursive_mutex> lock(m_lock);
        // With no float step and an int range, v is read as normalised 0..1 and becomes an integer
        // level.
        if (m_fStep == 0.0f && IsIntValued())
        {
            // A normalised value, rounded to the nearest of the range's levels.
            float range = (float)(m_iMax - m_iMin);
            // Example: range 0..4, v 0.6 gives 4 * (0.6 + 0.125) = 2.9, so level 2; v 0.65 gives
            // 3.1, so level 3.
            int level = range != 0.0f ? m_iMin + TruncToInt(range * (v + 0.5f / range)) : m_iMin;
            // Unlocked first so that the hooks SetValueInt calls after its own lock do not run
            // while this lock is still held.
            lock.unlock();
            SetValueInt(level, bMicro);
            return;
        }
        q = v;
        if (m_fStep != 0.0f)
        {
            float step = bMicro ? m_fMicro : m_fStep;
            // Clamped to the range, then snapped to the nearest step counted from m_fMin. Example:
            // 0..1 with step 0.25 and v 0.6: trunc((0.6 + 0.125) / 0.25) = 2, so 0.5. Without a
            // float step v is stored unclamped.
            float c = v < m_fMin ? m_fMin : (v > m_fMax ? m_fMax : v);
            q = step != 0.0f ? std::trunc((c - m_fMin + step * 0.5f) / step) * step + m_fMin : c;
        }
        if (q == m_fVal)
            return;
        m_fVal = q;
    }
    OnValueChanged(q);
    XAccessible::Changed(this);
    // Only 'fval' is sent here; the int path sends both ports through TransmitValue.
    Transmit((int)XFourCC("fval"), q);
}

void XControl::SetValueNorm(float v, bool bMicro)
{
    if (!(v == v))
        return;
    // Clamped to 0..1. The range is copied under the lock, and the setters below take it again
    // themselves.
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    float fMin, fMax, fStep;
    int iMin, iMax;
    bool bInt;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        fMin = m_fMin;
        fMax = m_fMax;
        fStep = m_fStep;
        iMin = m_iMin;
        iMax = m_iMax;
        bInt = IsIntValued();
    }
    // Float-stepped: v is scaled onto fMin..fMax, e.g. 0.5 over 2..4 asks for 3, which SetValueFlt
    // then snaps to the step.
    if (fStep != 0.0f)
        SetValueFlt(fMin + (fMax - fMin) * v, bMicro);
    if (bInt)
    {
        float range = (float)(iMax - iMin);
        // Same nearest-level rounding as in SetValueFlt.
        SetValueInt(range != 0.0f ? iMin + TruncToInt(range * (v + 0.5f / range)) : iMin, bMicro);
    }
}

int XControl::GetValueInt()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_iVal;
}

float XControl::GetValueFlt()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (IsIntValued())
        return m_iMax != m_iMin ? (float)(m_iVal - m_iMin) / (float)(m_iMax - m_iMin) : 0.0f;
    return m_fVal;
}

float XControl::GetValueNorm()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (IsIntValued())
        return GetValueFlt();
    return m_fMax != m_fMin ? (m_fVal - m_fMin) / (m_fMax - m_fMin) : 0.0f;
}

// ---- tree

void XControl::AddControl(XControl* pControl)
{
    // Appended at the end: Draw paints children in list order, later ones over earlier ones, while
    // MouseDown, MouseOver and FindControl try them from the front.
    XControl** ppNext = &m_pChild;
    while (*ppNext)
        ppNext = &(*ppNext)->m_pNext;
    *ppNext = pControl;
}

void XControl::Detach()
{
    if (!m_pParent)
        return;
    // Walks the links by address, so the first child and a later one are unlinked the same way.
    for (XControl** pp = &m_pParent->m_pChild; *pp; pp = &(*pp)->m_pNext)
        if (*pp == this)
        {
            *pp = m_pNext;
            // m_pParent stays set; once unlinked, this control is no longer deleted by the
            // parent's destructor.
            m_pNext = nullptr;
            return;
        }
}

HWINDOW XControl::GetWindowHandle() const
{
    return GetWindow() ? GetWindow()->GetHandle() : 0;
}

void XControl::SetCursor(long kind)
{
    if (GetWindow())
        GetWindow()->SetCursor(kind);
}
