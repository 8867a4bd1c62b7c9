/*
 * Checks an alert built from one pane control that holds its title, message and buttons: where
 * they sit, what it paints, when the message scrolls, and which id its modal loop returns for each
 * key or click. ShowModal does not return on its own. Each test therefore gives HookAlert an
 * onShow hook that runs while the alert is on screen, samples it, and then types or clicks to end
 * the loop. The global g_pictures is built before main, so XPic's folder with warning.png is set
 * before any test starts.
 */
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ControlTestX11.h"
#include "TempFolder.h"
#include "XAlert.h"
#include "XButton.h"
#include "XPic.h"
#include "XText.h"
#include "XTextBox.h"

using namespace guitest;
using namespace ctltest;

namespace
{
// kPicture is the one colour of the generated warning.png, so a pixel of that colour inside the
// alert is picture. kPaneBack and kPaneGrid are the two colours the pane paints when no picture
// loads.
const XColor kPicture(250, 200, 0, 255);
const XColor kPaneBack(200, 200, 210, 255);
const XColor kPaneGrid(210, 210, 220, 255);
const XColor kBlack(0, 0, 0, 255);

// An alert that runs a hook once it is shown, to feed input to its own modal loop.
class HookAlert : public XAlert
{
  public:
    using XAlert::XAlert;
    // Runs from inside ShowModal once the alert is shown. An unset hook is skipped, and then
    // nothing sends the key or click that ends the loop.
    void OnShow() override
    {
        if (onShow)
            onShow();
    }
    std::function<void()> onShow;
};

// Returns the controls hung under the first control, the pane, in the order they were added: the
// title first if there is one, then the message, then the buttons. The alert must have a first
// control, because GetFirstControl() is dereferenced without a check.
std::vector<XControl*> Children(XAlert* pAlert)
{
    std::vector<XControl*> children;
    for (XControl* p = pAlert->GetFirstControl()->GetChild(); p; p = p->GetNext())
        children.push_back(p);
    return children;
}

// Presses and releases at the rectangle's centre, rounded down: XRect(359, 89, 449, 109) is
// clicked at (404, 99).
void Click(XWindow* pWindow, const XRect& rc)
{
    int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
    Press(pWindow, x, y);
    Release(pWindow, x, y);
}

// A folder with "warning.png", the alert's picture, for the life of the test program.
class PictureFolder
{
  public:
    // Writes a picture of the alert's own size, 460 by 120, and makes its folder XPic's folder.
    // The && chain stops at the first failing step, so bReady is true only if all three steps
    // succeed.
    PictureFolder()
    {
        m_path = m_folder / "warning.png";
        bReady = !m_folder.Path().empty() && WritePng(m_path, 460, 120, kPicture) &&
                 XPic::SetFolder(m_folder.Path().c_str());
    }
    // Checked with ASSERT_TRUE by the layout test, so a setup failure fails that test rather than
    // the program's start.
    bool bReady = false;

  private:
    TempFolder m_folder;
    std::string m_path;
};
PictureFolder g_pictures;
} // namespace

TEST(XAlert, InstallerLayout)
{
    ASSERT_TRUE(g_pictures.bReady);
    HookAlert alert(460, 120);
    EXPECT_EQ(alert.GetAttrib(), 3);
    EXPECT_STREQ(alert.GetTitle(), "");
    EXPECT_TRUE(alert.SetBackground("warning.png"));
    alert.AddTitle("Error: Cannot install product");
    alert.AddLabel("Script not found, please contact Customer service at Tessary");
    // Negative coordinates count from the right and bottom edges. With the last pixel at 459, -100
    // and -10 give left 359 and right 449, and the 20-pixel-high button ends 10 above row 119, at
    // rows 89 to 109.
    EXPECT_TRUE(alert.AddButton("Quit", -100, -10, 1));

    XControl* pPane = alert.GetFirstControl();
    ASSERT_NE(pPane, nullptr);
    EXPECT_EQ(pPane->GetNext(), nullptr);
    // The pane is the alert's only top-level control and covers all of it, as an inclusive
    // rectangle.
    EXPECT_EQ(pPane->GetWindowRect(), XRect(0, 0, 459, 119));
    std::vector<XControl*> children = Children(&alert);
    ASSERT_EQ(children.size(), 3u);
    XTextBox* pTitle = dynamic_cast<XTextBox*>(children[0]);
    XText* pMessage = dynamic_cast<XText*>(children[1]);
    XButton* pButton = dynamic_cast<XButton*>(children[2]);
    ASSERT_TRUE(pTitle && pMessage && pButton);
    // Title and message start 100 pixels in, so the picture's left part stays uncovered. They end
    // at 449, the button's right edge.
    EXPECT_EQ(pTitle->GetWindowRect(), XRect(100, 10, 449, 30));
    EXPECT_EQ(pMessage->GetWindowRect(), XRect(100, 35, 449, 83));
    EXPECT_EQ(pButton->GetWindowRect(), XRect(359, 89, 449, 109));
    EXPECT_EQ(pTitle->GetCommand(), 0);
    EXPECT_EQ(pTitle->GetTextFont(), 2);
    EXPECT_TRUE(pTitle->IsTransparent());
    EXPECT_EQ(pTitle->GetTextColor(), kBlack);
    EXPECT_TRUE(pMessage->IsTransparent());
    EXPECT_EQ(pMessage->GetTextFont(), 0);
    EXPECT_EQ(pMessage->GetTextColor(), kBlack);
    EXPECT_EQ(pButton->GetCommand(), 1);
    EXPECT_STREQ(pButton->GetLabel(), "Quit");

    std::vector<std::pair<std::string, std::string>> seen;
    // Each probe keeps its name beside the colour, so a mismatch shows which probe failed. Pixels
    // are read inside onShow because only then is the alert drawn on screen.
    auto see = [&](const char* name, int x, int y)
    { seen.emplace_back(name, Str(Pixel(&alert, x, y))); };
    alert.onShow = [&]
    {
        see("frame", 0, 0);
        see("frame", 459, 119);
        see("picture", 50, 60);
        see("picture under the title", 440, 20);
        see("picture under the message", 440, 80);
        see("button frame", 359, 100);
        see("button face", 365, 99);
        // Title and message are transparent, so any pixel inside their boxes that is not the
        // picture's colour must be their text.
        bool bTitle = Found(Find(&alert, XRect(100, 10, 449, 30), Not(kPicture)));
        bool bMessage = Found(Find(&alert, XRect(100, 35, 449, 83), Not(kPicture)));
        seen.emplace_back("title drawn", bTitle ? "yes" : "no");
        seen.emplace_back("message drawn", bMessage ? "yes" : "no");
        seen.emplace_back("scroll bar", pMessage->HasScrollBarY() ? "yes" : "no");
        Type(&alert, Key::Return);
    };
    // Return ends the loop with 1, the id given to Quit.
    EXPECT_EQ(alert.ShowModal(0), 1);
    std::vector<std::pair<std::string, std::string>> expected = {
        {"frame", Str(kBlack)},
        {"frame", Str(kBlack)},
        {"picture", Str(kPicture)},
        {"picture under the title", Str(kPicture)},
        {"picture under the message", Str(kPicture)},
        {"button frame", Str(XColor(60, 60, 60, 255))},
        {"button face", Str(XColor(180, 180, 200, 255))},
        {"title drawn", "yes"},
        {"message drawn", "yes"},
        {"scroll bar", "no"},
    };
    EXPECT_EQ(seen, expected);
}

TEST(XAlert, WithoutPictureThePaneShowsItsColours)
{
    HookAlert alert(460, 120);
    EXPECT_FALSE(alert.SetBackground("missing.png"));
    alert.AddButton("Ok", -100, -10, 1);
    std::vector<std::string> seen;
    alert.onShow = [&]
    {
        // Row 0 is the black frame, and the pane's two colours follow in the pattern listed below.
        // Escape with the one button returns that button's id, 1.
        for (int y : {0, 1, 2, 3, 4, 5, 6})
            seen.push_back(Str(Pixel(&alert, 50, y)));
        Type(&alert, Key::Escape);
    };
    EXPECT_EQ(alert.ShowModal(0), 1);
    std::vector<std::string> expected = {Str(kBlack),    Str(kPaneGrid), Str(kPaneBack),
                                         Str(kPaneBack), Str(kPaneGrid), Str(kPaneGrid),
                                         Str(kPaneBack)};
    EXPECT_EQ(seen, expected);
}

TEST(XAlert, MessageOfFourLinesScrolls)
{
    struct Case
    {
        int lines;
        bool bScrollBar;
    } cases[] = {{1, false}, {3, false}, {4, true}};
    for (const Case& c : cases)
    {
        HookAlert alert(460, 120);
        // Words that each fill most of the 350-pixel box, one per line.
        std::string message;
        for (int i = 0; i < c.lines; i++)
            message += (i ? " " : "") + std::string(30, 'm');
        alert.AddLabel(message.c_str());
        alert.AddButton("Ok", -100, -10, 1);
        // Without a title, the message is the pane's first child.
        XText* pMessage = dynamic_cast<XText*>(Children(&alert)[0]);
        ASSERT_NE(pMessage, nullptr);
        int full = -1;
        alert.onShow = [&]
        {
            full = pMessage->GetFullHeight();
            Type(&alert, Key::Return);
        };
        alert.ShowModal(0);
        // The full height is 16 pixels a line less 2: 14, 46 and 62 for 1, 3 and 4 lines. The
        // message box seen in the layout test is 49 rows high (35 to 83), so 46 fits and 62 needs
        // the scroll bar.
        EXPECT_EQ(full, 16 * c.lines - 2) << c.lines;
        EXPECT_EQ(pMessage->HasScrollBarY(), c.bScrollBar) << c.lines;
    }
}

TEST(XAlert, Results)
{
    enum Action
    {
        kEnter,
        kEscape,
        kClickFirst,
        kClickSecond
    };
    struct Button
    {
        const char* label;
        long id;
    };
    struct Case
    {
        const char* name;
        std::vector<Button> buttons;
        Action action;
        long result;
    } cases[] = {
        {"one button 1, Enter", {{"Quit", 1}}, kEnter, 1},
        {"one button 1, Escape", {{"Quit", 1}}, kEscape, 1},
        {"one button 1, click", {{"Quit", 1}}, kClickFirst, 1},
        {"7 and 0, click on the first", {{"Yes", 7}, {"No", 0}}, kClickFirst, 7},
        {"7 and 0, click on the second", {{"Yes", 7}, {"No", 0}}, kClickSecond, 0},
        {"7 and 0, Escape clicks the cancel", {{"Yes", 7}, {"No", 0}}, kEscape, 0},
        {"7 and 0, Enter takes the first", {{"Yes", 7}, {"No", 0}}, kEnter, 7},
        {"5 and 1, Escape takes the default", {{"Five", 5}, {"One", 1}}, kEscape, 1},
        {"5 and 1, click on the first", {{"Five", 5}, {"One", 1}}, kClickFirst, 5},
        {"5 and 6, Escape takes the first", {{"Five", 5}, {"Six", 6}}, kEscape, 5},
        {"no button, Enter", {}, kEnter, 0},
        {"no button, Escape", {}, kEscape, 0},
    };
    for (const Case& c : cases)
    {
        HookAlert alert(460, 120);
        alert.AddTitle("Title");
        // Buttons are laid out from the right in 100-pixel steps: the first at -100 to -10, the
        // second at -200 to -110.
        long right = -10;
        for (const Button& b : c.buttons)
        {
            EXPECT_TRUE(alert.AddButton(b.label, right - 90, right, b.id));
            right -= 100;
        }
        // Taken before the loop starts. Child 0 is the title, so the buttons are children 1 and 2
        // in the order they were added.
        std::vector<XControl*> children = Children(&alert);
        alert.onShow = [&]
        {
            switch (c.action)
            {
            case kEnter:
                Type(&alert, Key::Return);
                break;
            case kEscape:
                Type(&alert, Key::Escape);
                break;
            case kClickFirst:
                Click(&alert, children[1]->GetWindowRect());
                break;
            case kClickSecond:
                Click(&alert, children[2]->GetWindowRect());
                break;
            }
        };
        EXPECT_EQ(alert.ShowModal(0), c.result) << c.name;
        EXPECT_FALSE(alert.IsModal()) << c.name;
    }
}

TEST(XAlert, EleventhButtonIsRefused)
{
    HookAlert alert(460, 120);
    for (long i = 0; i < 10; i++)
        EXPECT_TRUE(alert.AddButton("B", 10 + 40 * i, 45 + 40 * i, 100 + i)) << i;
    EXPECT_FALSE(alert.AddButton("B", 10, 45, 1));
    std::vector<XControl*> children = Children(&alert);
    ASSERT_EQ(children.size(), 10u);
    // The tenth button's command is 10 while its id is 109, and clicking it below still yields
    // 109: the result is the id, not the command.
    EXPECT_EQ(children[9]->GetCommand(), 10);
    // The refused button with id 1 did not become the default: Enter takes the first.
    alert.onShow = [&] { Type(&alert, Key::Return); };
    // Enter returns 100, the first button's id.
    EXPECT_EQ(alert.ShowModal(0), 100);
    alert.onShow = [&] { Click(&alert, children[9]->GetWindowRect()); };
    EXPECT_EQ(alert.ShowModal(0), 109);
}
