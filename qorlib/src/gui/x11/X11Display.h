#pragma once
#include "XlibColorSafe.h"
#include <cairo.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "XGuiTypes.h"
#include "XRect.h"
#include "XScale.h"

class X11MainContext;
class XWindow;

// The process's connection to the X server, shared by every window: the atoms the toolkit
// uses, the native windows with their off-screen images, the queue of posted window messages
// and the event loop that serves both. Created on first use and never destroyed, so that a
// thread still posting at exit never meets a destroyed queue. Everything but Post runs on the
// thread that runs the event loop.
class X11Display
{
  public:
    static X11Display& Get();

    // Null when no X server could be reached.
    Display* GetDisplay() const { return m_pDisplay; }
    int GetScreen() const { return m_screen; }

    Atom m_atomProtocols;
    Atom m_atomDeleteWindow;
    Atom m_atomNetWmName;
    Atom m_atomUtf8String;
    Atom m_atomWindowType;
    Atom m_atomTypeNormal;
    Atom m_atomTypeUtility;
    Atom m_atomMotifHints;
    Atom m_atomState;
    Atom m_atomStateModal;
    Atom m_atomWmPid;
    Atom m_atomTimestamp;

    // Screen pixels per toolkit pixel, the same for every window. The toolkit and its windows
    // work in toolkit pixels; the X calls and the drawing convert.
    XScale GetScale() const { return m_scale; }
    long ToScreen(long v) const { return m_scale.ToScreen(v); }
    long FromScreen(long v) const { return m_scale.FromScreen(v); }
    // A toolkit coordinate moved to the nearest screen pixel edge (as ToScreen rounds), for
    // Cairo's calls in toolkit units.
    double Snap(double v) const;
    // The scale for the values of GDK_SCALE and GDK_DPI_SCALE (null when unset) and the
    // server's resource string (null when none): GDK_SCALE when it is a whole number of 1 or
    // more, else Xft.dpi / 96, times GDK_DPI_SCALE when it is a positive number.
    static XScale ChooseScale(const char* gdkScale, const char* gdkDpiScale, const char* resources);

    // What the input handling keeps of a window's keyboard focus.
    struct FocusState
    {
        bool bFocused = false;
        // Request serial of the focus the program gave the window itself; 0 when none pending.
        unsigned long ownFocusSerial = 0;
        // Server time when another client (a window manager) last activated the window.
        Time activated = 0;
        // The press that came with the activation was dropped: so is its release.
        bool bDropRelease = false;
    };

    // Native windows and their images.
    void Register(HWINDOW hWindow, XWindow* pWindow, int cx, int cy);
    // Forgets the window, releases its images and drops the messages still queued for it.
    void Unregister(HWINDOW hWindow);
    XWindow* Find(HWINDOW hWindow) const;
    // Null for an unknown window.
    FocusState* GetFocusState(HWINDOW hWindow);
    // The server's current time, read through a property change on one of the toolkit's
    // windows (which take property changes); CurrentTime (0) when the window has gone.
    Time ServerTime(HWINDOW hWindow);
    // The window's off-screen image, which every drawing pass paints; null for an unknown window.
    cairo_surface_t* GetImage(HWINDOW hWindow) const;
    // Gives the image a new size, keeping what fits of its content.
    void ResizeImage(HWINDOW hWindow, int cx, int cy);
    // Copies rc (window coordinates) of the image to the screen.
    void ShowImage(HWINDOW hWindow, const XRect& rc);
    // A Cairo context that paints straight on the window's screen pixels (drag frame); the
    // caller destroys it.
    cairo_t* CreateScreenContext(HWINDOW hWindow);

    // Queues a window message and wakes the loop; any thread.
    void Post(HWINDOW hWindow, unsigned long msg, intptr_t wParam, intptr_t lParam);
    // Number of messages waiting (tests).
    size_t QueuedMessages();

    // From here on, SIGTERM, SIGINT and SIGHUP reach the application's OnTerminate through the
    // event loop, and a lost connection its OnDisplayLost, after which the process ends with
    // status 0.
    void CatchTermination();

    // From here on the event loop also serves GLib's default main context (X11MainContext), for
    // the libraries that need one; the loop's thread only.
    void ServeMainContext();

    // Dispatches events and messages until done() is true, waiting when there are none.
    void RunUntil(const std::function<bool()>& done);
    // Dispatches everything that is waiting, including the events that the server owes for
    // the requests made so far, without blocking.
    void DispatchPending();

    // The window of the innermost modal loop: input for other windows is dropped meanwhile.
    XWindow* GetModalWindow() const { return m_pModal; }
    void SetModalWindow(XWindow* pWindow) { m_pModal = pWindow; }

    // The X cursor of a toolkit cursor kind (0 to 4).
    Cursor GetCursor(long kCursor);

  private:
    struct Message
    {
        HWINDOW hWindow;
        unsigned long msg;
        intptr_t wParam;
        intptr_t lParam;
    };
    struct NativeWindow
    {
        XWindow* pWindow;
        cairo_surface_t* pImage;
        cairo_surface_t* pScreen;
        FocusState focus;
    };

    X11Display();
    // One X event or one message; false when none was waiting.
    bool DispatchOne();
    void Wait();

    Display* m_pDisplay;
    int m_screen;
    XScale m_scale;
    int m_wakeFd;
    std::mutex m_lock;
    std::deque<Message> m_queue;
    std::map<HWINDOW, NativeWindow> m_windows;
    Cursor m_cursor[5];
    XWindow* m_pModal;
    std::unique_ptr<X11MainContext> m_pMainContext;
};
