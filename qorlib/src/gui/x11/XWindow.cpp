#include "XWindow.h"

#include "QorPath.h"
#include "XlibColorSafe.h"
#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>
#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "X11Display.h"
#include "XPic.h"
#include "XWindowNative.h"

extern char** environ;

namespace
{
// _MOTIF_WM_HINTS: the de-facto way to ask window managers for fewer decorations and functions.
struct MotifHints
{
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};
const unsigned long kMotifFunctions = 1;
const unsigned long kMotifDecorations = 2;
const unsigned long kMotifAll = 1;
const unsigned long kMotifFuncClose = 32;

const long kEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                        PointerMotionMask | KeyPressMask | KeyReleaseMask | LeaveWindowMask | FocusChangeMask |
                        PropertyChangeMask;

// The file name of the running program.
bool ProgramName(std::string& name)
{
    const std::string path = QorProgramPath();
    name = QorLeafName(path.c_str());
    return !path.empty();
}

// The 32-bit items of a root window property; empty when it is not set.
std::vector<long> RootCardinals(Display* dpy, Window root, const char* name, long count)
{
    std::vector<long> values;
    Atom property = XInternAtom(dpy, name, True);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (property != None &&
        XGetWindowProperty(dpy, root, property, 0, count, False, XA_CARDINAL, &type, &format, &n,
                           &after, &data) == Success &&
        data && format == 32)
        values.assign((long*)data, (long*)data + n);
    if (data)
        XFree(data);
    return values;
}

// rc less the panels that a desktop keeps along the screen's edges: its part inside the current
// desktop's work area (_NET_WORKAREA), when a window manager sets one that rc overlaps.
XRect WithinWorkArea(Display* dpy, Window root, const XRect& rc)
{
    const std::vector<long> current = RootCardinals(dpy, root, "_NET_CURRENT_DESKTOP", 1);
    const long desktop = current.empty() ? 0 : current[0];
    const std::vector<long> areas = RootCardinals(dpy, root, "_NET_WORKAREA", 4 * (desktop + 1));
    if (desktop < 0 || areas.size() < (size_t)(4 * (desktop + 1)))
        return rc;
    const long* area = &areas[(size_t)(4 * desktop)];
    XRect within(std::max(rc.left, (int)area[0]), std::max(rc.top, (int)area[1]),
                 std::min(rc.right, (int)(area[0] + area[2] - 1)),
                 std::min(rc.bottom, (int)(area[1] + area[3] - 1)));
    return within.left <= within.right && within.top <= within.bottom ? within : rc;
}

// Names the window as desktops expect: class, machine and process.
void SetIdentity(Display* dpy, Window hWindow)
{
    X11Display& x = X11Display::Get();
    XWMHints hints;
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    // The program's file name names its windows ("quenzar", class "Quenzar").
    std::string instance, name;
    if (!ProgramName(instance))
        instance = "qorlib";
    name = instance;
    name[0] = (char)toupper((unsigned char)name[0]);
    XClassHint classHint;
    classHint.res_name = const_cast<char*>(instance.c_str());
    classHint.res_class = const_cast<char*>(name.c_str());
    // Also sets WM_CLIENT_MACHINE, which gives the process number below its meaning.
    XSetWMProperties(dpy, hWindow, nullptr, nullptr, nullptr, 0, nullptr, &hints, &classHint);
    unsigned long pid = (unsigned long)getpid();
    XChangeProperty(dpy, hWindow, x.m_atomWmPid, XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char*)&pid, 1);
}
} // namespace

XWindow* XWindow::GetWindowFromHandle(HWINDOW hWindow)
{
    return hWindow ? X11Display::Get().Find(hWindow) : nullptr;
}

bool XWindow::NativeCreate()
{
    X11Display& x = X11Display::Get();
    Display* dpy = x.GetDisplay();
    if (!dpy)
        return false;
    int cx = m_cx > 0 ? (int)m_cx : 1;
    int cy = m_cy > 0 ? (int)m_cy : 1;

    XSetWindowAttributes wa;
    wa.background_pixmap = None;
    wa.bit_gravity = NorthWestGravity;
    wa.event_mask = kEventMask;
    wa.cursor = x.GetCursor(0);
    Window hWindow = XCreateWindow(
        dpy, RootWindow(dpy, x.GetScreen()), (int)x.ToScreen(m_xLeft), (int)x.ToScreen(m_yTop),
        (unsigned int)x.ToScreen(cx), (unsigned int)x.ToScreen(cy), 0, CopyFromParent, InputOutput,
        CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask | CWCursor, &wa);
    if (!hWindow)
        return false;
    m_hWindow = hWindow;
    x.Register(hWindow, this, cx, cy);
    NativeTitle();
    NativeSizeLimits();

    // The delete protocol is always announced, so that a window manager that offers a close
    // box anyway never kills the program; without attribute 32 the request is ignored.
    XSetWMProtocols(dpy, hWindow, &x.m_atomDeleteWindow, 1);
    SetIdentity(dpy, hWindow);
    Atom type = (m_attrib & kUtility) ? x.m_atomTypeUtility : x.m_atomTypeNormal;
    XChangeProperty(dpy, hWindow, x.m_atomWindowType, XA_ATOM, 32, PropModeReplace,
                    (unsigned char*)&type, 1);
    MotifHints motif = {kMotifDecorations, 0, (m_attrib & kPlain) ? 0 : kMotifAll, 0, 0};
    if (!(m_attrib & kCloseBox))
    {
        motif.flags |= kMotifFunctions;
        motif.functions = kMotifAll | kMotifFuncClose; // all functions but close
    }
    XChangeProperty(dpy, hWindow, x.m_atomMotifHints, x.m_atomMotifHints, 32, PropModeReplace,
                    (unsigned char*)&motif, 5);
    if (m_hParent)
        NativeParent();
    return true;
}

XRect XWindow::NativeMainScreen()
{
    X11Display& x = X11Display::Get();
    Display* dpy = x.GetDisplay();
    if (!dpy)
        return XRect(0, 0, (int)m_cx - 1, (int)m_cy - 1);
    Window root = RootWindow(dpy, x.GetScreen());
    XRect rc(0, 0, DisplayWidth(dpy, x.GetScreen()) - 1, DisplayHeight(dpy, x.GetScreen()) - 1);
    int event, error, n = 0;
    XRRMonitorInfo* monitors =
        XRRQueryExtension(dpy, &event, &error) ? XRRGetMonitors(dpy, root, True, &n) : nullptr;
    // The primary monitor; without one, the monitor that holds the pointer.
    const XRRMonitorInfo* pChosen = nullptr;
    for (int i = 0; i < n; i++)
        if (monitors[i].primary)
            pChosen = &monitors[i];
    int xPointer = -1, yPointer = -1, xChild, yChild;
    Window rootReturn, child;
    unsigned int keys;
    if (!pChosen)
        XQueryPointer(dpy, root, &rootReturn, &child, &xPointer, &yPointer, &xChild, &yChild,
                      &keys);
    for (int i = 0; i < n && !pChosen; i++)
    {
        const XRRMonitorInfo& m = monitors[i];
        if (xPointer >= m.x && xPointer < m.x + m.width && yPointer >= m.y &&
            yPointer < m.y + m.height)
            pChosen = &m;
    }
    if (pChosen)
        rc = XRect(pChosen->x, pChosen->y, pChosen->x + pChosen->width - 1,
                   pChosen->y + pChosen->height - 1);
    if (monitors)
        XRRFreeMonitors(monitors);
    rc = WithinWorkArea(dpy, root, rc);
    return XRect((int)x.FromScreen(rc.left), (int)x.FromScreen(rc.top),
                 (int)x.FromScreen(rc.right + 1) - 1, (int)x.FromScreen(rc.bottom + 1) - 1);
}

void XWindow::NativeParent()
{
    if (m_hWindow && m_hParent)
        XSetTransientForHint(X11Display::Get().GetDisplay(), m_hWindow, m_hParent);
}

void XWindow::NativeModalState(bool bModal)
{
    X11Display& x = X11Display::Get();
    Display* dpy = x.GetDisplay();
    if (!m_hWindow)
        return;
    XWindowAttributes wa;
    if (XGetWindowAttributes(dpy, m_hWindow, &wa) && wa.map_state == IsUnmapped)
    {
        // Before the window is shown the property itself says it; afterwards only the window
        // manager may change it.
        if (bModal)
            XChangeProperty(dpy, m_hWindow, x.m_atomState, XA_ATOM, 32, PropModeReplace,
                            (unsigned char*)&x.m_atomStateModal, 1);
        else
            XDeleteProperty(dpy, m_hWindow, x.m_atomState);
        return;
    }
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = m_hWindow;
    ev.xclient.message_type = x.m_atomState;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = bModal ? 1 : 0; // add or remove
    ev.xclient.data.l[1] = (long)x.m_atomStateModal;
    ev.xclient.data.l[3] = 1; // from an application
    XSendEvent(dpy, RootWindow(dpy, x.GetScreen()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(dpy);
}

void XWindow::NativeRunModal()
{
    X11Display& x = X11Display::Get();
    XWindow* pOuter = x.GetModalWindow();
    x.SetModalWindow(this);
    x.RunUntil([this] { return !m_bModal; });
    x.SetModalWindow(pOuter);
}

void XWindow::NativeDestroy()
{
    if (!m_hWindow)
        return;
    X11Display& x = X11Display::Get();
    if (x.GetModalWindow() == this)
        x.SetModalWindow(nullptr);
    HWINDOW hWindow = m_hWindow;
    m_hWindow = 0;
    m_drag.bShown = false;
    x.Unregister(hWindow);
    XDestroyWindow(x.GetDisplay(), hWindow);
    XFlush(x.GetDisplay());
}

void XWindow::NativeCloseBox()
{
    X11Display& x = X11Display::Get();
    XWindow* pModal = x.GetModalWindow();
    if (!(m_attrib & kCloseBox) || (pModal && pModal != this))
        return;
    HWINDOW hWindow = m_hWindow;
    Close(true);
    // OnClose may have ended the program or destroyed the window object.
    if (x.Find(hWindow) == this)
        NativeDestroy();
}

void XWindow::NativeShow()
{
    Display* dpy = X11Display::Get().GetDisplay();
    XWindowAttributes wa;
    bool bMapped = XGetWindowAttributes(dpy, m_hWindow, &wa) && wa.map_state == IsViewable;
    XMapRaised(dpy, m_hWindow);
    // An unmapped window takes the focus when its MapNotify arrives.
    if (bMapped)
        XWindowNative::TakeFocus(this);
    Draw(nullptr);
}

void XWindow::NativeHide()
{
    Display* dpy = X11Display::Get().GetDisplay();
    XUnmapWindow(dpy, m_hWindow);
    // Without a window manager nobody else hands the focus back to the parent.
    if (XWindow* pParent = GetParentWindow())
        XWindowNative::TakeFocus(pParent);
    XFlush(dpy);
}

bool XWindow::NativeScreenRect(XRect& rc)
{
    X11Display& x = X11Display::Get();
    Display* dpy = x.GetDisplay();
    Window root, child;
    int xWin, yWin, xRoot, yRoot;
    unsigned int cx, cy, border, depth;
    if (!dpy || !XGetGeometry(dpy, m_hWindow, &root, &xWin, &yWin, &cx, &cy, &border, &depth) ||
        !XTranslateCoordinates(dpy, m_hWindow, root, 0, 0, &xRoot, &yRoot, &child))
        return false;
    long left = x.FromScreen(xRoot), top = x.FromScreen(yRoot);
    rc = XRect((int)left, (int)top, (int)(left + x.FromScreen(cx)) - 1,
               (int)(top + x.FromScreen(cy)) - 1);
    return true;
}

void XWindow::NativeRedraw()
{
    Display* dpy = X11Display::Get().GetDisplay();
    XClearArea(dpy, m_hWindow, 0, 0, 0, 0, True);
    XFlush(dpy);
}

void XWindow::NativeTitle()
{
    X11Display& x = X11Display::Get();
    XStoreName(x.GetDisplay(), m_hWindow, m_title);
    XChangeProperty(x.GetDisplay(), m_hWindow, x.m_atomNetWmName, x.m_atomUtf8String, 8,
                    PropModeReplace, (unsigned char*)m_title, (int)strlen(m_title));
}

void XWindow::NativeSize()
{
    X11Display& x = X11Display::Get();
    NativeSizeLimits();
    XResizeWindow(x.GetDisplay(), m_hWindow, (unsigned int)x.ToScreen(m_cx),
                  (unsigned int)x.ToScreen(m_cy));
    x.ResizeImage(m_hWindow, (int)m_cx, (int)m_cy);
    XFlush(x.GetDisplay());
}

void XWindow::NativeMove()
{
    X11Display& x = X11Display::Get();
    XMoveWindow(x.GetDisplay(), m_hWindow, (int)x.ToScreen(m_xLeft), (int)x.ToScreen(m_yTop));
    XFlush(x.GetDisplay());
}

void XWindow::NativeSizeLimits()
{
    X11Display& x = X11Display::Get();
    XSizeHints* pHints = XAllocSizeHints();
    if (!pHints)
        return;
    // Static gravity: the position is that of the content area, whatever frame a window
    // manager puts around it, so that a centred content area stays centred.
    pHints->flags = PPosition | USPosition | PMinSize | PMaxSize | PWinGravity;
    pHints->x = (int)x.ToScreen(m_xLeft);
    pHints->y = (int)x.ToScreen(m_yTop);
    pHints->win_gravity = StaticGravity;
    long minCx = m_cx, minCy = m_cy, maxCx = m_cx, maxCy = m_cy;
    if (m_attrib & kResizable)
    {
        minCx = m_minCx;
        minCy = m_minCy;
        maxCx = m_maxCx;
        maxCy = m_maxCy;
    }
    pHints->min_width = (int)x.ToScreen(minCx);
    pHints->min_height = (int)x.ToScreen(minCy);
    pHints->max_width = (int)x.ToScreen(maxCx);
    pHints->max_height = (int)x.ToScreen(maxCy);
    XSetWMNormalHints(x.GetDisplay(), m_hWindow, pHints);
    XFree(pHints);
}

void XWindow::NativeHideDragFrame()
{
    // The frame is painted on the screen only; the window's image restores what it covered.
    X11Display::Get().ShowImage(m_hWindow, m_drag.rcMem);
}

bool XWindow::NativeShowDragFrame()
{
    X11Display& x = X11Display::Get();
    cairo_t* cr = x.CreateScreenContext(m_hWindow);
    if (!cr)
        return false;
    XDrawLib lib;
    lib.Init(m_hWindow, 0, 0);
    if (lib.Open(GetWindowRect(), cr))
    {
        DrawDragLabel(lib);
        lib.Close();
    }
    cairo_surface_flush(cairo_get_target(cr));
    cairo_destroy(cr);
    XFlush(x.GetDisplay());
    return true;
}

void XWindow::NativeOpenUrl(const char* url)
{
    // Started without a shell, so the address is one argument whatever it contains.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};
    pid_t pid;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return;
    std::thread(
        [pid]
        {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
                ;
        })
        .detach();
}

void XWindow::NativeCursor(long kCursor)
{
    X11Display& x = X11Display::Get();
    XDefineCursor(x.GetDisplay(), m_hWindow, x.GetCursor(kCursor));
    XFlush(x.GetDisplay());
}

bool XWindow::SetIcon(int)
{
    // X keeps one icon per program, so the number is not needed: the picture is
    // "<program>-icon.png" among the program's pictures. Without one the desktop's default
    // icon stays, which is no failure, as on Mac OS X.
    std::string program;
    XPic pic;
    if (!m_hWindow || !ProgramName(program) || !pic.Load((program + "-icon.png").c_str()))
        return true;
    cairo_surface_t* pImage = pic.GetHandle();
    cairo_surface_flush(pImage);
    // The pixels themselves, also of a picture drawn for a high-DPI screen.
    int cx = cairo_image_surface_get_width(pImage);
    int cy = cairo_image_surface_get_height(pImage);
    const unsigned char* data = cairo_image_surface_get_data(pImage);
    int stride = cairo_image_surface_get_stride(pImage);
    bool bAlpha = cairo_image_surface_get_format(pImage) == CAIRO_FORMAT_ARGB32;

    // Width, height, then ARGB pixels with straight alpha; Xlib takes 32-bit items as longs.
    std::vector<unsigned long> icon;
    icon.reserve(2 + (size_t)cx * (size_t)cy);
    icon.push_back((unsigned long)cx);
    icon.push_back((unsigned long)cy);
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
        {
            uint32_t px = *(const uint32_t*)(data + y * stride + x * 4);
            uint32_t a = bAlpha ? px >> 24 : 255;
            uint32_t rgb[3] = {(px >> 16) & 255, (px >> 8) & 255, px & 255};
            // Cairo keeps colours premultiplied by alpha.
            if (a != 0 && a != 255)
                for (uint32_t& c : rgb)
                    c = (c * 255 + a / 2) / a;
            icon.push_back((unsigned long)(a << 24 | rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
        }
    Display* dpy = X11Display::Get().GetDisplay();
    XChangeProperty(dpy, m_hWindow, XInternAtom(dpy, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, (unsigned char*)icon.data(), (int)icon.size());
    XFlush(dpy);
    return true;
}

void XWindow::EnableDropFile() {}
