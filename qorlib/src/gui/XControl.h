#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "XAccessible.h"
#include "XColor.h"
#include "XGuiTypes.h"
#include "XMessenger.h"
#include "XModule.h"
#include "XNode.h"
#include "XPic.h"
#include "XRect.h"

class XDrawLib;
class XWindow;

// The base of every control: rectangle, colours, label, flags, value with its ports, the entry
// points through which the window draws it and routes input to it, and the hooks below.
class XControl : public XMessenger, public XNode, public XModule
{
  public:
    // rcControl is relative to the parent: a negative left or top, and a right or bottom of 0
    // or less, count from the parent's last column or row. The parent (a window or a control's
    // node) owns the control from here on.
    XControl(XNode* pParent, XRect rcControl, long id);
    virtual ~XControl();
    XControl(const XControl&) = delete;
    XControl& operator=(const XControl&) = delete;

    virtual void OnCleanUp();
    // The rectangle changed (SetWindowRect).
    virtual void OnResize();
    // The label changed (SetLabel).
    virtual void OnSetLabel();
    // Draws the control's content; coordinates are local, the font and text colour selected.
    virtual void OnDraw(XDrawLib* pDraw) = 0;
    virtual void OnSetFocus(bool bFocus);
    virtual bool OnKeyDown(long key, long modKeys);
    // A press in local coordinates (y in content coordinates); true holds the mouse until the
    // release.
    virtual bool OnMouseDown(long x, long y, long button, long keys);
    virtual void OnMouseMove(long x, long y, long keys);
    virtual void OnMouseUp(long x, long y, long button);
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual void OnRubberBand(XRect& rcSelect);
    virtual bool OnDrag(int x, int y);
    virtual void OnDragLeave();
    virtual void OnDrop(HDROP hDrop, int x, int y);
    // Default: Redraw.
    virtual void OnValueChanged(int value);
    virtual void OnValueChanged(float value);
    virtual bool OnXDrag(int x, int y, intptr_t wParam, intptr_t lParam);
    virtual bool OnXDrop(int x, int y, intptr_t wParam, intptr_t lParam);
    // The label's mnemonic was typed (Alt+letter); the control has the focus already.
    virtual void OnMnemonic();
    // Where the focus ring goes, in local coordinates: one pixel inside the edge by default.
    virtual XRect FocusRect() const;

    // What a screen reader learns of the control (XAccessible). By default a panel named by
    // its label without the mnemonic marks, with no text, address or value, and no default
    // action; a control with one does what a click does (Trigger). Any thread for the name.
    virtual XAccessible::Role AccessibleRole() const { return XAccessible::kRolePanel; }
    virtual std::string AccessibleName();
    virtual std::string AccessibleText() { return std::string(); }
    virtual std::string AccessibleUrl() const { return std::string(); }
    virtual bool AccessibleValue(int&) { return false; }
    virtual bool HasAccessibleAction() const { return false; }
    // Made on first use; the window's thread only.
    XAccessible* GetAccessible();

    // 'ival' and 'fval' set the value.
    void OnReceive(int port, int value) override;
    void OnReceive(int port, float value) override;

    // Entry points of the window, window coordinates, recursive over the children.
    void Draw(XDrawLib* pDraw, bool bDrawChild);
    XControl* MouseDown(long x, long y, long button, long keys);
    void MouseMove(long x, long y, long keys);
    void MouseUp(long x, long y, long button);
    XControl* MouseOver(int x, int y);
    void MouseEnter();
    void MouseLeave();
    bool KeyDown(long key, long modKeys);
    bool Drag(int x, int y);
    void DragLeave();
    void Drop(HDROP hDrop, int x, int y);
    XControl* XDrag(long x, long y, intptr_t wParam, intptr_t lParam);
    bool XDrop(long x, long y, intptr_t wParam, intptr_t lParam);
    // The window's content grew by (dx, dy).
    void Resize(long dx, long dy);
    void Synchronize();
    void GroupShow(long groupId, bool bShow);
    void GroupEnable(long groupId, bool bEnable);

    // Label: another thread may change it on a safe-redraw control (see GetStateLock).
    void SetLabel(const char* label);
    // Null while the control has no label.
    char* GetLabel() { return m_label.get(); }
    void ResetLabel();
    void SetTextFont(long kind) { m_kQevFont = kind; }
    long GetTextFont() const { return m_kQevFont; }
    bool SetBackPic(const char* name);
    bool SetBackPicPath(const char* path);

    void SetBackColor(XColor c) { m_colorBack = c; }
    void SetGridColor(XColor c) { m_colorGrid = c; }
    void SetForeColor(XColor c) { m_colorFore = c; }
    void SetFramColor(XColor c) { m_colorFram = c; }
    void SetTextColor(XColor c) { m_colorText = c; }
    XColor GetBackColor() const { return m_colorBack; }
    XColor GetGridColor() const { return m_colorGrid; }
    XColor GetForeColor() const { return m_colorFore; }
    XColor GetFramColor() const { return m_colorFram; }
    XColor GetTextColor() const { return m_colorText; }
    // Shows the parent under the control: back and frame become transparent.
    void SetTransparent();
    bool IsTransparent() const { return m_bTransparent; }
    // Applies the colour class of that name (application first, then window).
    void SetClassName(const char* name);

    void SetCommand(long id) { m_id = id; }
    long GetCommand() const { return m_id; }
    void SetGroup(long id) { m_groupId = id; }
    long GetGroup() const { return m_groupId; }
    // Redraw posts the redraw to the window's thread instead of drawing: for controls that
    // another thread updates.
    void SetSafeRedraw() { m_bSafeRedraw = true; }
    bool IsSafeRedraw() const { return m_bSafeRedraw; }
    void SetDirty() { m_bDirty = true; }
    bool IsDirty() const { return m_bDirty; }

    // Tab and Shift+Tab stop at the control (visible and enabled) in the order of the controls'
    // tree; buttons and links do by default.
    void SetTabStop(bool bTabStop) { m_bTabStop = bTabStop; }
    bool IsTabStop() const { return m_bTabStop; }
    bool CanTakeFocus() const { return m_bTabStop && m_bEnabled && IsVisible(); }
    // Whether the control shows the focus ring now: it has the window's focus, which the
    // keyboard gave it (XWindow::IsFocusVisible).
    bool ShowsFocus() const;
    // The colour of the focus ring: black or white, whichever stands out more against the
    // background it is drawn on (the back colour, or the nearest opaque parent's).
    XColor FocusRingColor() const;

    // Hiding or disabling the control that has the focus (or holds it) leaves the window
    // without a focus control.
    void Show();
    void Hide();
    // Its own flag and those of all its parents.
    bool IsVisible() const;
    void Enable();
    void Disable();
    bool IsEnabled() const { return m_bEnabled; }
    void Redraw();
    // A synthetic click at (1, 1).
    void Trigger();
    // Takes the focus and sends the command number to the window.
    void Command(intptr_t wParam, intptr_t lParam);

    void AttachTo(long left, long top, long right, long bottom);
    void GetAttach(long& left, long& top, long& right, long& bottom) const;
    // Moves the rectangle only; the children stay.
    void Offset(long dx, long dy);
    void SetWindowRect(XRect rc, bool bRedraw);
    XRect GetWindowRect() const { return m_rcControl; }
    XRect GetLocalRect() const;
    XRect GetScreenRect() const;
    bool IsInside(int x, int y) const { return m_rcControl.InsideRect(x, y); }
    // The deepest control at a window point, visible or not; null outside.
    XControl* FindControl(int x, int y);
    void SetFullSize(int cx, int cy);
    // Scrolls the content to offset y, kept within 0 .. full height - height; redraws when it
    // changed.
    void ScrollTo(int y);
    int GetFullHeight() const { return m_yFullSize; }
    bool HasScrollBarY() const { return m_bScrollBarY; }
    int GetDrawOffsetY() const { return m_yDrawOffset; }

    void SetRangeInt(int iMin, int iMax, int iStep, int iMicro);
    void SetRangeFlt(float fMin, float fMax, float fStep, float fMicro);
    void SetValueInt(int v, bool bMicro);
    void SetValueFlt(float v, bool bMicro);
    void SetValueNorm(float v, bool bMicro);
    int GetValueInt();
    float GetValueFlt();
    float GetValueNorm();

    void AddControl(XControl* pControl);
    // Removes the control from its parent control's child list.
    void Detach();
    XControl* GetNext() const { return m_pNext; }
    void SetNext(XControl* pNext) { m_pNext = pNext; }
    XControl* GetParent() const { return m_pParent; }
    XControl* GetChild() const { return m_pChild; }
    HWINDOW GetWindowHandle() const;
    void SetCursor(long kind);
    bool IsMouseDown() const { return m_bMouseDown; }
    int XClick() const { return m_xClick; }
    int YClick() const { return m_yClick; }
    void EnableRubberBand() { m_bRubberband = true; }
    void EnableOffscreen() { m_bOffscreen = true; }

    // Guards the label and the value. The window's thread holds it while the control draws, and
    // SetLabel and the value setters take it, so a label changed by another thread is never
    // read half-written or after it was freed. Take it to read them on another thread.
    std::recursive_mutex& GetStateLock() const { return m_lock; }

  protected:
    // The rubber band on the window: iCmd > 0 starts it, 0 moves its far corner, < 0 ends it.
    void DrawRubberBand(int x, int y, int iCmd);
    // An outline of rc (window coordinates, corners included) drawn inverted on the screen, so
    // that drawing it again erases it. In the platform half.
    void NativeInvertOutline(const XRect& rc);

    XRect m_rcControl;
    long m_attach_left;
    long m_attach_top;
    long m_attach_right;
    long m_attach_bottom;
    long m_id;
    long m_groupId;
    bool m_bRubberband;
    bool m_bOffscreen;
    bool m_bTransparent;
    bool m_bDirty;
    bool m_bPendingRedraw;
    bool m_bSafeRedraw;
    bool m_bMouseDown;
    int m_xClick;
    int m_yClick;
    bool m_bVisible;
    bool m_bEnabled;
    bool m_bTabStop;
    XRect m_rcRubber;
    bool m_bScrollBarX;
    bool m_bScrollBarY;
    int m_xFullSize;
    int m_yFullSize;
    int m_xDrawOffset;
    int m_yDrawOffset;
    int m_yDrawOffsetClick;
    XControl* m_pParent;
    XControl* m_pNext;
    XControl* m_pChild;
    // Kept for shorter labels, so that a label is changed in place (see GetStateLock).
    std::unique_ptr<char[]> m_label;
    long m_labelSize;
    XColor m_colorBack;
    XColor m_colorGrid;
    XColor m_colorFore;
    XColor m_colorText;
    XColor m_colorFram;
    XPic m_backPic;
    long m_kQevFont;
    int m_iVal;
    int m_iMin;
    int m_iMax;
    int m_iStep;
    int m_iMicro;
    float m_fVal;
    float m_fMin;
    float m_fMax;
    float m_fStep;
    float m_fMicro;

  private:
    bool IsIntValued() const { return m_iStep != 0; }
    bool OnScrollThumb() const;
    void DrawBackground(XDrawLib* pDraw);
    void DrawScrollBar(XDrawLib* pDraw);
    void DrawFocusRing(XDrawLib* pDraw);
    // The window's focus control is this one or one of its children.
    bool HoldsFocus() const;
    void TransmitValue();

    mutable std::recursive_mutex m_lock;
    bool m_bRubberActive; // a rubber band is being drawn
    std::unique_ptr<XAccessible> m_pAccessible;
};
