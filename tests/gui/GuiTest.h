#pragma once
// Helpers of the toolkit's tests: a window and a control that record what reaches them, input
// injected through each platform's own event entry, and pixel reads from what a window drew.
// The platform halves (x11/GuiTest.cpp, win32/GuiTest.cpp) hold what touches the platform, so
// that one test case checks both halves of the toolkit; GuiTestPlatform.h in each half names
// the few expectations that must differ between them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GuiTestPlatform.h"
#include "XControl.h"
#include "XDrawLib.h"
#include "XWindow.h"

namespace guitest
{
using Log = std::vector<std::string>;

// Dispatches everything the platform and the queue hold.
void Pump();
// Dispatches events and messages, waiting for them, until done() is true.
void RunUntil(const std::function<bool()>& done);
// Number of posted window messages waiting.
size_t QueuedMessages();

// The colour of a pixel of what the window drew (alpha 255): on X11 the window's image, on
// Windows what the window holds after the open drawing pass (if any) is shown.
XColor Pixel(XWindow* pWindow, int x, int y);
// The colour of the pixel as the platform shows it in the window.
XColor ScreenPixel(XWindow* pWindow, int x, int y);
std::string Str(const XColor& c);

// Input as a user's would arrive: through the X server on X11, as messages in the window's
// queue on Windows; Pump or a modal loop delivers it. Buttons and keys are the toolkit's.
enum : long
{
    kPrimary = 1,
    kSecondary = 2
};
enum : long
{
    kShift = 1,
    kControl = 2,
    kAlt = 8
};
enum class Key
{
    Return,
    KeypadEnter,
    Escape,
    Tab,
    BackSpace,
    Delete,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End
};
void Press(XWindow* pWindow, int x, int y, long button = kPrimary, long keys = 0);
void Release(XWindow* pWindow, int x, int y, long button = kPrimary);
// With the buttons still pressed held down.
void Move(XWindow* pWindow, int x, int y);
void Type(XWindow* pWindow, Key key);
// A character key without modifiers.
void Type(XWindow* pWindow, char c);
// A key or a character typed with modifiers held (kShift, kControl, kAlt); delivered before it
// returns.
void TypeWith(XWindow* pWindow, Key key, long keys);
void TypeWith(XWindow* pWindow, char c, long keys);
// Alt pressed (bDown) or released alone; delivered before it returns.
void HoldAlt(XWindow* pWindow, bool bDown);
// Press and release.
void Click(XWindow* pWindow, int x, int y, long button = kPrimary);

// A window that logs its handlers.
class TestWindow : public XWindow
{
  public:
    TestWindow(long attrib = 0, long cx = 200, long cy = 100) : XWindow(10, 10, attrib)
    {
        SetSize(cx, cy);
    }
    void OnCreate() override { log.push_back("create"); }
    void OnShow() override;
    void OnCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam) override;
    void OnMessage(unsigned long dwId, intptr_t wParam, intptr_t lParam) override;
    bool OnKeyDown(long key, long modKeys) override;
    bool OnMouseDown(long x, long y, long button, long keys) override;
    void OnMouseMove(long x, long y, long keys) override;
    void OnMouseUp(long x, long y, long button) override;
    void OnControlMouseDown(long command) override;
    void OnControlMouseUp(long command) override;
    void OnClose() override;

    Log log;
    bool bPostOnShow = false;
    bool bWantMouse = false;
    bool bCloseOnCommand = false;
};

// A control that logs its hooks into a shared log and counts its draws.
class TestControl : public XControl
{
  public:
    TestControl(XNode* pParent, XRect rc, const char* name, Log* pLog, long id = 0)
        : XControl(pParent, rc, id), m_name(name), m_pLog(pLog)
    {
    }
    void OnDraw(XDrawLib* pDraw) override;
    bool OnMouseDown(long x, long y, long button, long keys) override;
    void OnMouseMove(long x, long y, long keys) override;
    void OnMouseUp(long x, long y, long button) override;
    void OnMouseEnter() override { Add("enter"); }
    void OnMouseLeave() override { Add("leave"); }
    bool OnKeyDown(long key, long modKeys) override;
    void OnSetLabel() override { labelChanges++; }
    void OnRubberBand(XRect& rc) override;
    bool OnXDrag(int x, int y, intptr_t wParam, intptr_t lParam) override;
    bool OnXDrop(int x, int y, intptr_t wParam, intptr_t lParam) override;
    void OnValueChanged(int value) override;
    void OnValueChanged(float value) override;

    int draws = 0;
    int labelChanges = 0;
    bool bTakePress = true;
    bool bCommandOnUp = false;
    bool bTakeKeys = false;
    bool bDropTarget = false;
    // What OnDraw paints over the whole control, when not transparent.
    XColor fill = XColor(0, 0, 0, 0);

  private:
    void Add(const std::string& entry);
    std::string m_name;
    Log* m_pLog;
};

std::string Join(const Log& log);
} // namespace guitest
