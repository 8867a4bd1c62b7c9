/*
 * Presents a window, or one of its controls, to the platform's accessibility layer: with no
 * control it stands for the window, and each query forwards to whichever it stands for. The tree
 * follows each control's child and sibling links, and top-level controls hang from the window.
 * Changed and DoAction post kMsgAccessible to the control's window, and Deliver acts on what such
 * a message carries. Refresh compares the current name, value and states with the copy taken when
 * the native object was made and reports only the differences. No native object exists until one
 * is asked for, the control is focused, or the window is shown.
 */
#include "XAccessible.h"

#include <atomic>
#include <mutex>

#include "XControl.h"
#include "XMessenger.h"
#include "XMnemonic.h"
#include "XWindow.h"

namespace
{
// Set once by Start; while it is false, Changed posts nothing.
std::atomic<bool> s_bListening(false);
} // namespace

XAccessible::XAccessible(XWindow* pWindow)
    : m_pWindow(pWindow), m_pControl(nullptr), m_native(nullptr), m_value(0), m_states(0)
{
}

XAccessible::XAccessible(XControl* pControl)
    : m_pWindow(pControl->GetWindow()), m_pControl(pControl), m_native(nullptr), m_value(0),
      m_states(0)
{
}

XAccessible::~XAccessible()
{
    if (m_native)
        NativeRelease();
}

// ---- what the reader is told

XAccessible::Role XAccessible::GetRole() const
{
    return m_pControl ? m_pControl->AccessibleRole() : m_pWindow->AccessibleRole();
}

std::string XAccessible::GetName() const
{
    return m_pControl ? m_pControl->AccessibleName() : m_pWindow->AccessibleName();
}

std::string XAccessible::GetDescription() const
{
    return m_pControl ? std::string() : m_pWindow->AccessibleDescription();
}

unsigned XAccessible::GetStates() const
{
    const bool bWindowShown = m_pWindow && m_pWindow->IsShown();
    // A window is always reported enabled; kShowing depends on whether it is shown.
    if (!m_pControl)
        return kEnabled | (bWindowShown ? kVisible | kShowing : 0) |
               (m_pWindow->IsModal() ? kModal : 0);
    unsigned states = 0;
    if (m_pControl->IsVisible())
        states |= kVisible | (bWindowShown ? kShowing : 0);
    if (m_pControl->IsEnabled())
        states |= kEnabled;
    if (m_pControl->IsTabStop())
        states |= kFocusable;
    if (m_pWindow && m_pWindow->GetFocus() == m_pControl)
        states |= kFocused;
    if (m_pWindow && m_pWindow->GetDefault() == m_pControl)
        states |= kDefault;
    // Every control with the text role is reported read-only.
    if (GetRole() == kRoleText)
        states |= kReadOnly;
    return states;
}

bool XAccessible::GetValue(int& percent) const
{
    return m_pControl && m_pControl->AccessibleValue(percent);
}

std::string XAccessible::GetText() const
{
    return m_pControl ? m_pControl->AccessibleText() : std::string();
}

std::string XAccessible::GetUrl() const
{
    return m_pControl ? m_pControl->AccessibleUrl() : std::string();
}

std::string XAccessible::GetMnemonic() const
{
    if (!m_pControl || !HasAction())
        return std::string();
    // The label is read and parsed under the control's state lock.
    std::lock_guard<std::recursive_mutex> lock(m_pControl->GetStateLock());
    const XMnemonic mnemonic(m_pControl->GetLabel());
    return mnemonic.Text().substr(mnemonic.Start(), mnemonic.Length());
}

bool XAccessible::HasAction() const
{
    // A window's only action is closing, offered only when it has a close box.
    if (!m_pControl)
        return (m_pWindow->GetAttrib() & XWindow::kCloseBox) != 0;
    return m_pControl->HasAccessibleAction();
}

bool XAccessible::DoAction()
{
    if (!m_pControl)
    {
        if (!HasAction() || !m_pWindow->IsShown())
            return false;
        // True means the close was posted, not that the window has closed.
        XMessenger::PostWindowMsg(m_pWindow->GetHandle(), kMsgAccessible, kClose, 0);
        return true;
    }
    const unsigned need = kVisible | kEnabled;
    // Deliver checks visible and enabled again on receipt, since either can change before the
    // message arrives.
    if (!HasAction() || (GetStates() & need) != need)
        return false;
    XMessenger::PostWindowMsg(m_pControl->GetWindowHandle(), kMsgAccessible, kAction,
                              reinterpret_cast<intptr_t>(m_pControl));
    return true;
}

bool XAccessible::Focus()
{
    if (!m_pControl || !m_pWindow || !m_pControl->CanTakeFocus())
        return false;
    m_pWindow->FocusControl(m_pControl);
    return true;
}

XRect XAccessible::GetScreenRect() const
{
    return m_pControl ? m_pControl->GetScreenRect() : m_pWindow->GetScreenRect();
}

// ---- tree

XAccessible* XAccessible::GetParent() const
{
    if (!m_pControl)
        return nullptr;
    if (XControl* pParent = m_pControl->GetParent())
        return pParent->GetAccessible();
    return m_pWindow ? m_pWindow->GetAccessible() : nullptr;
}

int XAccessible::GetChildCount() const
{
    int n = 0;
    for (XControl* p = m_pControl ? m_pControl->GetChild() : m_pWindow->GetFirstControl(); p;
         p = p->GetNext())
        n++;
    return n;
}

XAccessible* XAccessible::GetChild(int i) const
{
    XControl* p = m_pControl ? m_pControl->GetChild() : m_pWindow->GetFirstControl();
    // With children A and B and i of 2, p runs off the end and the result is null; a negative i
    // skips the loop and also gives null.
    for (; p && i > 0; p = p->GetNext())
        i--;
    return p && i == 0 ? p->GetAccessible() : nullptr;
}

int XAccessible::GetIndexInParent() const
{
    if (!m_pControl)
        return -1;
    XControl* pParent = m_pControl->GetParent();
    // A top-level control's siblings start at the window's first control.
    XControl* p = pParent     ? pParent->GetChild()
                  : m_pWindow ? m_pWindow->GetFirstControl()
                              : nullptr;
    for (int i = 0; p; p = p->GetNext(), i++)
        if (p == m_pControl)
            return i;
    return -1;
}

// ---- changes

HACCESSIBLE XAccessible::GetNative()
{
    if (m_native)
        return m_native;
    // The name, value and states taken here are the baseline that Refresh compares against.
    m_native = NativeCreate();
    m_name = GetName();
    GetValue(m_value);
    m_states = GetStates();
    return m_native;
}

void XAccessible::Start()
{
    if (!s_bListening && NativeStart())
        s_bListening = true;
}

bool XAccessible::IsListening()
{
    return s_bListening;
}

void XAccessible::Changed(const XControl* pControl)
{
    if (!pControl || !s_bListening)
        return;
    XMessenger::PostWindowMsg(pControl->GetWindowHandle(), kMsgAccessible, kChanged,
                              reinterpret_cast<intptr_t>(pControl));
}

void XAccessible::Deliver(XControl* pControl, intptr_t what)
{
    if (what == kChanged)
        pControl->GetAccessible()->Refresh();
    else if (what == kAction && pControl->HasAccessibleAction() && pControl->IsVisible() &&
             pControl->IsEnabled())
        pControl->Trigger();
}

void XAccessible::Refresh()
{
    const unsigned states = GetStates();
    // Controls without a native object are skipped unless focused, but their children are still
    // visited below.
    if (m_native || (states & kFocused))
    {
        if (!m_native)
        {
            GetNative();
            // A control met through its focus is introduced by it.
            m_states &= ~kFocused;
        }
        const std::string name = GetName();
        if (name != m_name)
        {
            m_name = name;
            NativeNameChanged();
        }
        int value = 0;
        if (GetValue(value) && value != m_value)
        {
            m_value = value;
            NativeValueChanged();
        }
        // The XOR leaves the bits that differ, and each bit from 1 up to kModal is reported on its
        // own.
        const unsigned changed = states ^ m_states;
        m_states = states;
        for (unsigned bit = 1; bit <= kModal; bit <<= 1)
            if (changed & bit)
                NativeStateChanged(bit, (states & bit) != 0);
    }
    for (int i = 0, n = GetChildCount(); i < n; i++)
        GetChild(i)->Refresh();
}

void XAccessible::WindowShown(bool bShown)
{
    // Controls are ignored, and hiding a window that never got a native object reports nothing.
    if (m_pControl || (!bShown && !m_native))
        return;
    GetNative();
    // States are taken again so that a later Refresh reports only changes made after this.
    m_states = GetStates();
    NativeWindowShown(bShown);
    if (!bShown)
        return;
    if (XControl* pFocus = m_pWindow->GetFocus())
    {
        XAccessible* pAccessible = pFocus->GetAccessible();
        pAccessible->GetNative();
        // Clearing kFocused in the copy makes Refresh see focus as new and report it for the
        // focused control.
        pAccessible->m_states &= ~kFocused;
        pAccessible->Refresh();
    }
}
