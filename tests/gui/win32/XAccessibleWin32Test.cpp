// Active Accessibility over a window of the toolkit, as a reader sees it: the object that
// AccessibleObjectFromWindow gives, its children, their roles, names, values, states and
// default actions, and the events that tell changes.
#include <windows.h>

#include <oleacc.h>

#include <string>
#include <vector>

#include "GuiTest.h"
#include "support/win32/AccessibleText.h"
#include "XAccessible.h"
#include "XAlert.h"
#include "XButton.h"
#include "XLabel.h"
#include "XNetLink.h"
#include "XPane.h"
#include "XProgress.h"
#include "XText.h"

using namespace guitest;

namespace
{
using accessibletest::Self;
using accessibletest::Take;
using accessibletest::Text;

// Name, Value, Action and Shortcut each read one string property of the object itself through
// accessibletest::Text with the matching IAccessible getter, so the tests can compare the results
// with string literals.
std::string Name(IAccessible* p)
{
    return Text(&IAccessible::get_accName, p);
}

std::string Value(IAccessible* p)
{
    return Text(&IAccessible::get_accValue, p);
}

std::string Action(IAccessible* p)
{
    return Text(&IAccessible::get_accDefaultAction, p);
}

std::string Shortcut(IAccessible* p)
{
    return Text(&IAccessible::get_accKeyboardShortcut, p);
}

// VariantInit leaves the variant VT_EMPTY, so a failed call or a role given as a string rather
// than a number yields -1, which matches no ROLE_SYSTEM constant.
long Role(IAccessible* p)
{
    VARIANT v;
    VariantInit(&v);
    p->get_accRole(Self(), &v);
    return v.vt == VT_I4 ? v.lVal : -1;
}

// The same rule as Role: -1 unless the state comes back as a VT_I4 set of bits.
long State(IAccessible* p)
{
    VARIANT v;
    VariantInit(&v);
    p->get_accState(Self(), &v);
    return v.vt == VT_I4 ? v.lVal : -1;
}

// The child at a position counted from 1, or null.
IAccessible* Child(IAccessible* p, long i)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = i;
    IDispatch* pDispatch = nullptr;
    // get_accChild gives S_FALSE and no dispatch for a child that is only a simple element of its
    // parent; such a child, like any failure, gives null here.
    if (p->get_accChild(v, &pDispatch) != S_OK || !pDispatch)
        return nullptr;
    IAccessible* pChild = nullptr;
    pDispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&pChild));
    // Only the IAccessible reference from QueryInterface is kept; the caller owns it and must
    // Release it, as each test does.
    pDispatch->Release();
    return pChild;
}

struct Event
{
    DWORD event;
    HWND hWindow;
    LONG object;
    LONG child;
};
// OnEvent fills this and the two event tests read it; each test clears it just before the actions
// it watches.
std::vector<Event> s_events;

// It is installed with WINEVENT_OUTOFCONTEXT, so it runs on this thread only while messages are
// pumped. That is why the tests call Pump before unhooking.
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hWindow, LONG object, LONG child, DWORD,
                      DWORD)
{
    s_events.push_back(Event{event, hWindow, object, child});
}

// The installer's licence page in small, seen through AccessibleObjectFromWindow.
class AccessibleWin32Test : public testing::Test
{
  protected:
    void SetUp() override
    {
        // COM must be set up on this thread before AccessibleObjectFromWindow is called; TearDown
        // balances this with CoUninitialize.
        CoInitialize(nullptr);
        XAccessible::Start();
        // The controls are made in the order the tests count children from 1: text, label,
        // progress bar, button, link.
        pPane = new XPane(&window, XRect(0, 0, 0, 0));
        pText = new XText(pPane, XRect(10, 10, 190, 40));
        pText->SetLabel("Terms.");
        pText->SetTabStop(true);
        pLabel = new XLabel(pPane, XRect(10, 45, 190, 55));
        pLabel->SetLabel("Installing Kit...");
        pBar = new XProgress(pPane, XRect(10, 56, 190, 60));
        pBar->SetValue(0.5f);
        pAccept = new XButton(pPane, XRect(70, 62, 120, 80), 3);
        pAccept->SetLabel("&Accept");
        pLink = new XNetLink(pPane, XRect(130, 62, 190, 80), 4);
        pLink->SetLabel("www.tessary.com");
        pLink->SetUrl("https://www.tessary.com");
        window.SetTitle("Tessary RMX Installer");
        window.SetDefault(pAccept);
        window.Show();
        window.FocusControl(pText);
        Pump();
        // Setup's own activity is pumped and then dropped from the log, so a test sees only what
        // it causes.
        window.log.clear();
        ASSERT_EQ(S_OK, AccessibleObjectFromWindow(window.GetHandle(), (DWORD)OBJID_CLIENT,
                                                   __uuidof(IAccessible),
                                                   reinterpret_cast<void**>(&pRoot)));
        // The root's only child is the pane, and the controls are the pane's children.
        pPaneObject = Child(pRoot, 1);
        ASSERT_NE(nullptr, pPaneObject);
    }
    void TearDown() override
    {
        // The COM references are dropped before CoUninitialize.
        for (IAccessible* p : {pPaneObject, pRoot})
            if (p)
                p->Release();
        CoUninitialize();
    }

    TestWindow window;
    XPane* pPane = nullptr;
    XText* pText = nullptr;
    XLabel* pLabel = nullptr;
    XProgress* pBar = nullptr;
    XButton* pAccept = nullptr;
    XNetLink* pLink = nullptr;
    IAccessible* pRoot = nullptr;
    IAccessible* pPaneObject = nullptr;
};
} // namespace

TEST_F(AccessibleWin32Test, TheWindowsObjectIsNamedByItsTitleWithTheControlsBelow)
{
    EXPECT_EQ("Tessary RMX Installer", Name(pRoot));
    EXPECT_EQ(ROLE_SYSTEM_CLIENT, Role(pRoot));
    long n = 0;
    EXPECT_EQ(S_OK, pRoot->get_accChildCount(&n));
    EXPECT_EQ(1, n);
    EXPECT_EQ(ROLE_SYSTEM_PANE, Role(pPaneObject));
    EXPECT_EQ(S_OK, pPaneObject->get_accChildCount(&n));
    EXPECT_EQ(5, n);
}

TEST_F(AccessibleWin32Test, EachControlAnswersItsRoleNameValueStateAndAction)
{
    // The rows follow the child order. The button's "&Accept" shows as the name "Accept" with the
    // shortcut "Alt+A", and SetValue(0.5f) shows as "50%".
    const struct
    {
        long role;
        std::string name;
        std::string value;
        long state; // besides the focusable bit
        std::string action;
        std::string shortcut;
    } cases[] = {
        {ROLE_SYSTEM_TEXT, "", "Terms.", STATE_SYSTEM_FOCUSED | STATE_SYSTEM_READONLY, "", ""},
        {ROLE_SYSTEM_STATICTEXT, "Installing Kit...", "", 0, "", ""},
        {ROLE_SYSTEM_PROGRESSBAR, "", "50%", 0, "", ""},
        {ROLE_SYSTEM_PUSHBUTTON, "Accept", "", STATE_SYSTEM_DEFAULT, "Press", "Alt+A"},
        {ROLE_SYSTEM_LINK, "www.tessary.com", "https://www.tessary.com", STATE_SYSTEM_LINKED,
         "Jump", ""},
    };
    for (long i = 0; i < 5; i++)
    {
        SCOPED_TRACE(i);
        IAccessible* p = Child(pPaneObject, i + 1);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(cases[i].role, Role(p));
        EXPECT_EQ(cases[i].name, Name(p));
        EXPECT_EQ(cases[i].value, Value(p));
        // The focusable bit is masked off, so the rows need not say which controls take focus.
        EXPECT_EQ(cases[i].state, State(p) & ~STATE_SYSTEM_FOCUSABLE);
        EXPECT_EQ(cases[i].action, Action(p));
        EXPECT_EQ(cases[i].shortcut, Shortcut(p));
        p->Release();
    }
}

TEST_F(AccessibleWin32Test, TheDefaultActionPressesTheButtonFromTheWindowsLoop)
{
    IAccessible* pButton = Child(pPaneObject, 4);
    ASSERT_NE(nullptr, pButton);
    EXPECT_EQ(S_OK, pButton->accDoDefaultAction(Self()));
    Pump();
    // The command arrives only after Pump, and it carries the id 3 given to the button's
    // constructor.
    EXPECT_EQ(Log{"command 3 0 0"}, window.log);
    pButton->Release();
    // A label has no action.
    IAccessible* pStatus = Child(pPaneObject, 2);
    ASSERT_NE(nullptr, pStatus);
    EXPECT_NE(S_OK, pStatus->accDoDefaultAction(Self()));
    pStatus->Release();
}

TEST(XAccessibleWin32, TheWindowsCloseActionDoesWhatItsCloseBoxDoes)
{
    const struct
    {
        const char* what;
        long attrib;
        bool bDisabled; // as a modal box leaves its parent
        std::string action;
        HRESULT done;
        Log log;
    } cases[] = {
        {"close box", XWindow::kCloseBox, false, "Close", S_OK, {"close"}},
        {"none", 0, false, "", DISP_E_MEMBERNOTFOUND, {}},
        {"under a modal box", XWindow::kCloseBox, true, "Close", S_OK, {}},
    };
    CoInitialize(nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestWindow window(c.attrib);
        window.Show();
        Pump();
        window.log.clear();
        IAccessible* p = nullptr;
        ASSERT_EQ(S_OK,
                  AccessibleObjectFromWindow(window.GetHandle(), (DWORD)OBJID_CLIENT,
                                             __uuidof(IAccessible), reinterpret_cast<void**>(&p)));
        // Disabling the window after its object is fetched stands in for a modal box over it. The
        // action is still offered and accepted, but it does nothing.
        EnableWindow(window.GetHandle(), c.bDisabled ? FALSE : TRUE);
        EXPECT_EQ(c.action, Action(p));
        EXPECT_EQ(c.done, p->accDoDefaultAction(Self()));
        // Nothing happens inside accDoDefaultAction itself; the close is logged only once the loop
        // runs.
        EXPECT_TRUE(window.log.empty());
        Pump();
        EXPECT_EQ(c.log, window.log);
        // The window stays shown exactly when nothing was logged.
        EXPECT_EQ(c.log.empty(), window.IsShown());
        p->Release();
    }
    CoUninitialize();
}

TEST_F(AccessibleWin32Test, ChangesOfFocusNameAndValueAreTold)
{
    // Every event kind from this process is delivered out of context to OnEvent.
    HWINEVENTHOOK hHook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, OnEvent,
                                          GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(nullptr, hHook);
    // A reader has met the controls: changes are told for objects it knows.
    for (long i = 1; i <= 5; i++)
        if (IAccessible* p = Child(pPaneObject, i))
            p->Release();
    s_events.clear();
    window.FocusControl(pAccept);
    pLabel->SetLabel("Finishing...");
    pBar->SetValue(1.0f);
    Pump();
    UnhookWinEvent(hHook);
    const struct
    {
        DWORD event;
        const char* name;
    } expected[] = {
        {EVENT_OBJECT_FOCUS, "Accept"},
        {EVENT_OBJECT_NAMECHANGE, "Finishing..."},
        {EVENT_OBJECT_VALUECHANGE, ""},
    };
    // Each expected event must appear at least once for this window, in any order, with its
    // object's name. Events of other windows, or events that resolve to no object, are passed
    // over. The value change is matched by the progress bar's empty name.
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        bool bFound = false;
        for (const Event& got : s_events)
        {
            if (got.event != e.event || got.hWindow != window.GetHandle())
                continue;
            IAccessible* p = nullptr;
            VARIANT child;
            VariantInit(&child);
            if (AccessibleObjectFromEvent(got.hWindow, (DWORD)got.object, (DWORD)got.child, &p,
                                          &child) != S_OK)
                continue;
            BSTR text = nullptr;
            p->get_accName(child, &text);
            bFound = bFound || Take(text) == e.name;
            p->Release();
        }
        EXPECT_TRUE(bFound);
    }
}

TEST(XAccessibleWin32, AShownBoxRaisesTheAlertEvent)
{
    CoInitialize(nullptr);
    XAccessible::Start();
    HWINEVENTHOOK hHook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, OnEvent,
                                          GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(nullptr, hHook);
    s_events.clear();
    XAlert alert(460, 120);
    alert.AddTitle("Cannot install");
    alert.AddLabel("The script was not found.");
    alert.AddButton("&Quit", -100, -10, 1);
    alert.Show();
    Pump();
    UnhookWinEvent(hHook);
    // Exactly one alert event is expected, and it must be for the alert's own window.
    ASSERT_EQ(1u, s_events.size());
    EXPECT_EQ(alert.GetHandle(), s_events[0].hWindow);
    IAccessible* p = nullptr;
    ASSERT_EQ(S_OK,
              AccessibleObjectFromWindow(alert.GetHandle(), (DWORD)OBJID_CLIENT,
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&p)));
    EXPECT_EQ(ROLE_SYSTEM_ALERT, Role(p));
    EXPECT_EQ("Cannot install", Name(p));
    BSTR text = nullptr;
    // The alert's label comes back as its description, and its title as its name.
    p->get_accDescription(Self(), &text);
    EXPECT_EQ("The script was not found.", Take(text));
    p->Release();
    alert.Hide();
    CoUninitialize();
}
