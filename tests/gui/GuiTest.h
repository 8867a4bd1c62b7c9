#pragma once
// Helpers of the toolkit's tests: a window and a control that record what reaches them, event
// synthesis through the X server, and pixel reads from a window's image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "X11Display.h"
#include "XControl.h"
#include "XDrawLib.h"
#include "XWindow.h"

namespace guitest
{
using Log = std::vector<std::string>;

// Dispatches everything the server and the queue hold.
void Pump();

// The colour of a pixel of the window's image (alpha 255).
XColor Pixel(XWindow* pWindow, int x, int y);
// The colour of the pixel as the X server shows it in the window.
XColor ScreenPixel(XWindow* pWindow, int x, int y);
std::string Str(const XColor& c);

// Events sent to the window through the server, as a user's input would arrive.
void SendButton(XWindow* pWindow, bool bPress, int x, int y, unsigned int button,
                unsigned int state = 0);
void SendMotion(XWindow* pWindow, int x, int y, unsigned int state = 0);
void SendLeave(XWindow* pWindow, int x, int y);
void SendKey(XWindow* pWindow, unsigned long keysym, unsigned int state = 0);
void SendDeleteRequest(XWindow* pWindow);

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
