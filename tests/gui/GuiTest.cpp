#include "GuiTest.h"

#include <X11/keysym.h>
#include <cairo.h>

#include <sstream>

#include "XFourCC.h"

namespace guitest
{
void Pump()
{
    X11Display::Get().DispatchPending();
}

XColor Pixel(XWindow* pWindow, int x, int y)
{
    cairo_surface_t* pImage = X11Display::Get().GetImage(pWindow->GetHandle());
    if (!pImage)
        return XColor(0, 0, 0, 0);
    cairo_surface_flush(pImage);
    const unsigned char* data = cairo_image_surface_get_data(pImage);
    int stride = cairo_image_surface_get_stride(pImage);
    uint32_t px = *(const uint32_t*)(data + y * stride + x * 4);
    return XColor((int)(px >> 16) & 255, (int)(px >> 8) & 255, (int)px & 255, 255);
}

XColor ScreenPixel(XWindow* pWindow, int x, int y)
{
    Display* dpy = X11Display::Get().GetDisplay();
    XImage* pImage = XGetImage(dpy, pWindow->GetHandle(), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!pImage)
        return XColor(0, 0, 0, 0);
    unsigned long px = XGetPixel(pImage, 0, 0);
    XDestroyImage(pImage);
    return XColor((int)(px >> 16) & 255, (int)(px >> 8) & 255, (int)px & 255, 255);
}

std::string Str(const XColor& c)
{
    std::ostringstream s;
    s << "(" << c.red() << "," << c.green() << "," << c.blue() << "," << c.alpha() << ")";
    return s.str();
}

namespace
{
void Send(XWindow* pWindow, XEvent& ev, long mask)
{
    Display* dpy = X11Display::Get().GetDisplay();
    ev.xany.display = dpy;
    ev.xany.window = pWindow->GetHandle();
    XSendEvent(dpy, pWindow->GetHandle(), False, mask, &ev);
    XFlush(dpy);
}

Window Root()
{
    X11Display& x = X11Display::Get();
    return RootWindow(x.GetDisplay(), x.GetScreen());
}
} // namespace

void SendButton(XWindow* pWindow, bool bPress, int x, int y, unsigned int button,
                unsigned int state)
{
    XEvent ev = {};
    ev.type = bPress ? ButtonPress : ButtonRelease;
    ev.xbutton.root = Root();
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.state = state;
    ev.xbutton.button = button;
    ev.xbutton.same_screen = True;
    Send(pWindow, ev, bPress ? ButtonPressMask : ButtonReleaseMask);
}

void SendMotion(XWindow* pWindow, int x, int y, unsigned int state)
{
    XEvent ev = {};
    ev.type = MotionNotify;
    ev.xmotion.root = Root();
    ev.xmotion.x = x;
    ev.xmotion.y = y;
    ev.xmotion.state = state;
    ev.xmotion.same_screen = True;
    Send(pWindow, ev, PointerMotionMask);
}

void SendLeave(XWindow* pWindow, int x, int y)
{
    XEvent ev = {};
    ev.type = LeaveNotify;
    ev.xcrossing.root = Root();
    ev.xcrossing.x = x;
    ev.xcrossing.y = y;
    ev.xcrossing.mode = NotifyNormal;
    ev.xcrossing.same_screen = True;
    Send(pWindow, ev, LeaveWindowMask);
}

void SendKey(XWindow* pWindow, unsigned long keysym, unsigned int state)
{
    Display* dpy = X11Display::Get().GetDisplay();
    XEvent ev = {};
    ev.type = KeyPress;
    ev.xkey.root = Root();
    ev.xkey.keycode = XKeysymToKeycode(dpy, keysym);
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    Send(pWindow, ev, KeyPressMask);
}

void SendDeleteRequest(XWindow* pWindow)
{
    X11Display& x = X11Display::Get();
    XEvent ev = {};
    ev.type = ClientMessage;
    ev.xclient.message_type = x.m_atomProtocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)x.m_atomDeleteWindow;
    ev.xclient.data.l[1] = CurrentTime;
    Send(pWindow, ev, NoEventMask);
}

// ---- TestWindow

void TestWindow::OnShow()
{
    log.push_back("show");
    if (bPostOnShow)
        XMessenger::PostWindowMsg(GetHandle(), 5, 0, 0);
}

void TestWindow::OnCommand(unsigned long dwId, intptr_t wParam, intptr_t lParam)
{
    log.push_back("command " + std::to_string(dwId) + " " + std::to_string(wParam) + " " +
                  std::to_string(lParam));
    if (bCloseOnCommand)
        Close(true);
}

void TestWindow::OnMessage(unsigned long dwId, intptr_t wParam, intptr_t lParam)
{
    log.push_back("message " + std::to_string(dwId) + " " + std::to_string(wParam) + " " +
                  std::to_string(lParam));
}

bool TestWindow::OnKeyDown(long key, long modKeys)
{
    log.push_back("key " + std::to_string(key) + " " + std::to_string(modKeys));
    return false;
}

bool TestWindow::OnMouseDown(long x, long y, long button, long keys)
{
    log.push_back("window down " + std::to_string(x) + "," + std::to_string(y) + " " +
                  std::to_string(button) + " " + std::to_string(keys));
    return bWantMouse;
}

void TestWindow::OnMouseMove(long x, long y, long)
{
    log.push_back("window move " + std::to_string(x) + "," + std::to_string(y));
}

void TestWindow::OnMouseUp(long x, long y, long button)
{
    log.push_back("window up " + std::to_string(x) + "," + std::to_string(y) + " " +
                  std::to_string(button));
}

void TestWindow::OnControlMouseDown(long command)
{
    log.push_back("control down " + std::to_string(command));
}

void TestWindow::OnControlMouseUp(long command)
{
    log.push_back("control up " + std::to_string(command));
}

void TestWindow::OnClose()
{
    log.push_back("close");
}

// ---- TestControl

void TestControl::Add(const std::string& entry)
{
    if (m_pLog)
        m_pLog->push_back(m_name + " " + entry);
}

void TestControl::OnDraw(XDrawLib* pDraw)
{
    draws++;
    if (!fill.IsTransparent())
        pDraw->FillSolidRect(GetLocalRect(), fill, 0);
}

bool TestControl::OnMouseDown(long x, long y, long button, long keys)
{
    Add("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(button) + " " +
        std::to_string(keys));
    return bTakePress;
}

void TestControl::OnMouseMove(long x, long y, long)
{
    Add("move " + std::to_string(x) + "," + std::to_string(y));
}

void TestControl::OnMouseUp(long x, long y, long button)
{
    Add("up " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(button));
    if (bCommandOnUp)
        Command(0, 0);
}

bool TestControl::OnKeyDown(long key, long modKeys)
{
    Add("key " + std::to_string(key) + " " + std::to_string(modKeys));
    return bTakeKeys;
}

void TestControl::OnRubberBand(XRect& rc)
{
    Add("band " + std::to_string(rc.left) + "," + std::to_string(rc.top) + "-" +
        std::to_string(rc.right) + "," + std::to_string(rc.bottom));
}

bool TestControl::OnXDrag(int x, int y, intptr_t, intptr_t)
{
    Add("xdrag " + std::to_string(x) + "," + std::to_string(y));
    return bDropTarget;
}

bool TestControl::OnXDrop(int x, int y, intptr_t wParam, intptr_t lParam)
{
    Add("xdrop " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(wParam) +
        " " + std::to_string(lParam));
    return true;
}

void TestControl::OnValueChanged(int value)
{
    Add("int " + std::to_string(value));
    XControl::OnValueChanged(value);
}

void TestControl::OnValueChanged(float value)
{
    Add("float " + std::to_string(value));
    XControl::OnValueChanged(value);
}

std::string Join(const Log& log)
{
    std::string s;
    for (const std::string& entry : log)
        s += (s.empty() ? "" : " | ") + entry;
    return s;
}
} // namespace guitest
