// What a screen reader is told of the toolkit's windows and controls (the model behind both
// platforms' accessibility layers), and their default action.
#include <string>

#include "GuiTest.h"
#include "XAccessible.h"
#include "XAlert.h"
#include "XButton.h"
#include "XLabel.h"
#include "XNetLink.h"
#include "XPane.h"
#include "XProgress.h"
#include "XText.h"
#include "XTextBox.h"

using namespace guitest;

namespace
{
// The installer's licence page in small: a pane with the licence, a status line, a bar, two
// buttons and the link, in that order.
class AccessibleTest : public testing::Test
{
  protected:
    // The controls are made in the order the tree test expects from GetChild, so adding one in
    // between shifts every later index. Clearing the log after the pump leaves only what each test
    // itself causes.
    void SetUp() override
    {
        // The pane's rectangle is empty; it serves only as the window's one child and the parent
        // of the six controls.
        pPane = new XPane(&window, XRect(0, 0, 0, 0));
        pText = new XText(pPane, XRect(10, 10, 190, 40));
        pText->SetLabel("Terms.\nMore terms.");
        // Only the licence is made a tab stop here; the states test expects kFocusable on it and
        // none on the label.
        pText->SetTabStop(true);
        pLabel = new XLabel(pPane, XRect(10, 45, 190, 55));
        pLabel->SetLabel("Installing Kit...");
        pBar = new XProgress(pPane, XRect(10, 56, 190, 60));
        pDecline = new XButton(pPane, XRect(10, 62, 60, 80), 2);
        pDecline->SetLabel("&Decline");
        pAccept = new XButton(pPane, XRect(70, 62, 120, 80), 3);
        // "&&" is a literal ampersand and "&A" marks the mnemonic, so the first test expects the
        // name "Rock & Roll Accept" and the mnemonic "A".
        pAccept->SetLabel("Rock && Roll &Accept");
        pLink = new XNetLink(pPane, XRect(130, 62, 190, 80), 4);
        pLink->SetLabel("www.tessary.com");
        pLink->SetUrl("https://www.tessary.com");
        window.SetTitle("Tessary RMX Installer");
        window.Show();
        Pump();
        window.log.clear();
    }

    // Tests compare these pointers by identity with what the tree returns, so a control must
    // answer the same object each time.
    static XAccessible* A(XControl* pControl) { return pControl->GetAccessible(); }

    TestWindow window;
    XPane* pPane = nullptr;
    XText* pText = nullptr;
    XLabel* pLabel = nullptr;
    XProgress* pBar = nullptr;
    XButton* pDecline = nullptr;
    XButton* pAccept = nullptr;
    XNetLink* pLink = nullptr;
};
} // namespace

TEST_F(AccessibleTest, EachControlAnswersItsRoleNameTextAddressAndAction)
{
    // One row per control; an empty string means the control gives no such answer.
    const struct
    {
        const char* what;
        XControl* pControl;
        XAccessible::Role role;
        std::string name;
        std::string text;
        std::string url;
        std::string mnemonic;
        bool bAction;
    } cases[] = {
        {"pane", pPane, XAccessible::kRolePanel, "", "", "", "", false},
        {"licence", pText, XAccessible::kRoleText, "", "Terms.\nMore terms.", "", "", false},
        {"status line", pLabel, XAccessible::kRoleLabel, "Installing Kit...", "", "", "", false},
        {"bar", pBar, XAccessible::kRoleProgress, "", "", "", "", false},
        {"button", pDecline, XAccessible::kRoleButton, "Decline", "", "", "D", true},
        {"marks", pAccept, XAccessible::kRoleButton, "Rock & Roll Accept", "", "", "A", true},
        {"link", pLink, XAccessible::kRoleLink, "www.tessary.com", "", "https://www.tessary.com",
         "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        XAccessible* p = A(c.pControl);
        EXPECT_EQ(c.role, p->GetRole());
        EXPECT_EQ(c.name, p->GetName());
        // No control in this fixture has a description; only the alert test expects one.
        EXPECT_EQ("", p->GetDescription());
        EXPECT_EQ(c.text, p->GetText());
        EXPECT_EQ(c.url, p->GetUrl());
        EXPECT_EQ(c.mnemonic, p->GetMnemonic());
        EXPECT_EQ(c.bAction, p->HasAction());
        int value = -1;
        // GetValue answers true only for the progress bar; for the others the value it leaves is
        // not checked.
        EXPECT_EQ(c.pControl == pBar, p->GetValue(value));
    }
}

TEST_F(AccessibleTest, TheWindowIsAFrameNamedByItsTitleWithItsControlsAsTree)
{
    XAccessible* pWindow = window.GetAccessible();
    EXPECT_EQ(XAccessible::kRoleFrame, pWindow->GetRole());
    EXPECT_EQ("Tessary RMX Installer", pWindow->GetName());
    // The window is the root of the tree: it has no parent and its one child is the pane.
    EXPECT_EQ(nullptr, pWindow->GetParent());
    ASSERT_EQ(1, pWindow->GetChildCount());
    EXPECT_EQ(A(pPane), pWindow->GetChild(0));
    EXPECT_EQ(pWindow, A(pPane)->GetParent());
    EXPECT_EQ(0, A(pPane)->GetIndexInParent());
    XControl* order[] = {pText, pLabel, pBar, pDecline, pAccept, pLink};
    ASSERT_EQ(6, A(pPane)->GetChildCount());
    // Indices 0 to 5 follow the construction order in SetUp, both from the parent down and from
    // each child up.
    for (int i = 0; i < 6; i++)
    {
        EXPECT_EQ(A(order[i]), A(pPane)->GetChild(i)) << i;
        EXPECT_EQ(A(pPane), A(order[i])->GetParent()) << i;
        EXPECT_EQ(i, A(order[i])->GetIndexInParent()) << i;
    }
    // Indices past the end and negative ones both give null.
    EXPECT_EQ(nullptr, A(pPane)->GetChild(6));
    EXPECT_EQ(nullptr, A(pPane)->GetChild(-1));
}

TEST_F(AccessibleTest, TheBarsValueIsItsFractionInPercent)
{
    // The bar's fraction becomes a whole percent: 0.5 gives 50 and 0.3333 gives 33.
    const std::pair<float, int> cases[] = {{0.0f, 0}, {0.5f, 50}, {1.0f, 100}, {0.3333f, 33}};
    for (const auto& c : cases)
    {
        pBar->SetValue(c.first);
        int value = -1;
        EXPECT_TRUE(A(pBar)->GetValue(value));
        EXPECT_EQ(c.second, value) << c.first;
    }
}

TEST_F(AccessibleTest, StatesFollowTheFocusTheDefaultTheTabStopsAndVisibility)
{
    // The states every visible, enabled control in a shown window has.
    const unsigned shown = XAccessible::kVisible | XAccessible::kShowing | XAccessible::kEnabled;
    window.FocusControl(pText);
    window.SetDefault(pAccept);
    // The licence is focusable and focused, and also read only, which no other control reports.
    EXPECT_EQ(shown | XAccessible::kFocusable | XAccessible::kFocused | XAccessible::kReadOnly,
              A(pText)->GetStates());
    EXPECT_EQ(shown | XAccessible::kFocusable | XAccessible::kDefault, A(pAccept)->GetStates());
    // The label is no tab stop, so it reports only the shown states.
    EXPECT_EQ(shown, A(pLabel)->GetStates());

    window.FocusControl(pDecline);
    EXPECT_EQ(shown | XAccessible::kFocusable | XAccessible::kReadOnly, A(pText)->GetStates());
    EXPECT_EQ(shown | XAccessible::kFocusable | XAccessible::kFocused, A(pDecline)->GetStates());

    // Hiding the pane takes kVisible and kShowing from the button inside it, and kFocused with
    // them, although the button itself was never hidden.
    pPane->Hide();
    EXPECT_EQ(XAccessible::kEnabled | XAccessible::kFocusable, A(pDecline)->GetStates());
    pPane->Show();
    // Disabling removes only kEnabled; the button stays the default.
    pAccept->Disable();
    EXPECT_EQ(XAccessible::kVisible | XAccessible::kShowing | XAccessible::kFocusable |
                  XAccessible::kDefault,
              A(pAccept)->GetStates());
    // With the window hidden the label keeps kVisible but loses kShowing; the window itself keeps
    // only kEnabled.
    window.Hide();
    EXPECT_EQ(XAccessible::kVisible | XAccessible::kEnabled, A(pLabel)->GetStates());
    EXPECT_EQ(XAccessible::kEnabled, window.GetAccessible()->GetStates());
}

TEST_F(AccessibleTest, TheActionClicksLaterOnTheWindowsThread)
{
    const struct
    {
        const char* what;
        XControl* pControl;
        const char* command; // null: refused
    } cases[] = {
        {"button", pAccept, "command 3 0 0"},
        {"link", pLink, "command 4 0 0"},
        {"label", pLabel, nullptr},
        {"licence", pText, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        window.log.clear();
        // DoAction answers at once whether the action is taken: true for the button and the link,
        // false for the label and the licence.
        EXPECT_EQ(c.command != nullptr, A(c.pControl)->DoAction());
        // Not inside the reader's call: a box the click opens runs from the window's loop.
        EXPECT_TRUE(window.log.empty());
        Pump();
        // Pump runs the queued click, which logs the control's command number.
        EXPECT_EQ(c.command ? Log{c.command} : Log{}, window.log);
    }
}

TEST_F(AccessibleTest, AHiddenOrDisabledControlRefusesItsAction)
{
    pAccept->Hide();
    EXPECT_FALSE(A(pAccept)->DoAction());
    pAccept->Show();
    pAccept->Disable();
    EXPECT_FALSE(A(pAccept)->DoAction());
    // Disabled between the action and its turn: nothing happens.
    pAccept->Enable();
    EXPECT_TRUE(A(pAccept)->DoAction());
    pAccept->Disable();
    Pump();
    EXPECT_TRUE(window.log.empty());
}

TEST_F(AccessibleTest, FocusGoesOnlyToTabStops)
{
    // Focus on a tab stop moves the window's focus there and makes it visible; on the label it
    // answers false and the focus stays on the button.
    EXPECT_TRUE(A(pDecline)->Focus());
    EXPECT_EQ(pDecline, window.GetFocus());
    EXPECT_TRUE(window.IsFocusVisible());
    EXPECT_FALSE(A(pLabel)->Focus());
    EXPECT_EQ(pDecline, window.GetFocus());
}

// A window's action is to close, and it has one only when its attributes include kCloseBox, with
// or without kPlain.
TEST(XAccessible, AWindowWithACloseBoxClosesThroughItsActionLaterOnItsThread)
{
    const struct
    {
        const char* what;
        long attrib;
        bool bAction;
    } cases[] = {
        {"close box", XWindow::kCloseBox, true},
        {"none", 0, false},
        {"a plain window with a close box", XWindow::kPlain | XWindow::kCloseBox, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestWindow window(c.attrib);
        window.Show();
        Pump();
        window.log.clear();
        XAccessible* p = window.GetAccessible();
        EXPECT_EQ(c.bAction, p->HasAction());
        EXPECT_EQ("", p->GetMnemonic());
        EXPECT_EQ(c.bAction, p->DoAction());
        // Not inside the reader's call: what OnClose opens runs from the window's loop.
        EXPECT_TRUE(window.log.empty());
        EXPECT_TRUE(window.IsShown());
        Pump();
        EXPECT_EQ(c.bAction ? Log{"close"} : Log{}, window.log);
        // After the pump a window with a close box is closed and has logged "close"; one without
        // stays shown.
        EXPECT_EQ(!c.bAction, window.IsShown());
        // Closed, or never shown: nothing to close.
        window.log.clear();
        window.Hide();
        // Once the window is hidden, DoAction answers false and queues nothing.
        EXPECT_FALSE(p->DoAction());
        Pump();
        EXPECT_TRUE(window.log.empty());
    }
}

TEST(XAccessible, AnAlertIsNamedByItsTitleAndDescribedByItsMessage)
{
    // An alert's title becomes its name and its label its description.
    XAlert alert(460, 120);
    alert.AddTitle("Cannot install");
    alert.AddLabel("The script was not found.");
    alert.AddButton("&Quit", -100, -10, 1);
    XAccessible* p = alert.GetAccessible();
    EXPECT_EQ(XAccessible::kRoleAlert, p->GetRole());
    EXPECT_EQ("Cannot install", p->GetName());
    EXPECT_EQ("The script was not found.", p->GetDescription());
}
