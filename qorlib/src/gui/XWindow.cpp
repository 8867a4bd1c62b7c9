/*
 * Runs one top-level window. It keeps a list of top-level controls, each with its own children,
 * and routes mouse, key, drag and posted messages from the Native* platform hooks to them. Pointer
 * members remember which control holds the mouse, is hovered, has the focus, takes a platform
 * drag, or is the default or cancel control; ForgetControl clears them for a given control. Create
 * builds the native window and Show or ShowModal displays it. Close saves the position to the
 * XPos, records the result and hides the window. Controls get coordinates shifted by
 * m_yOffsetToolbar, and drags between controls keep their state in m_drag.
 */
#include "XWindow.h"

#include <cstring>
#include <vector>

#include "QorString.h"
#include "XApp.h"
#include "XClass.h"
#include "XControl.h"
#include "XFourCC.h"
#include "XMnemonic.h"

namespace
{
// Walks depth first over siblings and their children. pControl is only compared and never
// dereferenced, so a pointer to a freed control can be tested.
bool TreeHolds(const XControl* pFirst, const XControl* pControl)
{
    for (const XControl* p = pFirst; p; p = p->GetNext())
        if (p == pControl || TreeHolds(p->GetChild(), pControl))
            return true;
    return false;
}

// Only the colours the class defines overwrite the control's.
void ApplyClass(XClass* pClass, XControl* pControl)
{
    XColor c;
    if (pClass->GetBackColor(&c))
        pControl->SetBackColor(c);
    if (pClass->GetGridColor(&c))
        pControl->SetGridColor(c);
    if (pClass->GetForeColor(&c))
        pControl->SetForeColor(c);
    if (pClass->GetFramColor(&c))
        pControl->SetFramColor(c);
    if (pClass->GetTextColor(&c))
        pControl->SetTextColor(c);
}

// The controls of the tree that Tab stops at, in order.
void CollectTabStops(XControl* pFirst, std::vector<XControl*>& stops)
{
    // Parents come before their children. A control that cannot take focus still has its children
    // searched.
    for (XControl* p = pFirst; p; p = p->GetNext())
    {
        if (p->CanTakeFocus())
            stops.push_back(p);
        CollectTabStops(p->GetChild(), stops);
    }
}

// Enter and Escape in a modal window click a control at the top-left of its rectangle.
void ClickControl(XControl* pControl)
{
    // The press and the release go straight to the control, bypassing the window's mouse-holding
    // state.
    XRect rc = pControl->GetWindowRect();
    pControl->MouseDown(rc.left, rc.top, 0, 0);
    pControl->MouseUp(rc.left, rc.top, 0);
}
} // namespace

XWindow::XWindow(long xLeft, long yTop, long attrib)
    : m_pFirstClass(nullptr), m_pChild(nullptr), m_bModalReturn(false), m_hWindow(0), m_hParent(0),
      m_xpos(nullptr), m_cx(100), m_cy(100), m_xLeft(xLeft), m_yTop(yTop), m_yOffsetToolbar(0),
      m_idx(0), m_idy(0), m_attrib(attrib), m_pControlDefault(nullptr), m_pControlCancel(nullptr),
      m_pControlMouse(nullptr), m_pControlOver(nullptr), m_pControlFocus(nullptr),
      m_pControlDrag(nullptr), m_minCx(100), m_minCy(100), m_maxCx(8000), m_maxCy(8000),
      m_bModal(false), m_bReturn(false), m_bWindowWantMouse(false), m_bFocusVisible(false),
      m_bMnemonics(false), m_bShown(false)
{
    m_title[0] = 0;
    m_drag = t_drag{0, 0, XRect(), nullptr, 0, 0, nullptr, nullptr, XRect(), false};
    SetWindow(this);
}

XWindow::~XWindow()
{
    m_pAccessible.reset();
    EndDrag();
    // The list is detached before the controls are deleted, so a walk of the tree during their
    // destruction finds it empty. The native window is destroyed last.
    XControl* pControl = m_pChild;
    m_pChild = nullptr;
    while (pControl)
    {
        XControl* pNext = pControl->GetNext();
        delete pControl;
        pControl = pNext;
    }
    XClass::ReleaseList(&m_pFirstClass);
    NativeDestroy();
}

bool XWindow::Drag(int x, int y, int kDragAction)
{
    // Action 2 ends the drag over this window; otherwise the current target is dropped once the
    // point leaves it. The pointer is cleared before DragLeave, so the handler already sees it
    // released.
    if (m_pControlDrag && (kDragAction == 2 || !m_pControlDrag->IsInside(x, y)))
    {
        XControl* pLeft = m_pControlDrag;
        m_pControlDrag = nullptr;
        pLeft->DragLeave();
    }
    if (kDragAction == 2)
        return false;
    // The first top-level control that accepts the point becomes the target.
    for (XControl* p = m_pChild; p; p = p->GetNext())
        if (p->Drag(x, y))
        {
            m_pControlDrag = p;
            return true;
        }
    return false;
}

void XWindow::Drop(HDROP hDrop, int x, int y)
{
    // Only the control that accepted the last Drag gets the drop. The target is cleared first, so
    // the next drag starts with none.
    XControl* pTarget = m_pControlDrag;
    m_pControlDrag = nullptr;
    if (pTarget)
        pTarget->Drop(hDrop, x, y);
}

void XWindow::OnCreate() {}
void XWindow::OnShow() {}
void XWindow::OnCommand(unsigned long, intptr_t, intptr_t) {}
void XWindow::OnMessage(unsigned long, intptr_t, intptr_t) {}
bool XWindow::OnKeyDown(long, long)
{
    return false;
}
bool XWindow::OnMouseDown(long, long, long, long)
{
    return false;
}
void XWindow::OnMouseMove(long, long, long) {}
void XWindow::OnMouseUp(long, long, long) {}
void XWindow::OnControlMouseDown(long) {}
void XWindow::OnControlMouseUp(long) {}
void XWindow::OnClose() {}

// ---- appearance

void XWindow::SetTitle(const char* text)
{
    // A null title becomes empty. Before creation, only the text is stored.
    QorStrCopy(m_title, sizeof m_title, text ? text : "");
    if (m_hWindow)
        NativeTitle();
}

void XWindow::SetSize(long cx, long cy)
{
    if (cx == m_cx && cy == m_cy)
        return;
    m_cx = cx;
    m_cy = cy;
    if (m_hWindow)
        NativeSize();
}

void XWindow::SetPosition(long xLeft, long yTop)
{
    m_xLeft = xLeft;
    m_yTop = yTop;
    if (m_hWindow)
        NativeMove();
}

void XWindow::GetPosition(long& xLeft, long& yTop)
{
    XRect rc = GetScreenRect();
    xLeft = rc.left;
    yTop = rc.top;
}

void XWindow::SetMinSize(int cx, int cy)
{
    // A negative size restores the default of 100; SetMaxSize does the same with 8000.
    m_minCx = cx < 0 ? 100 : cx;
    m_minCy = cy < 0 ? 100 : cy;
    if (m_hWindow)
        NativeSizeLimits();
}

void XWindow::SetMaxSize(int cx, int cy)
{
    m_maxCx = cx < 0 ? 8000 : cx;
    m_maxCy = cy < 0 ? 8000 : cy;
    if (m_hWindow)
        NativeSizeLimits();
}

void XWindow::AutoPosition(XPos* xpos)
{
    // The XPos is kept by pointer, not copied. Create reads it and SaveWindowPosition writes it,
    // so it must stay valid while either can run.
    m_xpos = xpos;
}

void XWindow::SaveWindowPosition()
{
    if (!m_xpos)
        return;
    XRect rc = GetScreenRect();
    m_xpos->left = (int16_t)rc.left;
    m_xpos->top = (int16_t)rc.top;
    // Screen rect edges are inclusive, while XPos right and bottom are exclusive. A window at 10
    // .. 109 saves 10 and 110, so right minus left is the width that Create restores.
    m_xpos->right = (int16_t)(rc.right + 1);
    m_xpos->bottom = (int16_t)(rc.bottom + 1);
    m_xpos->status = 0;
}

XRect XWindow::GetWindowRect() const
{
    return XRect(0, 0, (int)m_cx - 1, (int)m_cy - 1);
}

XRect XWindow::GetScreenRect()
{
    XRect rc;
    // Uses the platform's rect when it can give one, and otherwise the stored position and size.
    if (m_hWindow && NativeScreenRect(rc))
        return rc;
    return XRect((int)m_xLeft, (int)m_yTop, (int)(m_xLeft + m_cx - 1), (int)(m_yTop + m_cy - 1));
}

void XWindow::Centre()
{
    XWindow* pParent = GetParentWindow();
    XRect rcArea = pParent ? pParent->GetScreenRect() : NativeMainScreen();
    // A window larger than the area (a large scale on a small screen) starts at its top-left,
    // where its title and its top-left controls can be reached.
    long dx = (rcArea.Width() - m_cx) / 2, dy = (rcArea.Height() - m_cy) / 2;
    m_xLeft = rcArea.left + (dx > 0 ? dx : 0);
    m_yTop = rcArea.top + (dy > 0 ? dy : 0);
}

void XWindow::DrawDragLabel(XDrawLib& lib)
{
    // The label fills a rectangle of the drag rect's size from 0, 0, in translucent white and
    // left-justified.
    XRect rcLocal(0, 0, m_drag.rc.Width() - 1, m_drag.rc.Height() - 1);
    lib.SetDrawRect(m_drag.rc);
    lib.FillSolidRect(rcLocal, XColor(255, 255, 255, 204), 0);
    lib.SetTextColor(XColor(0, 0, 0, 255));
    lib.SetTextJustify(-1);
    lib.DrawText(m_drag.label.get(), &rcLocal);
}

// ---- life

bool XWindow::Create()
{
    if (m_hWindow)
        return true;
    // Centre only updates the stored position, so it runs before the native window exists.
    if (m_attrib & kCentred)
        Centre();
    if (!NativeCreate())
        return false;
    OnCreate();
    // A saved position is used only if it is non-empty. The size is restored only for resizable
    // windows, the position always, and both after OnCreate.
    if (m_hWindow && m_xpos && m_xpos->right > m_xpos->left && m_xpos->bottom > m_xpos->top)
    {
        if (m_attrib & kResizable)
            SetSize(m_xpos->right - m_xpos->left, m_xpos->bottom - m_xpos->top);
        SetPosition(m_xpos->left, m_xpos->top);
    }
    return m_hWindow != 0;
}

void XWindow::Show()
{
    if (!m_hWindow)
        Create();
    // Show always clears modality, and ShowModal sets it again after calling Show.
    m_bModal = false;
    if (m_hWindow)
    {
        // The draw library is set up again with the toolbar offset on every show.
        m_drawlib.Init(m_hWindow, 0, m_yOffsetToolbar);
        NativeShow();
        m_bShown = true;
        // The accessible object is created here only when something listens.
        if (XAccessible::IsListening())
            GetAccessible()->WindowShown(true);
    }
    OnShow();
}

bool XWindow::ShowModal(HWINDOW hParent)
{
    // The parent is stored before creation, or applied to a window that already exists.
    m_hParent = hParent;
    if (m_hWindow)
        NativeParent();
    else
        Create();
    // Set before the window is shown, so that a window manager sees it from the start.
    NativeModalState(true);
    Show();
    m_bModal = true;
    if (!m_hWindow)
    {
        // Nothing could ever close a window that does not exist.
        m_bModal = false;
        NativeModalState(false);
        return m_bModalReturn;
    }
    // Any Close during the modal loop stores the result that is returned below.
    NativeRunModal();
    NativeModalState(false);
    return m_bModalReturn;
}

void XWindow::Close(bool bReturn)
{
    // The position is saved before OnClose and before the window is hidden.
    SaveWindowPosition();
    OnClose();
    m_bReturn = bReturn;
    // Only a modal window passes its result on to ShowModal.
    if (m_bModal)
    {
        m_bModalReturn = bReturn;
        m_bModal = false;
    }
    Hide();
}

void XWindow::Hide()
{
    if (m_hWindow)
        NativeHide();
    m_bShown = false;
    // Only an existing accessible object is told; none is created just to report hiding.
    if (m_pAccessible)
        m_pAccessible->WindowShown(false);
}

XAccessible* XWindow::GetAccessible()
{
    if (!m_pAccessible)
        m_pAccessible.reset(new XAccessible(this));
    return m_pAccessible.get();
}

// ---- controls

void XWindow::AddControl(XControl* pControl)
{
    // Controls are appended at the end. Hit tests ask them in list order and the first taker wins,
    // while drawing in list order puts later controls on top.
    if (!m_pChild)
    {
        m_pChild = pControl;
        return;
    }
    XControl* pLast = m_pChild;
    while (pLast->GetNext())
        pLast = pLast->GetNext();
    pLast->SetNext(pControl);
}

XClass* XWindow::NewClass(const char* name)
{
    return XClass::NewInList(&m_pFirstClass, name);
}

XClass* XWindow::GetClass(const char* name)
{
    return XClass::FindInList(m_pFirstClass, name);
}

void XWindow::InitControl(XControl* pControl, const char* name)
{
    // App-wide class colours come first, then this window's class of the same name, so the
    // window's colours win.
    if (XApp* pApp = XApp::GetApp())
        if (XClass* pClass = pApp->GetClass(name))
            ApplyClass(pClass, pControl);
    if (XClass* pClass = GetClass(name))
        ApplyClass(pClass, pControl);
}

void XWindow::SetFocus(XControl* pControl)
{
    XControl* pOld = m_pControlFocus;
    if (pOld)
        pOld->OnSetFocus(false);
    m_pControlFocus = pControl;
    if (pControl == pOld)
        return;
    XAccessible::Changed(pOld);
    XAccessible::Changed(pControl);
    // Focus set this way shows no focus mark. If the old control showed one, it is redrawn without
    // it.
    bool bShown = m_bFocusVisible;
    m_bFocusVisible = false;
    if (bShown && pOld)
        pOld->Redraw();
}

void XWindow::FocusControl(XControl* pControl)
{
    XControl* pOld = m_pControlFocus;
    bool bShown = m_bFocusVisible;
    if (pOld)
        pOld->OnSetFocus(false);
    m_pControlFocus = pControl;
    // The keyboard path shows the mark for any non-null control. The new control is redrawn when
    // it changed or when its mark was not yet showing.
    m_bFocusVisible = pControl != nullptr;
    if (pOld != pControl)
    {
        XAccessible::Changed(pOld);
        XAccessible::Changed(pControl);
    }
    if (pOld && pOld != pControl && bShown)
        pOld->Redraw();
    if (pControl && (pControl != pOld || !bShown))
        pControl->Redraw();
}

bool XWindow::MoveFocus(bool bBackward)
{
    std::vector<XControl*> stops;
    CollectTabStops(m_pChild, stops);
    if (stops.empty())
        return false;
    size_t n = stops.size(), i = 0;
    while (i < n && stops[i] != m_pControlFocus)
        i++;
    size_t next;
    // A focus outside the stops goes to the first stop, or to the last when moving back. Otherwise
    // it wraps, so with 3 stops, back from 0 gives 2.
    if (i == n)
        next = bBackward ? n - 1 : 0;
    else
        next = bBackward ? (i + n - 1) % n : (i + 1) % n;
    FocusControl(stops[next]);
    return true;
}

bool XWindow::PressMnemonic(long key)
{
    std::vector<XControl*> stops;
    CollectTabStops(m_pChild, stops);
    // Only tab stops are searched, and the first match wins. It gets the focus with a visible mark
    // and is then told of the mnemonic.
    for (XControl* p : stops)
        if (XMnemonic(p->GetLabel()).Matches(key))
        {
            FocusControl(p);
            p->OnMnemonic();
            return true;
        }
    return false;
}

void XWindow::ShowMnemonics(bool bShow)
{
    if (bShow == m_bMnemonics)
        return;
    m_bMnemonics = bShow;
    std::vector<XControl*> stops;
    CollectTabStops(m_pChild, stops);
    // Only controls whose label has a key change their look, so only they are redrawn.
    for (XControl* p : stops)
        if (XMnemonic(p->GetLabel()).HasKey())
            p->Redraw();
}

void XWindow::ForgetControl(XControl* pControl)
{
    XControl** pointers[] = {&m_pControlDefault, &m_pControlCancel, &m_pControlMouse,
                             &m_pControlOver,    &m_pControlFocus,  &m_pControlDrag,
                             &m_drag.source,     &m_drag.target};
    // Clears every stored pointer equal to pControl, drag source and target included. The control
    // itself stays linked in the tree.
    for (XControl** pp : pointers)
        if (*pp == pControl)
            *pp = nullptr;
}

bool XWindow::HoldsControl(const XControl* pControl) const
{
    return TreeHolds(m_pChild, pControl);
}

void XWindow::HandleMessage(unsigned long dwId, intptr_t wParam, intptr_t lParam)
{
    if (dwId == kMsgRedraw && wParam == XFourCC("draw"))
    {
        // The address is only compared until it is known to be one of this window's controls:
        // a control destroyed since the post is no longer in the tree.
        const XControl* pPosted = reinterpret_cast<const XControl*>(lParam);
        if (!HoldsControl(pPosted))
            return;
        XControl* pControl = const_cast<XControl*>(pPosted);
        if (pControl->IsVisible())
            Redraw(pControl);
        return;
    }
    if (dwId == XAccessible::kMsgAccessible && wParam == XAccessible::kClose)
    {
        // An accessible close request acts like the window's close box.
        NativeCloseBox();
        return;
    }
    if (dwId == XAccessible::kMsgAccessible)
    {
        // As for the redraw: a control destroyed since the post is no longer in the tree.
        const XControl* pPosted = reinterpret_cast<const XControl*>(lParam);
        if (HoldsControl(pPosted))
            XAccessible::Deliver(const_cast<XControl*>(pPosted), wParam);
        return;
    }
    OnMessage(dwId, wParam, lParam);
}

// ---- drawing

void XWindow::Redraw(XControl* pControl)
{
    // Draws one control into its own rectangle. If the draw library cannot open, nothing is drawn.
    if (!pControl || !m_drawlib.Open(pControl->GetWindowRect(), nullptr))
        return;
    pControl->Draw(&m_drawlib, true);
    m_drawlib.Close();
}

void XWindow::Draw(HDRAW hDraw)
{
    XRect rc = GetWindowRect();
    // The whole window is drawn, shifted down by the toolbar offset, into the platform's draw
    // handle.
    rc.Offset(0, m_yOffsetToolbar);
    if (!m_drawlib.Open(rc, hDraw))
        return;
    for (XControl* p = m_pChild; p; p = p->GetNext())
        p->Draw(&m_drawlib, true);
    m_drawlib.Close();
}

void XWindow::Redraw()
{
    if (m_hWindow)
        NativeRedraw();
}

void XWindow::Synchronize()
{
    for (XControl* p = m_pChild; p; p = p->GetNext())
        p->Synchronize();
}

void XWindow::ResizeControls()
{
    XRect rc = GetScreenRect();
    // m_idx and m_idy are taken off the screen rect's size. A window that grows from 400 to 450
    // wide passes Resize(50, 0) to every top-level control.
    long cx = rc.Width() - m_idx;
    long cy = rc.Height() - m_idy;
    if (cx != m_cx || cy != m_cy)
        for (XControl* p = m_pChild; p; p = p->GetNext())
            p->Resize(cx - m_cx, cy - m_cy);
    m_xLeft = rc.left;
    m_yTop = rc.top;
    m_cx = cx;
    m_cy = cy;
}

void XWindow::GroupShow(long groupId)
{
    for (XControl* p = m_pChild; p; p = p->GetNext())
        p->GroupShow(groupId, true);
}

void XWindow::GroupHide(long groupId)
{
    for (XControl* p = m_pChild; p; p = p->GetNext())
        p->GroupShow(groupId, false);
}

void XWindow::GroupEnable(long groupId)
{
    for (XControl* p = m_pChild; p; p = p->GetNext())
        p->GroupEnable(groupId, true);
}

void XWindow::GroupDisable(long groupId)
{
    for (XControl* p = m_pChild; p; p = p->GetNext())
        p->GroupEnable(groupId, false);
}

// ---- commands and input

void XWindow::ControlCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam)
{
    OnCommand(dwId, wParam, lParam);
}

void XWindow::Command(intptr_t wParam, intptr_t lParam)
{
    // The window's own commands go to the app with id 0.
    if (XApp* pApp = XApp::GetApp())
        pApp->WindowCommand(0, wParam, lParam);
}

bool XWindow::MouseDown(long x, long y, long button, long keys)
{
    // Controls work in coordinates shifted by the toolbar offset. A press that still lies above 0
    // after the shift is ignored, and any earlier hold is dropped.
    y += m_yOffsetToolbar;
    m_pControlMouse = nullptr;
    if (y < 0)
        return false;
    for (XControl* p = m_pChild; p; p = p->GetNext())
        if (XControl* pTaken = p->MouseDown(x, y, button, keys))
        {
            // The control that took the press holds the mouse until release. OnControlMouseDown
            // fires only for a non-zero command.
            m_pControlMouse = pTaken;
            if (pTaken->GetCommand() != 0)
                OnControlMouseDown(pTaken->GetCommand());
            return true;
        }
    // When no control takes the press, the window's handler decides whether the window gets the
    // moves and the release.
    m_bWindowWantMouse = OnMouseDown(x, y, button, keys);
    return m_bWindowWantMouse;
}

void XWindow::MouseMove(long x, long y, long keys)
{
    // During a drag between controls, every move goes to XDrag in unshifted coordinates.
    if (IsDragging())
    {
        XDrag((int)x, (int)y);
        return;
    }
    y += m_yOffsetToolbar;
    if (m_pControlMouse)
    {
        m_pControlMouse->MouseMove(x, y, keys);
        return;
    }
    // The hovered control is left once the point is no longer over it, and it is cleared before
    // MouseLeave. Then the first control under the point is entered.
    if (m_pControlOver && !m_pControlOver->MouseOver((int)x, (int)y))
    {
        XControl* pLeft = m_pControlOver;
        m_pControlOver = nullptr;
        pLeft->MouseLeave();
    }
    if (!m_pControlOver)
        for (XControl* p = m_pChild; p; p = p->GetNext())
            if (XControl* pOver = p->MouseOver((int)x, (int)y))
            {
                m_pControlOver = pOver;
                pOver->MouseEnter();
                break;
            }
    if (m_bWindowWantMouse)
        OnMouseMove(x, y, keys);
}

void XWindow::MouseUp(long x, long y, long button)
{
    if (IsDragging())
    {
        XDrop((int)x, (int)y);
        return;
    }
    y += m_yOffsetToolbar;
    if (XControl* pHeld = m_pControlMouse)
    {
        if (pHeld->GetCommand() != 0)
            OnControlMouseUp(pHeld->GetCommand());
        // The handler above may have destroyed the control, which clears the hold.
        if (m_pControlMouse == pHeld)
        {
            m_pControlMouse = nullptr;
            // The hold is cleared before MouseUp, so the control sees itself released.
            pHeld->MouseUp(x, y, button);
        }
        return;
    }
    if (m_bWindowWantMouse)
        OnMouseUp(x, y, button);
    m_bWindowWantMouse = false;
}

void XWindow::KeyDown(long key, long modKeys)
{
    // The order is: Alt mnemonics, then Enter and Escape in a modal window, then the focused
    // control, then Tab, then the window.
    if ((modKeys & kModAlt) && PressMnemonic(key))
        return;
    if (m_bModal && key == XFourCC("kEnt"))
    {
        // Enter clicks the default control. Without one, Enter goes to the focused control and
        // then the window, and with no focus the window closes with true.
        if (m_pControlDefault)
            ClickControl(m_pControlDefault);
        else if (m_pControlFocus)
        {
            if (!m_pControlFocus->KeyDown(key, modKeys))
                OnKeyDown(key, modKeys);
        }
        else
            Close(true);
        return;
    }
    if (m_bModal && key == XFourCC("kEsc"))
    {
        if (m_pControlCancel)
            ClickControl(m_pControlCancel);
        else
            Close(false);
        return;
    }
    if (m_pControlFocus && m_pControlFocus->KeyDown(key, modKeys))
        return;
    // Shift reverses Tab. With no tab stops, Tab reaches OnKeyDown.
    if (key == XFourCC("kTab") && MoveFocus((modKeys & kModShift) != 0))
        return;
    OnKeyDown(key, modKeys);
}

void XWindow::OpenUrl(const char* url)
{
    if (url)
        NativeOpenUrl(url);
}

void XWindow::SetCursor(long kCursor)
{
    // Only cursor kinds 0 to 4 are passed on, and only once the window exists.
    if (m_hWindow && kCursor >= 0 && kCursor <= 4)
        NativeCursor(kCursor);
}

// ---- what no platform of the toolkit offers

StdMenu* XWindow::CreateMenuBar()
{
    return nullptr;
}

StdToolBar* XWindow::CreateToolBar(int, int)
{
    return nullptr;
}

void XWindow::AddMacMenuItem(const char*, unsigned long, bool) {}

// ---- drags between controls

void XWindow::XDragStart(XControl* pControl, int x, int y, XRect rc, const char* label,
                         intptr_t wParam, intptr_t lParam)
{
    // A drag that is still running is ended first, and its frame is hidden.
    if (IsDragging())
    {
        DragFrame(false);
        EndDrag();
    }
    // The label is copied, so the caller's string need not outlive the call. A null label gives an
    // empty one.
    const char* text = label ? label : "";
    size_t n = strlen(text) + 1;
    m_drag.label.reset(new char[n]);
    memcpy(m_drag.label.get(), text, n);
    m_drag.x = x;
    m_drag.y = y;
    m_drag.rc = rc;
    m_drag.wParam = wParam;
    m_drag.lParam = lParam;
    m_drag.source = pControl;
    m_drag.target = nullptr;
    DragFrame(true);
}

void XWindow::XDrag(int x, int y)
{
    // The frame follows the pointer: moving from 100, 50 to 110, 45 shifts it by 10, -5.
    m_drag.rc.Offset(x - m_drag.x, y - m_drag.y);
    m_drag.x = x;
    m_drag.y = y;
    DragFrame(true);
    XControl* pTarget = nullptr;
    // Controls see the point shifted by the toolbar offset. The first one that returns a control
    // becomes the target, and the cursor then shows kind 4.
    for (XControl* p = m_pChild; p && !pTarget; p = p->GetNext())
        pTarget = p->XDrag(x, y + m_yOffsetToolbar, m_drag.wParam, m_drag.lParam);
    m_drag.target = pTarget;
    SetCursor(pTarget ? 4 : 0);
}

void XWindow::XDrop(int x, int y)
{
    DragFrame(false);
    // The target and the data are read before EndDrag clears the state, so the drop handler runs
    // with the drag already over.
    XControl* pTarget = m_drag.target;
    intptr_t wParam = m_drag.wParam;
    intptr_t lParam = m_drag.lParam;
    EndDrag();
    SetCursor(0);
    if (pTarget)
        pTarget->XDrop(x, y + m_yOffsetToolbar, wParam, lParam);
}

void XWindow::DragFrame(bool bShow)
{
    if (!m_hWindow)
        return;
    // Any frame already shown is hidden first. A new one shows only with a label and when
    // NativeShowDragFrame succeeds, and rcMem records where it went.
    if (m_drag.bShown)
    {
        NativeHideDragFrame();
        m_drag.bShown = false;
    }
    if (!bShow || !m_drag.label || !NativeShowDragFrame())
        return;
    m_drag.rcMem = m_drag.rc;
    m_drag.bShown = true;
}

void XWindow::EndDrag()
{
    // Frees the label and forgets both controls. The frame is not hidden here.
    m_drag.label.reset();
    m_drag.source = nullptr;
    m_drag.target = nullptr;
}
