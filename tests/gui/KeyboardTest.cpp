// The toolkit without a mouse: the focus and its ring, Tab order, keys that press and scroll,
// Alt mnemonics. Keys arrive through each platform's event entry (GuiTest.h).
#include <algorithm>
#include <string>
#include <vector>

#include "ControlTest.h"
#include "WindowTest.h"
#include "XButton.h"
#include "XLabel.h"
#include "XNetLink.h"
#include "XPane.h"
#include "XText.h"

using namespace guitest;
using namespace ctltest;

namespace
{
const XColor kFace(180, 180, 200, 255);
const XColor kTextBack(0, 0, 80, 255);
const XColor kWhite(255, 255, 255, 255);

// A page as the installer's licence page has it, in a window of 300 x 200: a licence text,
// a status label, two buttons in a row and a link below them, created in an order that is not
// the Tab order's, plus a hidden and a disabled button that Tab skips.
class KeyboardTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        XPane* pPane = new XPane(&window, XRect(0, 0, 0, 0));
        pPane->SetBackColor(XColor(40, 40, 40, 255));
        pText = new XText(pPane, XRect(10, 10, 189, 99));
        pText->SetBackColor(kTextBack);
        pText->SetTextColor(XColor(255, 255, 200, 255));
        pText->SetTabStop(true);
        pLabel = new XLabel(pPane, XRect(200, 10, 289, 30));
        pDecline = new XButton(pPane, XRect(100, 150, 189, 169), 2);
        pDecline->SetLabel("&Decline");
        pAccept = new XButton(pPane, XRect(200, 150, 289, 169), 3);
        pAccept->SetLabel("&Accept");
        pHidden = new XButton(pPane, XRect(10, 150, 90, 169), 5);
        pHidden->SetLabel("&Hidden");
        pHidden->Hide();
        pDisabled = new XButton(pPane, XRect(10, 110, 90, 129), 6);
        pDisabled->SetLabel("Di&sabled");
        pDisabled->Disable();
        pLink = new XNetLink(pPane, XRect(10, 175, 140, 189), 4);
        pLink->SetLabel("www.example.com");
        pLink->SetBackColor(kWhite);
        window.Show();
        Pump();
        window.log.clear();
    }
    // The focus control's name, "-" without one.
    std::string Focus()
    {
        const XControl* p = window.GetFocus();
        const std::vector<std::pair<const XControl*, std::string>> names = {
            {pText, "text"},     {pLabel, "label"},   {pDecline, "decline"},
            {pAccept, "accept"}, {pHidden, "hidden"}, {pDisabled, "disabled"},
            {pLink, "link"}};
        for (const auto& n : names)
            if (n.first == p)
                return n.second;
        return p ? "?" : "-";
    }

    TestWindow window{0, 300, 200};
    XText* pText = nullptr;
    XLabel* pLabel = nullptr;
    XButton* pDecline = nullptr;
    XButton* pAccept = nullptr;
    XButton* pHidden = nullptr;
    XButton* pDisabled = nullptr;
    XNetLink* pLink = nullptr;
};

struct Step
{
    Key key;
    long keys;
    const char* focus; // after the key
};

void RunSteps(XWindow* pWindow, const std::vector<Step>& steps,
              const std::function<std::string()>& focus)
{
    int i = 0;
    for (const Step& s : steps)
    {
        TypeWith(pWindow, s.key, s.keys);
        EXPECT_EQ(focus(), s.focus) << "step " << i;
        i++;
    }
}
} // namespace

TEST_F(KeyboardTest, TabFollowsTheTreeSkipsWhatCannotTakeTheFocusAndWraps)
{
    EXPECT_EQ(Focus(), "-");
    const std::vector<Step> steps = {
        {Key::Tab, 0, "text"},        {Key::Tab, 0, "decline"},      {Key::Tab, 0, "accept"},
        {Key::Tab, 0, "link"},        {Key::Tab, 0, "text"},         {Key::Tab, kShift, "link"},
        {Key::Tab, kShift, "accept"}, {Key::Tab, kShift, "decline"}, {Key::Tab, kShift, "text"},
        {Key::Tab, kShift, "link"},
    };
    RunSteps(&window, steps, [this] { return Focus(); });
    // Tab is not handed on while there is a control to move to.
    EXPECT_EQ(Join(window.log), "");
}

TEST_F(KeyboardTest, ShiftTabWithoutAFocusStartsAtTheLastControl)
{
    TypeWith(&window, Key::Tab, kShift);
    EXPECT_EQ(Focus(), "link");
}

TEST_F(KeyboardTest, TabWithNothingToFocusReachesTheWindow)
{
    for (XControl* p : std::vector<XControl*>{pText, pDecline, pAccept, pLink})
        p->Hide();
    TypeWith(&window, Key::Tab, 0);
    EXPECT_EQ(Focus(), "-");
    EXPECT_EQ(Join(window.log), "key " + K("kTab") + " 0");
}

TEST_F(KeyboardTest, ArrowsMoveBetweenTheButtonsOfARowOnly)
{
    window.FocusControl(pDecline);
    const std::vector<Step> steps = {
        {Key::Right, 0, "accept"}, {Key::Right, 0, "accept"}, // no wrap, the link is no button
        {Key::Left, 0, "decline"}, {Key::Left, 0, "decline"}, // the hidden button is skipped
        {Key::Up, 0, "decline"},   {Key::Down, 0, "decline"},
    };
    RunSteps(&window, steps, [this] { return Focus(); });
    EXPECT_EQ(Join(window.log), "key " + K("kArU") + " 0 | key " + K("kArD") + " 0");
}

TEST_F(KeyboardTest, KeysThatPressTheFocusedControl)
{
    struct Press
    {
        const char* control;
        Key key;
        bool bSpace;
        std::string log;
    } presses[] = {
        {"accept", Key::Return, false, "command 3 0 0"},
        {"accept", Key::KeypadEnter, false, "command 3 0 0"},
        {"accept", Key::Return, true, "command 3 0 0"},
        {"decline", Key::Return, false, "command 2 0 0"},
        {"link", Key::Return, false, "command 4 0 0"},
        {"link", Key::Return, true, "key 32 0"},
        // A licence is accepted deliberately: Return on the text presses nothing.
        {"text", Key::Return, false, "key " + K("kEnt") + " 0"},
    };
    for (const Press& p : presses)
    {
        SCOPED_TRACE(std::string(p.control) + (p.bSpace ? " space" : " key"));
        XControl* pControl = std::string(p.control) == "accept"    ? (XControl*)pAccept
                             : std::string(p.control) == "decline" ? (XControl*)pDecline
                             : std::string(p.control) == "link"    ? (XControl*)pLink
                                                                   : (XControl*)pText;
        window.FocusControl(pControl);
        window.log.clear();
        if (p.bSpace)
            TypeWith(&window, ' ', 0);
        else
            TypeWith(&window, p.key, 0);
        EXPECT_EQ(Join(window.log), p.log);
        EXPECT_EQ(Focus(), p.control);
    }
    // The press is drawn released again.
    EXPECT_EQ(pAccept->GetValueInt(), 0);
}

TEST_F(KeyboardTest, HidingOrDisablingTheFocusedControlLeavesNoFocus)
{
    window.FocusControl(pAccept);
    pAccept->Hide();
    EXPECT_EQ(Focus(), "-");
    window.FocusControl(pDecline);
    pDecline->Disable();
    EXPECT_EQ(Focus(), "-");
    TypeWith(&window, Key::Tab, 0);
    EXPECT_EQ(Focus(), "text");
}

TEST_F(KeyboardTest, TheRingStandsOutAndOnlyTheKeyboardShowsIt)
{
    struct Case
    {
        const char* name;
        XControl* pControl;
        XRect ring; // window coordinates
        XColor back;
    } cases[] = {
        {"button", pAccept, XRect(203, 153, 286, 166), kFace},
        {"text", pText, XRect(11, 11, 188, 98), kTextBack},
        {"link", pLink, XRect(10, 175, 140, 189), kWhite},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Points on the ring away from any text: the corners and the middle of the left edge.
        const int points[][2] = {{c.ring.left, c.ring.top},
                                 {c.ring.right, c.ring.bottom},
                                 {c.ring.left, (c.ring.top + c.ring.bottom) / 2}};
        std::vector<XColor> before;
        for (const auto& pt : points)
            before.push_back(Pixel(&window, pt[0], pt[1]));
        window.FocusControl(c.pControl);
        for (const auto& pt : points)
        {
            const XColor ring = Pixel(&window, pt[0], pt[1]);
            EXPECT_EQ(ring, c.pControl->FocusRingColor()) << pt[0] << "," << pt[1];
            EXPECT_GE(XColor::Contrast(ring, c.back), 3.0f) << Str(ring) << " on " << Str(c.back);
        }
        // The pixel just inside the ring is the background it stands out against.
        EXPECT_EQ(Pixel(&window, c.ring.left + 1, (c.ring.top + c.ring.bottom) / 2), c.back);
        // The mouse gives the focus to another control: the ring goes and shows nowhere.
        Click(&window, 250, 20);
        Pump();
        EXPECT_EQ(Focus(), "label");
        EXPECT_FALSE(window.IsFocusVisible());
        for (size_t i = 0; i < before.size(); i++)
            EXPECT_EQ(Pixel(&window, points[i][0], points[i][1]), before[i]) << i;
    }
}

TEST_F(KeyboardTest, AltAndTheMarkedLetterPressTheButton)
{
    struct Case
    {
        char c;
        std::string log;
        const char* focus;
    } cases[] = {
        {'a', "command 3 0 0", "accept"},  {'A', "command 3 0 0", "accept"},
        {'d', "command 2 0 0", "decline"}, {'h', "key 104 8", "-"}, // hidden
        {'s', "key 115 8", "-"},                                    // disabled
        {'x', "key 120 8", "-"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.c);
        window.SetFocus(nullptr);
        window.log.clear();
        TypeWith(&window, c.c, kAlt);
        EXPECT_EQ(Join(window.log), c.log);
        EXPECT_EQ(Focus(), c.focus);
    }
}

TEST_F(KeyboardTest, TheMarkedLetterIsUnderlinedWhileAltIsHeld)
{
    // The row below the label's baseline, from the button's inner edge to the other.
    XDrawLib* pDraw = window.GetDrawLib();
    const XRect size = pDraw->DrawTextSize("Accept");
    const int x = 200 + (90 - size.Width()) / 2;
    const int row = 150 + (20 - size.Height()) / 2 + size.bottom + 1;
    const int a = pDraw->DrawTextSize("A").right;
    std::vector<XColor> plain;
    for (int px = 203; px <= 286; px++)
        plain.push_back(Pixel(&window, px, row));
    // The pixels of the row that changed since Alt was pressed.
    auto underline = [&]
    {
        XRect box(287, row + 1, 202, row - 1);
        for (int px = 203; px <= 286; px++)
            if (!(Pixel(&window, px, row) == plain[size_t(px - 203)]))
            {
                box.left = std::min(box.left, px);
                box.right = std::max(box.right, px);
                box.top = box.bottom = row;
            }
        return box;
    };

    HoldAlt(&window, true);
    EXPECT_TRUE(window.MnemonicsShown());
    const XRect shown = underline();
    ASSERT_TRUE(Found(shown));
    EXPECT_EQ(shown.left, x);
    EXPECT_EQ(shown.right, x + a - 1);
    HoldAlt(&window, false);
    EXPECT_FALSE(window.MnemonicsShown());
    EXPECT_FALSE(Found(underline())) << "the underline goes with Alt";
    // The marker itself is never drawn: the label is as wide as the plain text.
    EXPECT_EQ(pAccept->GetLabel(), std::string("&Accept"));
}

TEST_F(KeyboardTest, TheFocusedTextScrollsWithTheKeys)
{
    std::string lines;
    for (int i = 0; i < 200; i++)
        lines += "word ";
    pText->SetLabel(lines.c_str());
    pText->Redraw();
    ASSERT_TRUE(pText->HasScrollBarY());
    const int bottom = pText->GetFullHeight() - pText->GetWindowRect().Height();
    const int page = pText->GetWindowRect().Height() - 16;
    window.FocusControl(pText);
    struct Case
    {
        Key key;
        int offset;
    } cases[] = {
        {Key::Up, 0},
        {Key::Down, 16},
        {Key::Down, 32},
        {Key::Up, 16},
        {Key::PageDown, 16 + page},
        {Key::End, bottom},
        {Key::PageDown, bottom},
        {Key::Down, bottom},
        {Key::PageUp, bottom - page},
        {Key::Home, 0},
    };
    int i = 0;
    for (const Case& c : cases)
    {
        TypeWith(&window, c.key, 0);
        EXPECT_EQ(pText->GetDrawOffsetY(), c.offset) << "step " << i++;
    }
    EXPECT_EQ(Join(window.log), "");
}
