// The X11 half of the tests' helpers: input sent to the window through the X server, as a
// user's arrives, and pixels read from the window's off-screen image.
#include "GuiTestX11.h"

#include <X11/keysym.h>
#include <cairo.h>

namespace guitest
{
// Pump, RunUntil and QueuedMessages hand over to the one X11Display, whose loop delivers the
// events that the Send functions below put on the server.
void Pump()
{
    X11Display::Get().DispatchPending();
}

void RunUntil(const std::function<bool()>& done)
{
    X11Display::Get().RunUntil(done);
}

size_t QueuedMessages()
{
    return X11Display::Get().QueuedMessages();
}

XColor Pixel(XWindow* pWindow, int x, int y)
{
    cairo_surface_t* pImage = X11Display::Get().GetImage(pWindow->GetHandle());
    // A window with no image reads as transparent black, which no opaque colour read here can
    // equal.
    if (!pImage)
        return XColor(0, 0, 0, 0);
    // Flushing first makes any drawing still pending on the surface reach the bytes read below.
    cairo_surface_flush(pImage);
    const unsigned char* data = cairo_image_surface_get_data(pImage);
    int stride = cairo_image_surface_get_stride(pImage);
    // Each row is stride bytes long and each pixel is a native 32-bit word with red in bits 16-23.
    // For example, x 3 and y 2 with a stride of 800 read at byte 1612. Alpha is reported as 255
    // whatever was stored.
    uint32_t px = *(const uint32_t*)(data + y * stride + x * 4);
    return XColor((int)(px >> 16) & 255, (int)(px >> 8) & 255, (int)px & 255, 255);
}

XColor ScreenPixel(XWindow* pWindow, int x, int y)
{
    Display* dpy = X11Display::Get().GetDisplay();
    // Unlike Pixel, this asks the server for one pixel of what the window shows.
    XImage* pImage = XGetImage(dpy, pWindow->GetHandle(), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!pImage)
        return XColor(0, 0, 0, 0);
    unsigned long px = XGetPixel(pImage, 0, 0);
    XDestroyImage(pImage);
    return XColor((int)(px >> 16) & 255, (int)(px >> 8) & 255, (int)px & 255, 255);
}

namespace
{
// XSendEvent marks the event as sent and delivers it, without propagation, to clients that select
// mask on the window. Flushing puts it on the wire before the caller pumps.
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

namespace
{
void SendKeyEvent(XWindow* pWindow, int type, unsigned long keysym, unsigned int state)
{
    Display* dpy = X11Display::Get().GetDisplay();
    XEvent ev = {};
    ev.type = type;
    ev.xkey.root = Root();
    ev.xkey.keycode = XKeysymToKeycode(dpy, keysym);
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    Send(pWindow, ev, type == KeyPress ? KeyPressMask : KeyReleaseMask);
}
} // namespace

void SendKey(XWindow* pWindow, unsigned long keysym, unsigned int state)
{
    SendKeyEvent(pWindow, KeyPress, keysym, state);
}

void SendKeyRelease(XWindow* pWindow, unsigned long keysym, unsigned int state)
{
    SendKeyEvent(pWindow, KeyRelease, keysym, state);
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
    // With NoEventMask the event goes to the client that created the window, in the WM_PROTOCOLS
    // form that window managers use to ask for a close.
    Send(pWindow, ev, NoEventMask);
}

namespace
{
// The buttons held down, as X reports them in the state of later events.
unsigned int g_buttonsDown = 0;

// Any button other than kSecondary is sent as X's first button.
unsigned int XButton(long button)
{
    return button == kSecondary ? Button3 : Button1;
}

// Clicks carry only Shift and Control; Alt is added only by State, which is used for keys.
unsigned int XState(long keys)
{
    return (keys & kShift ? ShiftMask : 0) | (keys & kControl ? ControlMask : 0);
}
} // namespace

void Press(XWindow* pWindow, int x, int y, long button, long keys)
{
    SendButton(pWindow, true, x, y, XButton(button), XState(keys));
    // The bit is set after the press is sent, since X reports in an event's state the buttons held
    // before that event. For example, kSecondary sets Button1Mask << 2, which is Button3Mask.
    g_buttonsDown |= Button1Mask << (XButton(button) - Button1);
}

void Release(XWindow* pWindow, int x, int y, long button)
{
    g_buttonsDown &= ~(Button1Mask << (XButton(button) - Button1));
    SendButton(pWindow, false, x, y, XButton(button));
}

void Move(XWindow* pWindow, int x, int y)
{
    // Motion carries the held buttons, so a move between Press and Release reads as a drag.
    SendMotion(pWindow, x, y, g_buttonsDown);
}

namespace
{
unsigned long KeySym(Key key)
{
    static const unsigned long kSyms[] = {XK_Return, XK_KP_Enter, XK_Escape, XK_Tab,  XK_BackSpace,
                                          XK_Delete, XK_Up,       XK_Down,   XK_Left, XK_Right,
                                          XK_Prior,  XK_Next,     XK_Home,   XK_End};
    // The Key's value indexes the table, so the table's order must follow the enumeration's.
    return kSyms[static_cast<int>(key)];
}

unsigned int State(long keys)
{
    return (keys & kShift ? ShiftMask : 0) | (keys & kControl ? ControlMask : 0) |
           (keys & kAlt ? Mod1Mask : 0);
}
} // namespace

void Type(XWindow* pWindow, Key key)
{
    // Type sends the key press without pumping; TypeWith pumps afterwards.
    SendKey(pWindow, KeySym(key));
}

void TypeWith(XWindow* pWindow, Key key, long keys)
{
    SendKey(pWindow, KeySym(key), State(keys));
    Pump();
}

void TypeWith(XWindow* pWindow, char c, long keys)
{
    // The cast keeps bytes above 127 positive, so they name Latin-1 key symbols.
    SendKey(pWindow, (unsigned char)c, State(keys));
    Pump();
}

void HoldAlt(XWindow* pWindow, bool bDown)
{
    if (bDown)
        SendKey(pWindow, XK_Alt_L);
    else
        SendKeyRelease(pWindow, XK_Alt_L, Mod1Mask);
    Pump();
}

void Type(XWindow* pWindow, char c)
{
    // Latin-1 key symbols are their characters.
    SendKey(pWindow, (unsigned char)c);
}
} // namespace guitest
