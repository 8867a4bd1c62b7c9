#pragma once
#include <cstdint>
#include <string>

#include "XGuiTypes.h"
#include "XRect.h"

class XControl;
class XWindow;

// What assistive technology (a screen reader) learns of a window or a control, answered from
// the toolkit's own state, and the platform object that carries it to the platform's
// accessibility layer: AT-SPI2 through ATK on X11, Active Accessibility on Windows. Its window
// or control makes it on first use and owns it. Window's thread only, unless said otherwise.
class XAccessible
{
  public:
    enum Role
    {
        kRoleFrame,
        kRoleAlert,
        kRolePanel,
        kRoleLabel,
        kRoleText,
        kRoleButton,
        kRoleLink,
        kRoleProgress
    };
    // State bits.
    enum
    {
        kVisible = 1, // its own flag and its parents'
        kShowing = 2, // visible in a window on the screen
        kEnabled = 4,
        kFocusable = 8, // a tab stop
        kFocused = 16,  // the window's focus control
        kDefault = 32,  // the window's default button (Return)
        kReadOnly = 64,
        kModal = 128
    };
    // The toolkit's window message that carries a change or an action to the window's thread:
    // wParam kChanged or kAction with lParam the control, or kClose for the window's own action.
    enum
    {
        kMsgAccessible = 4094,
        kChanged = 1,
        kAction = 2,
        kClose = 3
    };

    explicit XAccessible(XWindow* pWindow);
    explicit XAccessible(XControl* pControl);
    // The platform object outlives it when the platform holds it, but answers nothing more.
    ~XAccessible();
    XAccessible(const XAccessible&) = delete;
    XAccessible& operator=(const XAccessible&) = delete;

    Role GetRole() const;
    std::string GetName() const;
    std::string GetDescription() const;
    unsigned GetStates() const;
    // A progress value, 0 to 100; false for a control without one.
    bool GetValue(int& percent) const;
    // The content of a text control; empty for others.
    std::string GetText() const;
    // The address a link opens; empty for others.
    std::string GetUrl() const;
    // The mnemonic letter of the label ("a" for "&Accept"); empty without one.
    std::string GetMnemonic() const;
    // Whether it has a default action: a control's does what a click does, a window's (when it
    // has a close box) what its close box does.
    bool HasAction() const;
    // Has the window's thread do the action when it next takes its messages, so that a box that
    // it opens does not run inside the platform's call; false when there is no action or it
    // cannot be taken now (a hidden or disabled control, a hidden window).
    bool DoAction();
    // Gives the control the keyboard focus, as Tab does; false when it cannot take it.
    bool Focus();
    // The content bounds on the screen, right and bottom inclusive.
    XRect GetScreenRect() const;

    // The tree: a window's parent is the application (null here), a window's children are its
    // top controls, a control's its child controls.
    XAccessible* GetParent() const;
    int GetChildCount() const;
    // Null outside 0 .. count - 1.
    XAccessible* GetChild(int i) const;
    int GetIndexInParent() const;
    XWindow* GetWindow() const { return m_pWindow; }
    XControl* GetControl() const { return m_pControl; }

    // The platform object, made on first use (it then remembers what it has told).
    HACCESSIBLE GetNative();

    // Starts the platform's layer when a reader may be listening (on X11: when an accessibility
    // bus can be reached), quietly and at once otherwise. XApp::Init calls it on the event
    // loop's thread before the first window.
    static void Start();
    // Whether the layer runs, so that changes are worth telling. Any thread.
    static bool IsListening();
    // The control's name, value or states may have changed: the window's thread reads them
    // again and tells what changed (Refresh). Any thread.
    static void Changed(const XControl* pControl);
    // The posted change or action (kMsgAccessible) for one of the window's controls.
    static void Deliver(XControl* pControl, intptr_t what);

    // Tells what changed since the last time, for it and its children; a control that nobody
    // has asked about yet stays untold unless it took the focus.
    void Refresh();
    // A window was shown or hidden: the application's list of windows changes, and a shown
    // window tells its focus control.
    void WindowShown(bool bShown);

  private:
    // Platform halves: the platform object and the events it sends.
    HACCESSIBLE NativeCreate();
    void NativeRelease();
    void NativeNameChanged();
    void NativeValueChanged();
    void NativeStateChanged(unsigned state, bool bOn);
    void NativeWindowShown(bool bShown);
    // Starts the layer; false when no reader can be listening.
    static bool NativeStart();

    XWindow* m_pWindow;
    XControl* m_pControl;
    HACCESSIBLE m_native;
    // What was last told.
    std::string m_name;
    int m_value;
    unsigned m_states;
};
