// The Win32 half of XAccessible: an IAccessible (Active Accessibility) per window and control,
// answering from the toolkit's model; the window's answers WM_GETOBJECT (XWindowNative), and
// changes go out through NotifyWinEvent with the control's negative number as child id, which
// the window's object resolves (get_accChild), as browsers do.
#include "XAccessible.h"

#include <windows.h>

#include <oleacc.h>

#include <map>
#include <string>

#include "QorWide.h"
#include "XControl.h"
#include "XWindow.h"

// The interfaces' identities come from the headers (__uuidof): the IID_ data that oleacc.dll
// exports would need an import declaration that the headers do not give it.
namespace
{
// Pre-incremented by each new object, so ids start at 1 and are never reused. An id is sent
// negated as an event's child id, so it never collides with CHILDID_SELF (0) or with the positive
// child positions that Find also accepts.
LONG s_lastId = 0;
// Every platform object by its number, for the child ids of events.
std::map<LONG, XAccessible*> s_byId;

// Empty text answers S_FALSE with a null string rather than an empty BSTR. A failed SysAllocString
// yields E_OUTOFMEMORY, with *pOut still null.
HRESULT Give(BSTR* pOut, const std::string& text)
{
    *pOut = nullptr;
    if (text.empty())
        return S_FALSE;
    *pOut = SysAllocString(QorWiden(text.c_str()).c_str());
    return *pOut ? S_OK : E_OUTOFMEMORY;
}

// Callers run VariantInit on the VARIANT first; this only sets the type and the 32-bit value.
HRESULT Give(VARIANT* pOut, LONG value)
{
    pOut->vt = VT_I4;
    pOut->lVal = value;
    return S_OK;
}

// The window's object answers for its client area (events go out on OBJID_CLIENT, and its parent
// is the system's OBJID_WINDOW object), so a frame maps to the client role. Any role not listed
// becomes a pane.
LONG RoleOf(XAccessible::Role role)
{
    switch (role)
    {
    case XAccessible::kRoleFrame:
        return ROLE_SYSTEM_CLIENT;
    case XAccessible::kRoleAlert:
        return ROLE_SYSTEM_ALERT;
    case XAccessible::kRoleLabel:
        return ROLE_SYSTEM_STATICTEXT;
    case XAccessible::kRoleText:
        return ROLE_SYSTEM_TEXT;
    case XAccessible::kRoleButton:
        return ROLE_SYSTEM_PUSHBUTTON;
    case XAccessible::kRoleLink:
        return ROLE_SYSTEM_LINK;
    case XAccessible::kRoleProgress:
        return ROLE_SYSTEM_PROGRESSBAR;
    default:
        return ROLE_SYSTEM_PANE;
    }
}

// Visible and enabled are positive bits in the model but negative states here: they are reported
// only by their absence. For example, kVisible|kEnabled|kFocusable gives just
// STATE_SYSTEM_FOCUSABLE. A link is always marked linked.
LONG StateOf(const XAccessible& model)
{
    const unsigned states = model.GetStates();
    LONG state = 0;
    if (!(states & XAccessible::kVisible))
        state |= STATE_SYSTEM_INVISIBLE;
    if (!(states & XAccessible::kEnabled))
        state |= STATE_SYSTEM_UNAVAILABLE;
    if (states & XAccessible::kFocusable)
        state |= STATE_SYSTEM_FOCUSABLE;
    if (states & XAccessible::kFocused)
        state |= STATE_SYSTEM_FOCUSED;
    if (states & XAccessible::kDefault)
        state |= STATE_SYSTEM_DEFAULT;
    if (states & XAccessible::kReadOnly)
        state |= STATE_SYSTEM_READONLY;
    if (model.GetRole() == XAccessible::kRoleLink)
        state |= STATE_SYSTEM_LINKED;
    return state;
}

// The IAccessible of one window or control; the model is null once that has gone.
class AccessibleObject final : public IAccessible
{
  public:
    // The starting reference belongs to the XAccessible that keeps this object as m_native. The
    // model is registered under the new id so that events' negative child ids can be resolved.
    explicit AccessibleObject(XAccessible* pModel) : m_refs(1), m_pModel(pModel), m_id(++s_lastId)
    {
        s_byId[m_id] = pModel;
    }
    AccessibleObject(const AccessibleObject&) = delete;
    AccessibleObject& operator=(const AccessibleObject&) = delete;

    LONG Id() const { return m_id; }
    // After this, events and Find no longer reach the object, and every question fails. Readers
    // may still hold references, so the object itself lives on until the last Release.
    void Disconnect()
    {
        s_byId.erase(m_id);
        m_pModel = nullptr;
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // All three interfaces share one pointer, since IAccessible derives from IDispatch, which
        // derives from IUnknown.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
            riid == __uuidof(IAccessible))
        {
            *ppv = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)InterlockedIncrement(&m_refs); }
    // The destructor is private, so deletion happens only here, when the count reaches zero.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG refs = InterlockedDecrement(&m_refs);
        if (refs == 0)
            delete this;
        return (ULONG)refs;
    }

    // IDispatch: the readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pCount) override
    {
        *pCount = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** ppParent) override
    {
        *ppParent = nullptr;
        if (!m_pModel)
            return E_FAIL;
        // A control hands back its parent model's object. A window has no parent model, so the
        // system's standard window object stands in as its parent.
        if (XAccessible* pParent = m_pModel->GetParent())
            return pParent->GetNative()->QueryInterface(__uuidof(IDispatch),
                                                        reinterpret_cast<void**>(ppParent));
        // A window's parent is its frame, as the system gives it.
        return AccessibleObjectFromWindow(m_pModel->GetWindow()->GetHandle(), (DWORD)OBJID_WINDOW,
                                          __uuidof(IDispatch), reinterpret_cast<void**>(ppParent));
    }
    // A disconnected object reports zero children together with E_FAIL.
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* pCount) override
    {
        *pCount = m_pModel ? m_pModel->GetChildCount() : 0;
        return m_pModel ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** ppChild) override
    {
        *ppChild = nullptr;
        // Naming itself gives S_FALSE, since the object is not its own child; an unknown child
        // gives E_INVALIDARG. For example, a position of 2 resolves to GetChild(1).
        XAccessible* pChild = Find(child);
        if (!pChild || pChild == m_pModel)
            return pChild ? S_FALSE : E_INVALIDARG;
        return pChild->GetNative()->QueryInterface(__uuidof(IDispatch),
                                                   reinterpret_cast<void**>(ppChild));
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* pName) override
    {
        XAccessible* p = Self(child);
        *pName = nullptr;
        return p ? Give(pName, p->GetName()) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* pValue) override
    {
        XAccessible* p = Self(child);
        *pValue = nullptr;
        if (!p)
            return E_INVALIDARG;
        // A percentage takes precedence: 42 reads "42%". After that, a link gives its URL and
        // anything else its text. An empty result comes back as S_FALSE through Give.
        int percent = 0;
        if (p->GetValue(percent))
            return Give(pValue, std::to_string(percent) + "%");
        // A link's value is its address, a text's its content.
        if (p->GetRole() == XAccessible::kRoleLink)
            return Give(pValue, p->GetUrl());
        return Give(pValue, p->GetText());
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* pText) override
    {
        XAccessible* p = Self(child);
        *pText = nullptr;
        return p ? Give(pText, p->GetDescription()) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* pRole) override
    {
        XAccessible* p = Self(child);
        VariantInit(pRole);
        return p ? Give(pRole, RoleOf(p->GetRole())) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* pState) override
    {
        XAccessible* p = Self(child);
        VariantInit(pState);
        return p ? Give(pState, StateOf(*p)) : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* pHelp) override
    {
        *pHelp = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* pFile, VARIANT, LONG* pTopic) override
    {
        *pFile = nullptr;
        *pTopic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* pKeys) override
    {
        XAccessible* p = Self(child);
        *pKeys = nullptr;
        if (!p)
            return E_INVALIDARG;
        // A mnemonic of "S" reads "Alt+S". An empty mnemonic passes through unchanged, so the
        // answer is S_FALSE.
        const std::string key = p->GetMnemonic();
        return Give(pKeys, key.empty() ? key : "Alt+" + key);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* pFocus) override
    {
        VariantInit(pFocus);
        if (!m_pModel)
            return E_FAIL;
        // Whichever object is asked, the answer is the window's focus control, returned as its own
        // object. With no focus, the result is S_FALSE and VT_EMPTY.
        XControl* pControl = m_pModel->GetWindow() ? m_pModel->GetWindow()->GetFocus() : nullptr;
        if (!pControl)
            return S_FALSE;
        pFocus->vt = VT_DISPATCH;
        return pControl->GetAccessible()->GetNative()->QueryInterface(
            __uuidof(IDispatch), reinterpret_cast<void**>(&pFocus->pdispVal));
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* pSelection) override
    {
        VariantInit(pSelection);
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* pAction) override
    {
        XAccessible* p = Self(child);
        *pAction = nullptr;
        if (!p)
            return E_INVALIDARG;
        if (!p->HasAction())
            return S_FALSE;
        // A model without a control is the window, whose action is closing. Links jump, and every
        // other control presses.
        if (!p->GetControl())
            return Give(pAction, "Close");
        return Give(pAction, p->GetRole() == XAccessible::kRoleLink ? "Jump" : "Press");
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        XAccessible* p = Self(child);
        if (!p)
            return E_INVALIDARG;
        // Only SELFLAG_TAKEFOCUS is acted on. Any other flag, or a focus the model refuses,
        // returns S_FALSE.
        return (flags & SELFLAG_TAKEFOCUS) && p->Focus() ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight,
                                          VARIANT child) override
    {
        XAccessible* p = Self(child);
        if (!p)
            return E_INVALIDARG;
        // The size comes from the rectangle's Width and Height, and the position from its left and
        // top in screen coordinates.
        const XRect rc = p->GetScreenRect();
        *pLeft = rc.left;
        *pTop = rc.top;
        *pWidth = rc.Width();
        *pHeight = rc.Height();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG, VARIANT, VARIANT* pEnd) override
    {
        VariantInit(pEnd);
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG, LONG, VARIANT* pChild) override
    {
        VariantInit(pChild);
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        XAccessible* p = Self(child);
        if (!p)
            return E_INVALIDARG;
        // Any action the model refuses is reported as a missing member.
        return p->DoAction() ? S_OK : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  private:
    ~AccessibleObject() = default;

    // CHILDID_SELF, a child's position counted from 1, or an event's negative number.
    XAccessible* Find(const VARIANT& child) const
    {
        // Only VT_I4 ids are understood. A negative id is looked up in the global map, so any
        // object resolves any control's number, not only its own descendants'. For example, -7
        // yields s_byId[7].
        if (!m_pModel || child.vt != VT_I4)
            return nullptr;
        if (child.lVal == CHILDID_SELF)
            return m_pModel;
        if (child.lVal > 0)
            return m_pModel->GetChild((int)child.lVal - 1);
        auto it = s_byId.find(-child.lVal);
        return it != s_byId.end() ? it->second : nullptr;
    }
    // Questions about the object itself; its children answer through their own objects.
    XAccessible* Self(const VARIANT& child) const
    {
        // Anything other than CHILDID_SELF resolves to another model and is rejected. Get_accName
        // with child 1 therefore gives E_INVALIDARG, and readers must ask that child's own object.
        XAccessible* p = Find(child);
        return p == m_pModel ? p : nullptr;
    }

    LONG m_refs;
    XAccessible* m_pModel;
    LONG m_id;
};

// The handle is the very pointer that NativeCreate returned.
AccessibleObject* Object(HACCESSIBLE native)
{
    return static_cast<AccessibleObject*>(native);
}
} // namespace

// Starting needs nothing on this platform, so it always succeeds.
bool XAccessible::NativeStart()
{
    // Events cost nothing while nobody listens, and a reader asks through WM_GETOBJECT.
    return true;
}

HACCESSIBLE XAccessible::NativeCreate()
{
    // The model holds the starting reference until NativeRelease.
    return new AccessibleObject(this);
}

void XAccessible::NativeRelease()
{
    NativeWindowShown(false);
    // Disconnecting before dropping the model's reference matters: readers' remaining references
    // would otherwise reach a model that is being destroyed.
    Object(m_native)->Disconnect();
    m_native->Release();
    m_native = nullptr;
}

namespace
{
void Notify(XAccessible* pModel, HACCESSIBLE native, DWORD event)
{
    // Nothing is sent before the window has a native handle.
    HWND hWindow = pModel->GetWindow() ? pModel->GetWindow()->GetHandle() : nullptr;
    if (!hWindow)
        return;
    // A control is named by its negated id, which the window's get_accChild maps back through
    // s_byId. An object with id 7 is sent as -7. The window itself is CHILDID_SELF.
    const LONG child = pModel->GetControl() ? -Object(native)->Id() : CHILDID_SELF;
    NotifyWinEvent(event, hWindow, OBJID_CLIENT, child);
}
} // namespace

void XAccessible::NativeNameChanged()
{
    Notify(this, m_native, EVENT_OBJECT_NAMECHANGE);
}

void XAccessible::NativeValueChanged()
{
    Notify(this, m_native, EVENT_OBJECT_VALUECHANGE);
}

void XAccessible::NativeStateChanged(unsigned state, bool bOn)
{
    // A focus event goes out only when focus is gained. Showing maps to show or hide, and any
    // other change, including a lost focus, is a plain state change.
    if (state == kFocused && bOn)
        Notify(this, m_native, EVENT_OBJECT_FOCUS);
    else if (state == kShowing)
        Notify(this, m_native, bOn ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE);
    else
        Notify(this, m_native, EVENT_OBJECT_STATECHANGE);
}

void XAccessible::NativeWindowShown(bool bShown)
{
    // Only a window model (no control) that is being shown goes further. An alert role then raises
    // EVENT_SYSTEM_ALERT so that a screen reader announces it.
    if (m_pControl || !bShown)
        return;
    if (GetRole() == kRoleAlert)
        Notify(this, m_native, EVENT_SYSTEM_ALERT);
}
