#pragma once
#include <cstdint>
#include <memory>

#include "XAccessible.h"
#include "XDrawLib.h"
#include "XGuiTypes.h"
#include "XNode.h"
#include "XPos.h"
#include "XRect.h"

class XClass;
class XControl;
class StdMenu;
class StdToolBar;

// The state of a drag between controls of the program; one is in progress while label is set.
struct t_drag
{
    int x;
    int y;
    XRect rc; // the frame that moves with the mouse, window coordinates
    std::unique_ptr<char[]> label;
    intptr_t wParam;
    intptr_t lParam;
    XControl* source;
    XControl* target;
    XRect rcMem; // where the frame was last shown
    bool bShown;
};

// A top-level window: its native window, a chain of controls drawn with its drawing library,
// and the translation of the platform's events into the handlers below.
class XWindow : public XNode
{
  public:
    // Attribute bits.
    enum
    {
        kCentred = 1, // centred on the parent window, or on the screen
        kPlain = 2,   // no title bar or frame widgets
        kUtility = 4, // a utility (floating) window
        kResizable = 8,
        kMetal = 16, // a Mac OS X appearance; no effect elsewhere
        kCloseBox = 32
    };
    // Modifier bits of the keys.
    enum
    {
        kModShift = 1,
        kModControl = 2,
        kModAlt = 8
    };
    // The toolkit's own posted redraw: this number, wParam 'draw', lParam the control.
    enum
    {
        kMsgRedraw = 4095
    };

    XWindow(long xLeft, long yTop, long attrib);
    virtual ~XWindow();
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    // Platform file drag-and-drop: kDragAction 0 enter, 1 inside, 2 leave; whether a control
    // accepts the drag. Drop hands the drop to that control. Windows calls them for files
    // dropped after EnableDropFile; X11 takes no file drops and never calls them.
    virtual bool Drag(int x, int y, int kDragAction);
    virtual void Drop(HDROP hDrop, int x, int y);
    // The native window exists: build the controls here.
    virtual void OnCreate();
    virtual void OnShow();
    virtual void OnCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam);
    virtual void OnMessage(unsigned long dwId, intptr_t wParam, intptr_t lParam);
    // A key that no control took.
    virtual bool OnKeyDown(long key, long modKeys);
    // A press that no control took; true asks for the following moves and the release.
    virtual bool OnMouseDown(long x, long y, long button, long keys);
    virtual void OnMouseMove(long x, long y, long keys);
    virtual void OnMouseUp(long x, long y, long button);
    virtual void OnControlMouseDown(long command);
    virtual void OnControlMouseUp(long command);
    virtual void OnClose();
    // The display is gone (XApp::OnDisplayLost): the window may finish its own work but must
    // not draw or use its native window.
    virtual void OnDisplayLost() {}
    // What a screen reader learns of the window (XAccessible): a frame named by its title.
    virtual XAccessible::Role AccessibleRole() const { return XAccessible::kRoleFrame; }
    virtual std::string AccessibleName() const { return m_title; }
    virtual std::string AccessibleDescription() const { return std::string(); }
    // Made on first use.
    XAccessible* GetAccessible();

    void SetTitle(const char* text);
    const char* GetTitle() const { return m_title; }
    void SetSize(long cx, long cy);
    void SetPosition(long xLeft, long yTop);
    void GetPosition(long& xLeft, long& yTop);
    // A negative value stands for 100 (minimum) or 8000 (maximum).
    void SetMinSize(int cx, int cy);
    void SetMaxSize(int cx, int cy);
    // On Windows the program's icon resource of that number, false when it has none; on X11
    // the picture "<program>-icon.png" among the pictures whatever the number, and true
    // without one (the desktop's icon stays).
    bool SetIcon(int icon);
    // Records the saved position that Create applies and Close updates.
    void AutoPosition(XPos* xpos);
    void SaveWindowPosition();

    // (0, 0, m_cx - 1, m_cy - 1).
    XRect GetWindowRect() const;
    // The content bounds on the screen, right and bottom inclusive.
    XRect GetScreenRect();
    long GetAttrib() const { return m_attrib; }

    HWINDOW GetHandle() const { return m_hWindow; }
    HWINDOW GetParentHandle() const { return m_hParent; }
    XWindow* GetParentWindow() const { return GetWindowFromHandle(m_hParent); }
    // The window of a native window, or null.
    static XWindow* GetWindowFromHandle(HWINDOW hWindow);

    bool Create();
    // Creates the native window on first use, shows it with the keyboard focus, draws it and
    // calls OnShow.
    void Show();
    // Shows the window over hParent and runs the events until Close; Close's value.
    bool ShowModal(HWINDOW hParent);
    void Hide();
    // Saves the position, calls OnClose, ends a modal run with bReturn and hides the window.
    // The close box (and the window's accessible action) goes through NativeCloseBox instead.
    void Close(bool bReturn);
    void Select() {}
    bool IsModal() const { return m_bModal; }
    // Between Show and Hide (or the close box).
    bool IsShown() const { return m_bShown; }

    void AddControl(XControl* pControl);
    XControl* GetFirstControl() const { return m_pChild; }
    XClass* NewClass(const char* name);
    XClass* GetClass(const char* name);
    // Applies the application's class of that name, then the window's.
    void InitControl(XControl* pControl, const char* name);
    // The focus as a press gives it: the ring is not shown until the keyboard moves the focus.
    void SetFocus(XControl* pControl);
    // The focus as the keyboard gives it: the control shows its focus ring.
    void FocusControl(XControl* pControl);
    bool IsFocusVisible() const { return m_bFocusVisible && m_pControlFocus; }
    // Moves the keyboard focus to the next (or previous) control that can take it, in the
    // order of the controls' tree, wrapping; false when no control can take it.
    bool MoveFocus(bool bBackward);
    // Alt is held: the controls underline their mnemonic letters.
    void ShowMnemonics(bool bShow);
    bool MnemonicsShown() const { return m_bMnemonics; }
    void SetOver(XControl* pControl) { m_pControlOver = pControl; }
    void SetDefault(XControl* pControl) { m_pControlDefault = pControl; }
    void SetCancel(XControl* pControl) { m_pControlCancel = pControl; }
    XControl* GetDefault() const { return m_pControlDefault; }
    XControl* GetFocus() const { return m_pControlFocus; }
    XControl* GetMouseControl() const { return m_pControlMouse; }
    XControl* GetOverControl() const { return m_pControlOver; }
    // A control that is being destroyed: the window stops pointing at it.
    void ForgetControl(XControl* pControl);

    // Draws the control with its children now.
    void Redraw(XControl* pControl);
    // Has the platform repaint the whole window.
    void Redraw();
    // Draws the whole window; hDraw null draws into the window's own image.
    void Draw(HDRAW hDraw);
    void Synchronize();
    // Follows a change of the content bounds: moves the controls by the size difference.
    void ResizeControls();

    void GroupShow(long groupId);
    void GroupHide(long groupId);
    void GroupEnable(long groupId);
    void GroupDisable(long groupId);

    // A control's command, handed to OnCommand.
    void ControlCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam);
    // An application command ('quit' ends the program).
    void Command(intptr_t wParam, intptr_t lParam);

    // Input entry points, in window content coordinates. Buttons: 1 primary, 2 secondary,
    // 3 middle (X11 only); keys: the kMod bits. Keys go to an Alt+letter mnemonic first, then
    // to the focus control; Tab and Shift+Tab that it does not take move the focus, and what is
    // left goes to OnKeyDown.
    bool MouseDown(long x, long y, long button, long keys);
    void MouseMove(long x, long y, long keys);
    void MouseUp(long x, long y, long button);
    void KeyDown(long key, long modKeys);

    // Opens a web address in the user's browser: xdg-open started without a shell on X11,
    // the shell's "open" on Windows.
    void OpenUrl(const char* url);
    // 0 arrow, 1 busy, 2 text, 3 cross, 4 plus; other values change nothing.
    void SetCursor(long kCursor);
    // Asks the platform for file drops; nothing where it offers none.
    void EnableDropFile();
    XDrawLib* GetDrawLib() { return &m_drawlib; }
    long ToolBarSize() const { return m_yOffsetToolbar; }
    // Platform menu bar, toolbar and window menu: null, null and nothing where the platform
    // offers none.
    StdMenu* CreateMenuBar();
    StdToolBar* CreateToolBar(int cx, int cy);
    void AddMacMenuItem(const char* label, unsigned long dwCmd, bool bSeparator);

    // A drag between controls of this window: started by a control, moved and dropped by the
    // mouse handling.
    void XDragStart(XControl* pControl, int x, int y, XRect rc, const char* label, intptr_t wParam,
                    intptr_t lParam);
    void XDrag(int x, int y);
    void XDrop(int x, int y);
    bool IsDragging() const { return m_drag.label != nullptr; }

  private:
    friend class XWindowNative;

    // The reaction to a delivered window message: the toolkit's redraw or OnMessage.
    void HandleMessage(unsigned long dwId, intptr_t wParam, intptr_t lParam);
    bool HoldsControl(const XControl* pControl) const;
    // Presses the control whose mnemonic is the typed character; false when none has it.
    bool PressMnemonic(long key);
    void EndDrag();
    // Places the content area in the middle of the parent window, or of the main screen.
    void Centre();

    // Platform halves.
    // Creates the native window at m_xLeft, m_yTop with a content area of m_cx by m_cy, the
    // attributes, title, size limits and parent applied; false when the platform refuses.
    bool NativeCreate();
    // Shows the created window in front with the keyboard focus and has it drawn.
    void NativeShow();
    // What the close box does, for the window manager's close and the accessible action: on X11
    // it closes with true and then destroys the native window (a later Show makes a new one),
    // and is ignored without attribute kCloseBox or while another window is modal; on Windows,
    // where a framed window always has one, it closes with false and keeps the native window,
    // and is ignored while a modal window has disabled it.
    void NativeCloseBox();
    // The content bounds on the screen; false when the platform cannot say.
    bool NativeScreenRect(XRect& rc);
    // The main screen's area in screen coordinates, right and bottom inclusive.
    XRect NativeMainScreen();
    // Tells the platform about m_hParent once the native window exists.
    void NativeParent();
    // Marks the native window as modal or not (and its parent as blocked or not).
    void NativeModalState(bool bModal);
    // Runs the events, with input for other windows kept from them, until m_bModal is cleared.
    void NativeRunModal();
    void NativeTitle();
    void NativeSize();
    void NativeMove();
    void NativeSizeLimits();
    void NativeDestroy();
    // Takes the shown window off the screen and hands the parent back what the window took:
    // on Windows the parent is enabled before this window goes, so that it becomes the active
    // window; on X11 the parent toolkit window gets the keyboard focus afterwards, since
    // without a window manager nobody else gives it back.
    void NativeHide();
    // Shows cursor kind 0 to 4 over the window.
    void NativeCursor(long kCursor);
    // Has the platform repaint the whole window (through the events, not at once).
    void NativeRedraw();
    // Shows the drag frame at m_drag.rc (bShow) or removes it.
    void DragFrame(bool bShow);
    // Puts back what the shown drag frame at m_drag.rcMem covered.
    void NativeHideDragFrame();
    // Draws the drag frame at m_drag.rc over the window on the screen; false when it could not.
    bool NativeShowDragFrame();
    void NativeOpenUrl(const char* url);
    // Draws the drag frame's label, a white box with the text, into an opened drawing library.
    void DrawDragLabel(XDrawLib& lib);

    XClass* m_pFirstClass;
    XControl* m_pChild;
    XDrawLib m_drawlib;
    bool m_bModalReturn;
    HWINDOW m_hWindow;
    HWINDOW m_hParent;
    XPos* m_xpos;
    long m_cx;
    long m_cy;
    long m_xLeft;
    long m_yTop;
    int m_yOffsetToolbar;
    int m_idx;
    int m_idy;
    long m_attrib;
    XControl* m_pControlDefault;
    XControl* m_pControlCancel;
    XControl* m_pControlMouse;
    XControl* m_pControlOver;
    XControl* m_pControlFocus;
    XControl* m_pControlDrag;
    int m_minCx;
    int m_minCy;
    int m_maxCx;
    int m_maxCy;
    char m_title[64];
    bool m_bModal;
    bool m_bReturn;
    bool m_bWindowWantMouse;
    bool m_bFocusVisible;
    bool m_bMnemonics;
    bool m_bShown;
    t_drag m_drag;
    std::unique_ptr<XAccessible> m_pAccessible;
};
