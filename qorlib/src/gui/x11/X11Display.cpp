/*
 * Holds the process's one X connection and runs the event loop that all the toolkit's windows
 * share. Each registered window has an off-screen Cairo image that drawing paints and that
 * ShowImage copies to a Cairo surface on the window; callers give sizes in toolkit pixels,
 * converted with the one scale chosen at startup. Other threads hand messages to the loop through
 * Post, which queues them under m_lock and writes the eventfd; termination signals wake the loop
 * through the same eventfd. RunUntil alternates DispatchOne, which prefers X events to posted
 * messages, with Wait, which polls the eventfd, the X connection and, once served, GLib's main
 * context.
 */
#include "X11Display.h"

#include <X11/cursorfont.h>
#include <cairo-xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "X11MainContext.h"
#include "XApp.h"
#include "XWindowNative.h"

namespace
{
// Set by the signal handler and cleared by RunUntil, which then calls OnTerminate on the loop's
// thread.
volatile sig_atomic_t s_terminate = 0;
// A copy of m_wakeFd for the signal handler, which cannot reach the display object;
// CatchTermination sets it before it installs the handlers.
int s_wakeFd = -1;

// Only what is safe in a signal handler: a flag, and a write that wakes the event loop.
void OnTerminationSignal(int)
{
    s_terminate = 1;
    const uint64_t one = 1;
    ssize_t written = write(s_wakeFd, &one, sizeof one);
    (void)written; // a full counter wakes the loop as well
}

int OnDisplayLost(Display*)
{
    if (XApp* pApp = XApp::GetApp())
        pApp->OnDisplayLost();
    // Xlib ends the process itself if this handler returns, so the process exits here with status
    // 0 after the application has been told.
    std::exit(0);
}

// Requests that fail (a focus given to a window that a window manager has not mapped yet, a
// window that went away meanwhile) must not end the program, as Xlib's default handler does.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// An image of cx by cy screen pixels, drawn on in toolkit pixels.
cairo_surface_t* CreateImage(int cx, int cy, double scale)
{
    // RGB24 has no alpha. With the device scale set, drawing in toolkit units lands on cx by cy
    // screen pixels.
    cairo_surface_t* pImage = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cx, cy);
    if (scale != 1)
        cairo_surface_set_device_scale(pImage, scale, scale);
    return pImage;
}

// A positive number that is the whole text; 0 otherwise.
double PositiveNumber(const char* text, bool bWhole)
{
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    // Example: "2" gives 2. "2.5" gives 0 when bWhole, because strtol stops at the dot so end is
    // not the terminator, and 2.5 otherwise. "-1", "0" and "x" give 0.
    double value = bWhole ? (double)strtol(text, &end, 10) : strtod(text, &end);
    return *end == 0 && value > 0 ? value : 0;
}

double XftDpi(const char* resources)
{
    if (!resources)
        return 0;
    // Xrm must be initialised before a string database is parsed; the call may be repeated.
    XrmInitialize();
    XrmDatabase db = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value = {};
    double dpi = 0;
    // Looked up by resource name and class. A missing resource leaves dpi at 0, which ChooseScale
    // treats as unset.
    if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
        dpi = strtod(value.addr, nullptr);
    if (db)
        XrmDestroyDatabase(db);
    return dpi;
}

Bool IsTimestamp(Display*, XEvent* ev, XPointer arg)
{
    // arg is the XPropertyEvent that ServerTime filled with the window and atom to match.
    const XPropertyEvent* p = reinterpret_cast<const XPropertyEvent*>(arg);
    return ev->type == PropertyNotify && ev->xproperty.window == p->window &&
           ev->xproperty.atom == p->atom;
}
} // namespace

XScale X11Display::ChooseScale(const char* gdkScale, const char* gdkDpiScale, const char* resources)
{
    // Example: with GDK_SCALE unset, Xft.dpi 144 and GDK_DPI_SCALE "1.25", the scale becomes 1.5
    // and then 1.875, which Nearest turns into the closest XScale. A GDK_SCALE of "0" or "1.5" is
    // ignored, and Xft.dpi is used instead.
    double scale = PositiveNumber(gdkScale, true);
    if (scale < 1)
        scale = XftDpi(resources) / 96;
    // Neither source gave a positive value, so the scale is 1.
    if (scale <= 0)
        scale = 1;
    if (double dpiScale = PositiveNumber(gdkDpiScale, false))
        scale *= dpiScale;
    return XScale::Nearest(scale);
}

double X11Display::Snap(double v) const
{
    // ScreenEdge gives a screen coordinate, and dividing by the factor turns it back into toolkit
    // units, so under Cairo's device scale the edge falls on a screen pixel boundary.
    return m_scale.ScreenEdge(v) / m_scale.Factor();
}

X11Display& X11Display::Get()
{
    static X11Display* s_pDisplay = new X11Display;
    return *s_pDisplay;
}

X11Display::X11Display()
    : m_pDisplay(nullptr), m_screen(0), m_scale(), m_wakeFd(-1), m_cursor{}, m_pModal(nullptr),
      m_pMainContext(nullptr)
{
    // Created before the connection is opened, so Post and Wait work even when no X server is
    // reached.
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_pDisplay = XOpenDisplay(nullptr);
    if (!m_pDisplay)
        return;
    XSetErrorHandler(IgnoreXError);
    m_screen = DefaultScreen(m_pDisplay);
    m_atomProtocols = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
    m_atomDeleteWindow = XInternAtom(m_pDisplay, "WM_DELETE_WINDOW", False);
    m_atomNetWmName = XInternAtom(m_pDisplay, "_NET_WM_NAME", False);
    m_atomUtf8String = XInternAtom(m_pDisplay, "UTF8_STRING", False);
    m_atomWindowType = XInternAtom(m_pDisplay, "_NET_WM_WINDOW_TYPE", False);
    m_atomTypeNormal = XInternAtom(m_pDisplay, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    m_atomTypeUtility = XInternAtom(m_pDisplay, "_NET_WM_WINDOW_TYPE_UTILITY", False);
    m_atomMotifHints = XInternAtom(m_pDisplay, "_MOTIF_WM_HINTS", False);
    m_atomState = XInternAtom(m_pDisplay, "_NET_WM_STATE", False);
    m_atomStateModal = XInternAtom(m_pDisplay, "_NET_WM_STATE_MODAL", False);
    m_atomWmPid = XInternAtom(m_pDisplay, "_NET_WM_PID", False);
    m_atomTimestamp = XInternAtom(m_pDisplay, "_QOR_TIMESTAMP", False);
    // Decided once; every window shares this scale for the life of the process.
    m_scale = ChooseScale(getenv("GDK_SCALE"), getenv("GDK_DPI_SCALE"),
                          XResourceManagerString(m_pDisplay));
}

// ---- native windows

void X11Display::Register(HWINDOW hWindow, XWindow* pWindow, int cx, int cy)
{
    // The image and the window surface are sized in screen pixels, while callers pass toolkit
    // pixels.
    const int screenCx = (int)ToScreen(cx), screenCy = (int)ToScreen(cy);
    cairo_surface_t* pImage = CreateImage(screenCx, screenCy, GetScale().Factor());
    cairo_t* cr = cairo_create(pImage);
    // Painted white, so that showing the image before the first drawing pass shows white rather
    // than black.
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_t* pScreen = cairo_xlib_surface_create(
        m_pDisplay, hWindow, DefaultVisual(m_pDisplay, m_screen), screenCx, screenCy);
    if (!GetScale().IsOne())
        cairo_surface_set_device_scale(pScreen, GetScale().Factor(), GetScale().Factor());
    // Starts with a fresh FocusState: no focus and nothing pending.
    m_windows[hWindow] = NativeWindow{pWindow, pImage, pScreen, FocusState()};
}

void X11Display::Unregister(HWINDOW hWindow)
{
    auto it = m_windows.find(hWindow);
    if (it != m_windows.end())
    {
        cairo_surface_destroy(it->second.pScreen);
        cairo_surface_destroy(it->second.pImage);
        m_windows.erase(it);
    }
    // m_windows is used only on the loop's thread, but the queue is shared with Post on any
    // thread, so only the purge of the queue takes the lock.
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto msg = m_queue.begin(); msg != m_queue.end();)
        msg = msg->hWindow == hWindow ? m_queue.erase(msg) : msg + 1;
}

XWindow* X11Display::Find(HWINDOW hWindow) const
{
    auto it = m_windows.find(hWindow);
    return it != m_windows.end() ? it->second.pWindow : nullptr;
}

X11Display::FocusState* X11Display::GetFocusState(HWINDOW hWindow)
{
    auto it = m_windows.find(hWindow);
    return it != m_windows.end() ? &it->second.focus : nullptr;
}

Time X11Display::ServerTime(HWINDOW hWindow)
{
    // Appending nothing to a property still reports the change, with the server's time; the
    // toolkit's windows take property changes. After the round trip the report is queued,
    // unless the window has gone meanwhile.
    XChangeProperty(m_pDisplay, hWindow, m_atomTimestamp, XA_STRING, 8, PropModeAppend, nullptr,
                    0);
    XSync(m_pDisplay, False);
    XPropertyEvent match = {};
    match.window = hWindow;
    match.atom = m_atomTimestamp;
    XEvent ev;
    // Does not block: after XSync the event is either already queued or will not come. The
    // matching event is taken out of the queue, so Dispatch never sees it.
    if (!XCheckIfEvent(m_pDisplay, &ev, IsTimestamp, reinterpret_cast<XPointer>(&match)))
        return CurrentTime;
    return ev.xproperty.time;
}

cairo_surface_t* X11Display::GetImage(HWINDOW hWindow) const
{
    auto it = m_windows.find(hWindow);
    return it != m_windows.end() ? it->second.pImage : nullptr;
}

void X11Display::ResizeImage(HWINDOW hWindow, int cx, int cy)
{
    auto it = m_windows.find(hWindow);
    // Unknown windows and sizes below 1 are ignored.
    if (it == m_windows.end() || cx < 1 || cy < 1)
        return;
    cairo_surface_t* pOld = it->second.pImage;
    const int screenCx = (int)ToScreen(cx), screenCy = (int)ToScreen(cy);
    // Two toolkit sizes can round to the same screen size, and then there is nothing to do.
    if (cairo_image_surface_get_width(pOld) == screenCx &&
        cairo_image_surface_get_height(pOld) == screenCy)
        return;
    cairo_surface_t* pImage = CreateImage(screenCx, screenCy, GetScale().Factor());
    cairo_t* cr = cairo_create(pImage);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    // Copies the old content at the origin over white. Whatever lies beyond the new size is cut
    // off, and any new area stays white.
    cairo_set_source_surface(cr, pOld, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(pOld);
    it->second.pImage = pImage;
    // Tells Cairo the window's new size; the X window itself is not resized here.
    cairo_xlib_surface_set_size(it->second.pScreen, screenCx, screenCy);
}

void X11Display::ShowImage(HWINDOW hWindow, const XRect& rc)
{
    auto it = m_windows.find(hWindow);
    if (it == m_windows.end())
        return;
    // Finishes pending drawing on the image before it is used as a source.
    cairo_surface_flush(it->second.pImage);
    cairo_t* cr = cairo_create(it->second.pScreen);
    // SOURCE copies the image's pixels instead of blending them over what the window shows.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, it->second.pImage, 0, 0);
    // Whole screen pixels: a partly covered one would be blended with what the screen shows.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const double left = Snap(rc.left), top = Snap(rc.top);
    // rc is inclusive, so right + 1 and bottom + 1 give the far edges. Example: rc from 0,0 to 9,9
    // covers toolkit 0 to 10 in each direction, snapped to screen edges.
    cairo_rectangle(cr, left, top, Snap(rc.right + 1) - left, Snap(rc.bottom + 1) - top);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(it->second.pScreen);
    // Sends the queued drawing requests to the server without waiting for a reply.
    XFlush(m_pDisplay);
}

cairo_t* X11Display::CreateScreenContext(HWINDOW hWindow)
{
    auto it = m_windows.find(hWindow);
    return it != m_windows.end() ? cairo_create(it->second.pScreen) : nullptr;
}

Cursor X11Display::GetCursor(long kCursor)
{
    static const unsigned int shapes[5] = {XC_left_ptr, XC_watch, XC_xterm, XC_crosshair, XC_plus};
    // Returns None for kinds outside 0 to 4 or when there is no connection. Each cursor is created
    // on its first request and kept; m_cursor stays zeroed until then.
    if (!m_pDisplay || kCursor < 0 || kCursor > 4)
        return None;
    if (!m_cursor[kCursor])
        m_cursor[kCursor] = XCreateFontCursor(m_pDisplay, shapes[kCursor]);
    return m_cursor[kCursor];
}

// ---- messages

void X11Display::Post(HWINDOW hWindow, unsigned long msg, intptr_t wParam, intptr_t lParam)
{
    {
        // The lock covers only the queue and is released before the write, so waking the loop
        // never waits on it.
        std::lock_guard<std::mutex> lock(m_lock);
        m_queue.push_back(Message{hWindow, msg, wParam, lParam});
    }
    uint64_t one = 1;
    // Adds 1 to the eventfd counter, which makes Wait's poll return. The write is retried only
    // when a signal interrupts it.
    while (write(m_wakeFd, &one, sizeof one) < 0 && errno == EINTR)
        ;
}

size_t X11Display::QueuedMessages()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_queue.size();
}

// ---- event loop

bool X11Display::DispatchOne()
{
    // X events come first, one per call; posted messages are handled only when Xlib holds no
    // events.
    if (m_pDisplay && XPending(m_pDisplay))
    {
        XEvent ev;
        XNextEvent(m_pDisplay, &ev);
        XWindowNative::Dispatch(ev);
        return true;
    }
    Message msg;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_queue.empty())
            return false;
        // Copied out under the lock and delivered after the lock is released, so a handler may
        // Post again without deadlocking on the non-recursive mutex.
        msg = m_queue.front();
        m_queue.pop_front();
    }
    // A message for a window that no longer exists is dropped here.
    if (XWindow* pWindow = Find(msg.hWindow))
        XWindowNative::Deliver(pWindow, msg.msg, msg.wParam, msg.lParam);
    return true;
}

void X11Display::Wait()
{
    // Events that Xlib already read into its queue would not wake the poll.
    if (m_pDisplay && XPending(m_pDisplay))
        return;
    // Index 0 is always the eventfd and index 1 the X connection when there is one; nOwn marks
    // where the main context's descriptors start.
    std::vector<pollfd> fds = {{m_wakeFd, POLLIN, 0}};
    if (m_pDisplay)
        fds.push_back({ConnectionNumber(m_pDisplay), POLLIN, 0});
    const size_t nOwn = fds.size();
    // Prepare adds the main context's descriptors and returns the timeout. Without a main context,
    // the poll waits with no time limit.
    const int timeout = m_pMainContext ? m_pMainContext->Prepare(fds) : -1;
    while (poll(fds.data(), fds.size(), timeout) < 0 && errno == EINTR)
        ;
    if (m_pMainContext)
        m_pMainContext->Dispatch(fds, nOwn);
    if (fds[0].revents & POLLIN)
    {
        uint64_t count;
        // Reading resets the counter to 0. Without the read, the eventfd would stay readable and
        // every later poll would return at once.
        while (read(m_wakeFd, &count, sizeof count) < 0 && errno == EINTR)
            ;
    }
}

void X11Display::CatchTermination()
{
    // Set before the handlers are installed, so the handler's write goes to the loop's eventfd.
    s_wakeFd = m_wakeFd;
    struct sigaction sa = {};
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes interrupted system calls; the EINTR loops elsewhere cover the calls that
    // are not restarted.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
    XSetIOErrorHandler(OnDisplayLost);
}

void X11Display::RunUntil(const std::function<bool()>& done)
{
    // done is checked before each step, so a condition met by the previous dispatch ends the loop
    // without waiting.
    while (!done())
    {
        if (s_terminate)
        {
            // Cleared before OnTerminate runs, so a signal that arrives during it is handled on a
            // later pass.
            s_terminate = 0;
            if (XApp* pApp = XApp::GetApp())
                pApp->OnTerminate();
        }
        if (!DispatchOne())
            Wait();
        else if (m_pMainContext)
            // A busy loop still answers the main context's clients.
            m_pMainContext->Iterate();
    }
}

void X11Display::ServeMainContext()
{
    // Only the first call creates the context; later calls change nothing.
    if (!m_pMainContext)
        m_pMainContext.reset(new X11MainContext);
}

void X11Display::DispatchPending()
{
    bool bAny = true;
    // Repeats because handlers may make new requests whose events arrive only after another sync.
    // It ends after a pass that dispatched nothing.
    while (bAny)
    {
        // XSync makes the server answer every request made so far, so their events are in Xlib's
        // queue before dispatching starts.
        if (m_pDisplay)
            XSync(m_pDisplay, False);
        bAny = false;
        while (DispatchOne())
            bAny = true;
    }
}
