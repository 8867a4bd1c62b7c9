#include "XWindowNative.h"

#include <X11/keysym.h>

#include <cstdint>

#include "X11Display.h"
#include "XFourCC.h"
#include "XWindow.h"

void XWindowNative::Deliver(XWindow* pWindow, unsigned long msg, intptr_t wParam, intptr_t lParam)
{
    pWindow->HandleMessage(msg, wParam, lParam);
}

long XWindowNative::Modifiers(unsigned int state)
{
    return (state & ShiftMask ? XWindow::kModShift : 0) |
           (state & ControlMask ? XWindow::kModControl : 0) |
           (state & Mod1Mask ? XWindow::kModAlt : 0);
}

long XWindowNative::TranslateKey(const XKeyEvent& ev)
{
    // Control keeps the key's own character: control+V arrives as 'v' with modifier 2.
    XKeyEvent key = ev;
    key.state &= ~ControlMask;
    char text[8];
    KeySym sym = NoSymbol;
    int n = XLookupString(&key, text, sizeof text, &sym, nullptr);
    switch (sym)
    {
    case XK_Return:
    case XK_KP_Enter:
        return XFourCC("kEnt");
    case XK_Escape:
        return XFourCC("kEsc");
    case XK_Tab:
    case XK_KP_Tab:
    case XK_ISO_Left_Tab:
        return XFourCC("kTab");
    case XK_BackSpace:
        return XFourCC("kBck");
    case XK_Delete:
    case XK_KP_Delete:
        return XFourCC("kDel");
    case XK_Up:
    case XK_KP_Up:
        return XFourCC("kArU");
    case XK_Down:
    case XK_KP_Down:
        return XFourCC("kArD");
    case XK_Left:
    case XK_KP_Left:
        return XFourCC("kArL");
    case XK_Right:
    case XK_KP_Right:
        return XFourCC("kArR");
    case XK_Prior:
    case XK_KP_Prior:
        return XFourCC("kPgU");
    case XK_Next:
    case XK_KP_Next:
        return XFourCC("kPgD");
    case XK_Home:
    case XK_KP_Home:
        return XFourCC("kHom");
    case XK_End:
    case XK_KP_End:
        return XFourCC("kEnd");
    default:
        break;
    }
    // Latin-1 key symbols are their characters; Unicode ones carry the code point.
    if (sym >= 0x20 && sym <= 0xff)
        return (long)sym;
    if ((sym & 0xff000000) == 0x01000000)
        return (long)(sym & 0x00ffffff);
    if (n == 1)
        return (unsigned char)text[0];
    return 0;
}

bool XWindowNative::IsAltKey(const XKeyEvent& ev)
{
    KeySym sym = XLookupKeysym(const_cast<XKeyEvent*>(&ev), 0);
    return sym == XK_Alt_L || sym == XK_Alt_R || sym == XK_Meta_L || sym == XK_Meta_R;
}

void XWindowNative::TakeFocus(XWindow* pWindow)
{
    Display* dpy = X11Display::Get().GetDisplay();
    if (!dpy || !pWindow->m_hWindow)
        return;
    XWindowAttributes wa;
    if (!XGetWindowAttributes(dpy, pWindow->m_hWindow, &wa) || wa.map_state != IsViewable)
        return;
    // The focus the program gives itself is no activation by the user (see Focus).
    if (X11Display::FocusState* pFocus = X11Display::Get().GetFocusState(pWindow->m_hWindow))
        pFocus->ownFocusSerial = NextRequest(dpy);
    XSetInputFocus(dpy, pWindow->m_hWindow, RevertToParent, CurrentTime);
}

void XWindowNative::Focus(XWindow* pWindow, const XFocusChangeEvent& ev)
{
    X11Display& x = X11Display::Get();
    X11Display::FocusState* pFocus = x.GetFocusState(pWindow->m_hWindow);
    // Changes inside the window, the pointer's own focus and keyboard grabs (a window
    // manager's window switcher) leave the window as it was.
    if (!pFocus || ev.detail == NotifyInferior || ev.detail == NotifyPointer ||
        ev.detail == NotifyPointerRoot || ev.detail == NotifyDetailNone || ev.mode == NotifyGrab ||
        ev.mode == NotifyUngrab)
        return;
    if (ev.type == FocusOut)
    {
        pFocus->bFocused = false;
        return;
    }
    bool bOwn = pFocus->ownFocusSerial != 0 && ev.serial == pFocus->ownFocusSerial;
    pFocus->ownFocusSerial = 0;
    if (!pFocus->bFocused && !bOwn)
        pFocus->activated = x.ServerTime(pWindow->m_hWindow);
    pFocus->bFocused = true;
}

bool XWindowNative::IsActivatingPress(XWindow* pWindow, const XButtonEvent& ev)
{
    X11Display::FocusState* pFocus = X11Display::Get().GetFocusState(pWindow->m_hWindow);
    if (!pFocus)
        return false;
    if (ev.type == ButtonRelease)
    {
        // The release of a dropped press goes with it.
        bool bDrop = pFocus->bDropRelease;
        pFocus->bDropRelease = false;
        return bDrop;
    }
    // A window manager passes the click that activated the window on after the focus change:
    // a press made before that change came with it. Presses without a time are made up by
    // programs and always count.
    int32_t sinceActivation = (int32_t)(ev.time - pFocus->activated);
    pFocus->bDropRelease = pFocus->activated != 0 && ev.time != CurrentTime && sinceActivation <= 0;
    return pFocus->bDropRelease;
}

void XWindowNative::Raise(XWindow* pWindow)
{
    Display* dpy = X11Display::Get().GetDisplay();
    XRaiseWindow(dpy, pWindow->m_hWindow);
    TakeFocus(pWindow);
}

void XWindowNative::Configure(XWindow* pWindow)
{
    X11Display& x = X11Display::Get();
    pWindow->ResizeControls();
    cairo_surface_t* pImage = x.GetImage(pWindow->m_hWindow);
    if (!pImage)
        return;
    if (cairo_image_surface_get_width(pImage) != x.ToScreen(pWindow->m_cx) ||
        cairo_image_surface_get_height(pImage) != x.ToScreen(pWindow->m_cy))
    {
        x.ResizeImage(pWindow->m_hWindow, (int)pWindow->m_cx, (int)pWindow->m_cy);
        pWindow->Draw(nullptr);
    }
}

void XWindowNative::Dispatch(XEvent& ev)
{
    X11Display& x = X11Display::Get();
    XWindow* pWindow = x.Find(ev.xany.window);
    if (!pWindow)
        return;
    // While a modal loop runs, the other windows take no input.
    XWindow* pModal = x.GetModalWindow();
    bool bInput = !pModal || pModal == pWindow;

    switch (ev.type)
    {
    case Expose:
        if (ev.xexpose.count == 0)
            pWindow->Draw(nullptr);
        break;
    case MapNotify:
        TakeFocus(pWindow);
        break;
    case ConfigureNotify:
        Configure(pWindow);
        break;
    case DestroyNotify:
        // Destroyed by someone else (a window manager, a tool): the window is closed, as by its
        // close box, and nothing is asked of its native window any more.
        if (ev.xdestroywindow.window == pWindow->m_hWindow)
        {
            x.Unregister(pWindow->m_hWindow);
            pWindow->m_hWindow = 0;
            pWindow->Close(false);
        }
        break;
    case ClientMessage:
        if (ev.xclient.message_type == x.m_atomProtocols &&
            (Atom)ev.xclient.data.l[0] == x.m_atomDeleteWindow)
            pWindow->NativeCloseBox();
        break;
    case FocusIn:
    case FocusOut:
        // Alt released elsewhere never reaches the window.
        if (ev.type == FocusOut)
            pWindow->ShowMnemonics(false);
        Focus(pWindow, ev.xfocus);
        break;
    case ButtonPress:
    case ButtonRelease:
    {
        // Primary, secondary (right) and third (middle); the wheel is not taken.
        static const long buttons[] = {0, 1, 3, 2};
        if (!bInput && ev.type == ButtonPress)
            Raise(pModal);
        if (!bInput || ev.xbutton.button < Button1 || ev.xbutton.button > Button3 ||
            IsActivatingPress(pWindow, ev.xbutton))
            break;
        long button = buttons[ev.xbutton.button];
        long xIn = x.FromScreen(ev.xbutton.x), yIn = x.FromScreen(ev.xbutton.y);
        if (ev.type == ButtonPress)
            pWindow->MouseDown(xIn, yIn, button, Modifiers(ev.xbutton.state));
        else
            pWindow->MouseUp(xIn, yIn, button);
        break;
    }
    case MotionNotify:
        if (bInput)
            pWindow->MouseMove(x.FromScreen(ev.xmotion.x), x.FromScreen(ev.xmotion.y),
                               Modifiers(ev.xmotion.state));
        break;
    case LeaveNotify:
        // Leaving the window ends the hover of the control under the mouse.
        if (bInput && ev.xcrossing.mode == NotifyNormal)
            pWindow->MouseMove(x.FromScreen(ev.xcrossing.x), x.FromScreen(ev.xcrossing.y),
                               Modifiers(ev.xcrossing.state));
        break;
    case KeyPress:
    case KeyRelease:
    {
        // While a modal window runs the keyboard is its own, wherever the focus went.
        XWindow* pTarget = bInput ? pWindow : pModal;
        if (IsAltKey(ev.xkey))
            pTarget->ShowMnemonics(ev.type == KeyPress);
        else if (ev.type == KeyPress)
            if (long key = TranslateKey(ev.xkey))
                pTarget->KeyDown(key, Modifiers(ev.xkey.state));
        break;
    }
    default:
        break;
    }
}
