/*
 * Native X11 side of XWindow: it creates, shows, hides and destroys the window and sets its title,
 * size hints, window-manager hints, icon and drag frame. Every call goes through the X11Display
 * singleton, where each window handle is registered against its XWindow. NativeTitle, NativeSize,
 * NativeMove and NativeSizeLimits use m_hWindow without checking it, so Create must have run
 * first. Show creates the window on demand, and ShowModal runs the display's loop until Close.
 */
#include "XWindow.h"

#include "QorPath.h"

#include <X11/Xatom.h>
#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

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
    // These are the five items of the _MOTIF_WM_HINTS property in order. Xlib passes format-32
    // data as longs, so each field is a long.
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};
const unsigned long kMotifFunctions = 1;
const unsigned long kMotifDecorations = 2;
// In functions, the all bit inverts the meaning of the other bits, so kMotifAll | kMotifFuncClose
// names the one function to leave out.
const unsigned long kMotifAll = 1;
const unsigned long kMotifFuncClose = 32;

// The file name of the running program.
bool ProgramName(std::string& name)
{
    // Fails only when the program's path is empty. name is whatever QorLeafName gives for that
    // path.
    const std::string path = QorProgramPath();
    name = QorLeafName(path.c_str());
    return !path.empty();
}
} // namespace

XWindow* XWindow::GetWindowFromHandle(HWINDOW hWindow)
{
    return hWindow ? X11Display::Get().Find(hWindow) : nullptr;
}

bool XWindow::Create()
{
    X11Display& x = X11Display::Get();
    Display* dpy = x.GetDisplay();
    if (m_hWindow)
        return true;
    if (!dpy)
        return false;
    // X refuses windows with a width or height of 0, so any size not above 0 becomes 1.
    int cx = m_cx > 0 ? (int)m_cx : 1;
    int cy = m_cy > 0 ? (int)m_cy : 1;
    if (m_attrib & kCentred)
    {
        XWindow* pParent = GetParentWindow();
        XRect rcArea = pParent ? pParent->GetScreenRect()
                               : XRect(0, 0, DisplayWidth(dpy, x.GetScreen()) - 1,
                                       DisplayHeight(dpy, x.GetScreen()) - 1);
        // Centres the window within the parent's screen rectangle or the whole screen. For
        // example, an area 1920 wide starting at 0 with cx 400 gives m_xLeft 760.
        m_xLeft = rcArea.left + (rcArea.Width() - cx) / 2;
        m_yTop = rcArea.top + (rcArea.Height() - cy) / 2;
    }

    XSetWindowAttributes wa;
    // With no background, X leaves exposed areas as they are instead of clearing them. North-west
    // bit gravity keeps the contents in place when the window grows.
    wa.background_pixmap = None;
    wa.bit_gravity = NorthWestGravity;
    wa.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                    PointerMotionMask | KeyPressMask | LeaveWindowMask;
    Window hWindow = XCreateWindow(dpy, RootWindow(dpy, x.GetScreen()), (int)m_xLeft, (int)m_yTop,
                                   cx, cy, 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWBackPixmap | CWBitGravity | CWEventMask, &wa);
    if (!hWindow)
        return false;
    m_hWindow = hWindow;
    x.Register(hWindow, this, cx, cy);
    NativeTitle();
    NativeSizeLimits();

    // The delete protocol is always announced, so that a window manager that offers a close
    // box anyway never kills the program; without attribute 32 the request is ignored.
    XSetWMProtocols(dpy, hWindow, &x.m_atomDeleteWindow, 1);
    XWMHints hints;
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(dpy, hWindow, &hints);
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
        XSetTransientForHint(dpy, hWindow, m_hParent);

    OnCreate();

    // m_hWindow is tested again after OnCreate, and it also decides the result. The saved
    // rectangle m_xpos is applied only when its width and height are positive, and its size only
    // for a resizable window.
    if (m_hWindow && m_xpos && m_xpos->right > m_xpos->left && m_xpos->bottom > m_xpos->top)
    {
        if (m_attrib & kResizable)
            SetSize(m_xpos->right - m_xpos->left, m_xpos->bottom - m_xpos->top);
        SetPosition(m_xpos->left, m_xpos->top);
    }
    return m_hWindow != 0;
}

// Clears the display's modal pointer if it names this window. m_hWindow is zeroed before
// Unregister and XDestroyWindow, so every method sees no window from here on. A drag frame is
// forgotten, not restored.
void XWindow::DestroyNative()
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

void XWindow::Show()
{
    if (!m_hWindow)
        Create();
    m_bModal = false;
    if (m_hWindow)
    {
        Display* dpy = X11Display::Get().GetDisplay();
        m_drawlib.Init(m_hWindow, 0, m_yOffsetToolbar);
        XWindowAttributes wa;
        bool bMapped = XGetWindowAttributes(dpy, m_hWindow, &wa) && wa.map_state == IsViewable;
        XMapRaised(dpy, m_hWindow);
        // An unmapped window takes the focus when its MapNotify arrives.
        if (bMapped)
            XWindowNative::TakeFocus(this);
        Draw(nullptr);
    }
    OnShow();
}

bool XWindow::ShowModal(HWINDOW hParent)
{
    X11Display& x = X11Display::Get();
    m_hParent = hParent;
    if (m_hWindow && hParent)
        XSetTransientForHint(x.GetDisplay(), m_hWindow, hParent);
    Show();
    m_bModal = true;
    if (!m_hWindow)
    {
        // Nothing could ever close a window that does not exist.
        m_bModal = false;
        return m_bModalReturn;
    }
    // The outer modal window is saved and put back afterwards, so modal windows can nest. RunUntil
    // returns once m_bModal is false, which Close does.
    XWindow* pOuter = x.GetModalWindow();
    x.SetModalWindow(this);
    x.RunUntil([this] { return !m_bModal; });
    x.SetModalWindow(pOuter);
    return m_bModalReturn;
}

void XWindow::Hide()
{
    if (!m_hWindow)
        return;
    Display* dpy = X11Display::Get().GetDisplay();
    XUnmapWindow(dpy, m_hWindow);
    // Without a window manager nobody else hands the focus back to the parent.
    if (XWindow* pParent = GetParentWindow())
        XWindowNative::TakeFocus(pParent);
    XFlush(dpy);
}

// Saves the position and runs OnClose before hiding. The window is only unmapped, so Show can
// bring it back. m_bReturn is set on every close, while m_bModalReturn is set only while modal,
// which also ends ShowModal's loop.
void XWindow::Close(bool bReturn)
{
    SaveWindowPosition();
    OnClose();
    m_bReturn = bReturn;
    if (m_bModal)
    {
        m_bModalReturn = bReturn;
        m_bModal = false;
    }
    Hide();
}

// Corners are inclusive: a window at 100, 50 of size 200 by 100 gives 100, 50, 299, 149. The
// origin is translated to the root because XGetGeometry may report it relative to a frame. The
// stored values are used when X gives no answer.
XRect XWindow::GetScreenRect()
{
    Display* dpy = X11Display::Get().GetDisplay();
    if (!m_hWindow || !dpy)
        return XRect((int)m_xLeft, (int)m_yTop, (int)(m_xLeft + m_cx - 1),
                     (int)(m_yTop + m_cy - 1));
    Window root, child;
    int x, y, xRoot, yRoot;
    unsigned int cx, cy, border, depth;
    if (!XGetGeometry(dpy, m_hWindow, &root, &x, &y, &cx, &cy, &border, &depth) ||
        !XTranslateCoordinates(dpy, m_hWindow, root, 0, 0, &xRoot, &yRoot, &child))
        return XRect((int)m_xLeft, (int)m_yTop, (int)(m_xLeft + m_cx - 1),
                     (int)(m_yTop + m_cy - 1));
    return XRect(xRoot, yRoot, xRoot + (int)cx - 1, yRoot + (int)cy - 1);
}

void XWindow::Redraw()
{
    if (!m_hWindow)
        return;
    Display* dpy = X11Display::Get().GetDisplay();
    // A width and height of 0 cover the whole window, and True makes X send Expose events, so the
    // repaint goes through the event path.
    XClearArea(dpy, m_hWindow, 0, 0, 0, 0, True);
    XFlush(dpy);
}

void XWindow::NativeTitle()
{
    X11Display& x = X11Display::Get();
    // Sets WM_NAME for older window managers and _NET_WM_NAME as UTF-8 for newer ones.
    XStoreName(x.GetDisplay(), m_hWindow, m_title);
    XChangeProperty(x.GetDisplay(), m_hWindow, x.m_atomNetWmName, x.m_atomUtf8String, 8,
                    PropModeReplace, (unsigned char*)m_title, (int)strlen(m_title));
}

void XWindow::NativeSize()
{
    X11Display& x = X11Display::Get();
    NativeSizeLimits();
    XResizeWindow(x.GetDisplay(), m_hWindow, (unsigned int)m_cx, (unsigned int)m_cy);
    x.ResizeImage(m_hWindow, (int)m_cx, (int)m_cy);
    XFlush(x.GetDisplay());
}

void XWindow::NativeMove()
{
    Display* dpy = X11Display::Get().GetDisplay();
    XMoveWindow(dpy, m_hWindow, (int)m_xLeft, (int)m_yTop);
    XFlush(dpy);
}

void XWindow::NativeSizeLimits()
{
    XSizeHints* pHints = XAllocSizeHints();
    if (!pHints)
        return;
    // A window that is not resizable gets equal minimum and maximum sizes, for example 400 by 300
    // for both, which pins its size. A resizable window gets the m_min and m_max limits instead.
    pHints->flags = PPosition | USPosition | PMinSize | PMaxSize;
    pHints->x = (int)m_xLeft;
    pHints->y = (int)m_yTop;
    if (m_attrib & kResizable)
    {
        pHints->min_width = m_minCx;
        pHints->min_height = m_minCy;
        pHints->max_width = m_maxCx;
        pHints->max_height = m_maxCy;
    }
    else
    {
        pHints->min_width = pHints->max_width = (int)m_cx;
        pHints->min_height = pHints->max_height = (int)m_cy;
    }
    XSetWMNormalHints(X11Display::Get().GetDisplay(), m_hWindow, pHints);
    XFree(pHints);
}

void XWindow::NativeDragFrame(bool bShow)
{
    X11Display& x = X11Display::Get();
    if (!m_hWindow)
        return;
    // The frame is painted on the screen only; the window's image restores what it covered.
    if (m_drag.bShown)
    {
        x.ShowImage(m_hWindow, m_drag.rcMem);
        m_drag.bShown = false;
    }
    if (!bShow || !m_drag.label)
        return;
    cairo_t* cr = x.CreateScreenContext(m_hWindow);
    if (!cr)
        return;
    XDrawLib lib;
    lib.Init(m_hWindow, 0, 0);
    if (lib.Open(GetWindowRect(), cr))
    {
        XRect rcLocal(0, 0, m_drag.rc.Width() - 1, m_drag.rc.Height() - 1);
        lib.SetDrawRect(m_drag.rc);
        lib.FillSolidRect(rcLocal, XColor(255, 255, 255, 204), 0);
        lib.SetTextColor(XColor(0, 0, 0, 255));
        lib.SetTextJustify(-1);
        lib.DrawText(m_drag.label, &rcLocal);
        lib.Close();
    }
    cairo_surface_flush(cairo_get_target(cr));
    cairo_destroy(cr);
    XFlush(x.GetDisplay());
    // rcMem records where this frame was drawn, so the next call restores exactly that area even
    // if m_drag.rc has changed since.
    m_drag.rcMem = m_drag.rc;
    m_drag.bShown = true;
}

void XWindow::OpenUrl(const char* url)
{
    if (!url)
        return;
    // Started without a shell, so the address is one argument whatever it contains.
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};
    pid_t pid;
    // posix_spawnp looks for xdg-open on PATH. If it cannot start, the call does nothing.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
        return;
    // A detached thread waits for the child so that it does not stay a zombie, and retries when a
    // signal interrupts waitpid. The caller never blocks.
    std::thread(
        [pid]
        {
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
                ;
        })
        .detach();
}

void XWindow::SetCursor(long kCursor)
{
    X11Display& x = X11Display::Get();
    if (!m_hWindow || kCursor < 0 || kCursor > 4)
        return;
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
    int cx, cy;
    pic.GetPicSize(&cx, &cy);
    const unsigned char* data = cairo_image_surface_get_data(pImage);
    int stride = cairo_image_surface_get_stride(pImage);
    // In RGB24 the top byte of each pixel is unused, so such pictures count as fully opaque.
    bool bAlpha = cairo_image_surface_get_format(pImage) == CAIRO_FORMAT_ARGB32;

    // Width, height, then ARGB pixels with straight alpha; Xlib takes 32-bit items as longs.
    std::vector<unsigned long> icon;
    icon.reserve(2 + (size_t)cx * (size_t)cy);
    icon.push_back((unsigned long)cx);
    icon.push_back((unsigned long)cy);
    for (int y = 0; y < cy; y++)
        for (int x = 0; x < cx; x++)
        {
            // Each pixel is one native-endian 32-bit word, with alpha in bits 24 to 31 and red,
            // green and blue below it. stride may be more than cx times 4.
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

// There is no menu bar on X11, so callers always get null.
StdMenu* XWindow::CreateMenuBar()
{
    return nullptr;
}

StdToolBar* XWindow::CreateToolBar(int, int)
{
    return nullptr;
}

void XWindow::AddMacMenuItem(const char*, unsigned long, bool) {}
