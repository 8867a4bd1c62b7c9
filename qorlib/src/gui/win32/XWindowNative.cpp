/*
 * Registers the toolkit's Win32 window class and turns its messages into calls on the XWindow
 * attached to each window. Procedure finds the window object, which is attached at WM_NCCREATE.
 * Handle converts coordinates from screen pixels to toolkit pixels with the window's XScale before
 * calling the window's handlers. Three window properties carry state between calls: the kept
 * cursor, the scale from the last WM_DPICHANGED, and a flag set while PlaceFrame or DpiChanged
 * sizes the frame, so that WM_SIZE leaves the controls alone until ResizeControls runs once at the
 * end. Keys become four-character codes plus modifier bits.
 */
#include "XWindowNative.h"

#include <windowsx.h>

#include <oleacc.h>

#include "XFourCC.h"
#include "XWindow.h"

namespace
{
const wchar_t kClassName[] = L"XWindow";
// The cursor that SetCursor chose, kept with the window.
const wchar_t kCursorProperty[] = L"XCursor";
// The scale in quarters that the window's last WM_DPICHANGED gave.
const wchar_t kScaleProperty[] = L"XScale";
// Set while the program itself sizes the frame: the sizes in between are not the user's.
const wchar_t kFittingProperty[] = L"XFitting";

// The DPI of the whole screen, read from a device context on the desktop; 96 when no context is
// obtained or it reports nothing positive.
int ScreenDpi()
{
    HDC hdc = GetDC(nullptr);
    const int dpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSY) : 0;
    if (hdc)
        ReleaseDC(nullptr, hdc);
    return dpi > 0 ? dpi : 96;
}

// GetDpiForWindow came with Windows 10 1607 and is looked up at run time, so that the program
// still starts on older Windows.
UINT WindowDpi(HWND hWindow)
{
    typedef UINT(WINAPI * GetDpiForWindowProc)(HWND);
    // Looked up once per process. It is null where user32 has no such export, and then every call
    // falls back to ScreenDpi, as it also does when the call returns 0.
    static const GetDpiForWindowProc s_getDpi =
        reinterpret_cast<GetDpiForWindowProc>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = s_getDpi ? s_getDpi(hWindow) : 0;
    return dpi > 0 ? dpi : (UINT)ScreenDpi();
}
} // namespace

XScale XWindowNative::Scale(HWND hWindow)
{
    if (!hWindow)
        return XScale();
    // The property holds Quarters() from DpiChanged. A stored 0 reads the same as no property, so
    // it also falls through to the DPI query.
    if (HANDLE quarters = GetPropW(hWindow, kScaleProperty))
        return XScale((int)reinterpret_cast<intptr_t>(quarters));
    return XScale::OfDpi(WindowDpi(hWindow));
}

XScale XWindowNative::SystemScale()
{
    return XScale::OfDpi(ScreenDpi());
}

ATOM XWindowNative::RegisterClassOnce()
{
    // A function-local static, so the lambda runs on the first call only, even with several
    // threads. Later calls return the same atom, including 0 if registration failed.
    static ATOM s_atom = []
    {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        // CS_HREDRAW and CS_VREDRAW make any size change repaint the whole content, not just the
        // newly exposed strip.
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = Procedure;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc);
    }();
    return s_atom;
}

void XWindowNative::KeepCursor(HWND hWindow, HCURSOR hCursor)
{
    // The property outlives this call. WM_SETCURSOR reads it back each time the pointer moves over
    // the content, since the default handling would otherwise restore the class cursor, the arrow.
    SetPropW(hWindow, kCursorProperty, hCursor);
    SetCursor(hCursor);
}

DWORD XWindowNative::Style(long attrib)
{
    // kPlain is tested first, so it wins over kResizable and gives a popup with no frame or
    // caption.
    if (attrib & XWindow::kPlain)
        return WS_POPUP | WS_CLIPCHILDREN;
    if (attrib & XWindow::kResizable)
        return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
}

DWORD XWindowNative::ExStyle(long attrib)
{
    // Here kUtility wins over kPlain, while Style lets kPlain win, so a plain utility window is a
    // frameless popup with the tool-window extended style.
    if (attrib & XWindow::kUtility)
        return WS_EX_TOOLWINDOW;
    if (attrib & XWindow::kPlain)
        return 0;
    return WS_EX_OVERLAPPEDWINDOW;
}

void XWindowNative::PlaceFrame(XWindow* pWindow, long x, long y, long cx, long cy, UINT flags)
{
    HWND hWindow = pWindow->m_hWindow;
    RECT frame, content;
    POINT origin = {0, 0};
    // If any of these queries fails, for instance on a destroyed handle, the window stays as it is
    // and ResizeControls is not called.
    if (!GetWindowRect(hWindow, &frame) || !GetClientRect(hWindow, &content) ||
        !ClientToScreen(hWindow, &origin))
        return;
    // The frame's parts around the content area, measured rather than computed.
    const long left = origin.x - frame.left;
    const long top = origin.y - frame.top;
    // Example: frame.left 100, frame.right 420, origin.x 108 and content.right 304 give left 8 and
    // extraCx 16. Asking for x 200 and cx 300 then places the frame at 192 with width 316, so the
    // content starts at 200 and is 300 wide.
    const long extraCx = (frame.right - frame.left) - content.right;
    const long extraCy = (frame.bottom - frame.top) - content.bottom;
    // Tells WM_SIZE to skip ResizeControls during SetWindowPos; the value only has to be non-null.
    SetPropW(hWindow, kFittingProperty, hWindow);
    SetWindowPos(hWindow, nullptr, (int)(x - left), (int)(y - top), (int)(cx + extraCx),
                 (int)(cy + extraCy), SWP_NOZORDER | SWP_NOACTIVATE | flags);
    // Removed before the call below, so that later sizing by the user reaches ResizeControls
    // through WM_SIZE again.
    RemovePropW(hWindow, kFittingProperty);
    // Once, with the size the window got (limits or the screen may have had their say).
    pWindow->ResizeControls();
}

void XWindowNative::FitFrame(XWindow* pWindow)
{
    // m_xLeft, m_yTop, m_cx and m_cy are in toolkit pixels; the window's current scale turns them
    // into screen pixels.
    const XScale scale = Scale(pWindow->m_hWindow);
    PlaceFrame(pWindow, scale.ToScreen(pWindow->m_xLeft), scale.ToScreen(pWindow->m_yTop),
               scale.ToScreen(pWindow->m_cx), scale.ToScreen(pWindow->m_cy), 0);
}

void XWindowNative::FitSize(XWindow* pWindow)
{
    const XScale scale = Scale(pWindow->m_hWindow);
    // The 0, 0 only fill the position arguments, since SWP_NOMOVE keeps the frame where it is.
    PlaceFrame(pWindow, 0, 0, scale.ToScreen(pWindow->m_cx), scale.ToScreen(pWindow->m_cy),
               SWP_NOMOVE);
}

void XWindowNative::DpiChanged(XWindow* pWindow, WPARAM wParam, const RECT* pSuggested)
{
    HWND hWindow = pWindow->m_hWindow;
    // The high word of wParam is the new vertical DPI.
    const XScale scale = XScale::OfDpi(HIWORD(wParam));
    // Stored before any sizing, so that Scale already returns the new scale: FitSize below and the
    // WM_GETMINMAXINFO limits computed during SetWindowPos both use it.
    SetPropW(hWindow, kScaleProperty, reinterpret_cast<HANDLE>((intptr_t)scale.Quarters()));
    // The suggested rectangle keeps the window under the pointer that dragged it; the frame
    // around the content may have changed with the DPI, so the content's size is fitted after.
    if (pSuggested)
    {
        SetPropW(hWindow, kFittingProperty, hWindow);
        SetWindowPos(hWindow, nullptr, pSuggested->left, pSuggested->top,
                     pSuggested->right - pSuggested->left, pSuggested->bottom - pSuggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        RemovePropW(hWindow, kFittingProperty);
    }
    FitSize(pWindow);
    // Redraws the whole content at the new scale. FALSE is passed because WM_ERASEBKGND erases
    // nothing here.
    InvalidateRect(hWindow, nullptr, FALSE);
}

long XWindowNative::TranslateVirtualKey(WPARAM key)
{
    // Only these nine keys get a code. Every other virtual key returns 0, and Handle passes it on
    // to the default procedure.
    switch (key)
    {
    case VK_LEFT:
        return XFourCC("kArL");
    case VK_UP:
        return XFourCC("kArU");
    case VK_RIGHT:
        return XFourCC("kArR");
    case VK_DOWN:
        return XFourCC("kArD");
    case VK_DELETE:
        return XFourCC("kDel");
    case VK_PRIOR:
        return XFourCC("kPgU");
    case VK_NEXT:
        return XFourCC("kPgD");
    case VK_HOME:
        return XFourCC("kHom");
    case VK_END:
        return XFourCC("kEnd");
    default:
        return 0;
    }
}

long XWindowNative::TranslateChar(WPARAM ch)
{
    switch (ch)
    {
    // Backspace, Tab, Carriage Return and Escape, as their ASCII codes. Any other character is
    // returned unchanged as its UTF-16 unit.
    case 8:
        return XFourCC("kBck");
    case 9:
        return XFourCC("kTab");
    case 13:
        return XFourCC("kEnt");
    case 27:
        return XFourCC("kEsc");
    default:
        return (long)ch;
    }
}

long XWindowNative::KeyModifiers()
{
    // GetKeyState sets the high bit, which makes the SHORT negative, when the key was down as the
    // current message was posted, not at this instant.
    return (GetKeyState(VK_SHIFT) < 0 ? XWindow::kModShift : 0) |
           (GetKeyState(VK_CONTROL) < 0 ? XWindow::kModControl : 0) |
           (GetKeyState(VK_MENU) < 0 ? XWindow::kModAlt : 0);
}

long XWindowNative::MouseKeys(WPARAM wParam)
{
    // Bit 1 is Shift and bit 2 is Control, taken from the mouse message's own flags; Alt is not
    // reported.
    return ((wParam & MK_SHIFT) ? 1 : 0) | ((wParam & MK_CONTROL) ? 2 : 0);
}

LRESULT CALLBACK XWindowNative::Procedure(HWND hWindow, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
    {
        // The window object comes with the creation, so that the first messages find it.
        XWindow* pWindow =
            static_cast<XWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // GWLP_USERDATA keeps the pointer for the window's lifetime. m_hWindow is set here too, so
        // handlers that run while the window is still being created already see the handle.
        SetWindowLongPtrW(hWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pWindow));
        pWindow->m_hWindow = hWindow;
    }
    XWindow* pWindow = XWindow::GetWindowFromHandle(hWindow);
    if (!pWindow)
        return DefWindowProcW(hWindow, msg, wParam, lParam);
    return Handle(pWindow, msg, wParam, lParam);
}

LRESULT XWindowNative::Handle(XWindow* pWindow, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hWindow = pWindow->m_hWindow;
    // Computed for every message but meaningful only where lParam holds client coordinates, that
    // is, in the mouse messages. y is counted from below m_yOffsetToolbar.
    const XScale scale = Scale(hWindow);
    const long x = scale.FromScreen(GET_X_LPARAM(lParam));
    const long y = scale.FromScreen(GET_Y_LPARAM(lParam)) - pWindow->m_yOffsetToolbar;
    // Messages in the application range, WM_APP through 0xBFFF, go to HandleMessage with WM_APP
    // subtracted, so WM_APP + 5 arrives as 5.
    if (msg >= WM_APP && msg <= 0xBFFF)
    {
        pWindow->HandleMessage(msg - WM_APP, (intptr_t)wParam, (intptr_t)lParam);
        return 0;
    }
    switch (msg)
    {
    case WM_GETOBJECT:
        // A reader asks for the content: the window's object, whose children are the controls.
        if ((LONG)lParam == OBJID_CLIENT)
            return LresultFromObject(__uuidof(IAccessible), wParam,
                                     pWindow->GetAccessible()->GetNative());
        break;
    case WM_COMMAND:
        // A nonzero high word means an accelerator (1) or a control's notification; those go to
        // the default procedure, so only menu commands reach OnCommand.
        if (HIWORD(wParam) != 0)
            break;
        pWindow->OnCommand((unsigned long)wParam, (intptr_t)lParam, 0);
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint stay paired even when no context comes back, and Draw runs only
        // with a context.
        HDC hdc = BeginPaint(hWindow, &ps);
        if (hdc)
            pWindow->Draw(hdc);
        EndPaint(hWindow, &ps);
        return 0;
    }
    // Sizes made while the fitting property is set are skipped, because PlaceFrame calls
    // ResizeControls itself afterwards.
    case WM_SIZE:
        // A minimised window keeps its controls where they are.
        if (wParam != SIZE_MINIMIZED && !GetPropW(hWindow, kFittingProperty))
            pWindow->ResizeControls();
        return 0;
    case WM_DPICHANGED:
        DpiChanged(pWindow, wParam, reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETMINMAXINFO:
    {
        // The limits are those of the content area; the frame comes on top.
        MINMAXINFO* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT frame = {0, 0, 0, 0};
        // Growing an empty rectangle by the frame gives the frame's total width and height, which
        // are cx and cy. Example: if ToScreen(m_minCx) is 300 and the frame adds 16, the minimum
        // tracking width becomes 316.
        AdjustWindowRectEx(&frame, Style(pWindow->m_attrib), FALSE, ExStyle(pWindow->m_attrib));
        const long cx = frame.right - frame.left, cy = frame.bottom - frame.top;
        // A limit equal to 100 for a minimum, or 8000 for a maximum, leaves the value that Windows
        // put in the structure.
        if (pWindow->m_minCx != 100)
            pInfo->ptMinTrackSize.x = scale.ToScreen(pWindow->m_minCx) + cx;
        if (pWindow->m_minCy != 100)
            pInfo->ptMinTrackSize.y = scale.ToScreen(pWindow->m_minCy) + cy;
        if (pWindow->m_maxCx != 8000)
            pInfo->ptMaxTrackSize.x = scale.ToScreen(pWindow->m_maxCx) + cx;
        if (pWindow->m_maxCy != 8000)
            pInfo->ptMaxTrackSize.y = scale.ToScreen(pWindow->m_maxCy) + cy;
        return 0;
    }
    case WM_CLOSE:
        pWindow->NativeCloseBox();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // Button 1 is the left button and 2 the right. The mouse is captured only when MouseDown
        // returns true, so that moves and the release still arrive here after the pointer leaves
        // the window.
        if (pWindow->MouseDown(x, y, msg == WM_LBUTTONDOWN ? 1 : 2, MouseKeys(wParam)))
            SetCapture(hWindow);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        pWindow->MouseUp(x, y, msg == WM_LBUTTONUP ? 1 : 2);
        // The capture is released only when this window holds it.
        if (GetCapture() == hWindow)
            ReleaseCapture();
        return 0;
    case WM_MOUSEMOVE:
        pWindow->MouseMove(x, y, MouseKeys(wParam));
        return 0;
    case WM_KEYDOWN:
        // Keys without a code fall through to the default procedure.
        if (long key = TranslateVirtualKey(wParam))
        {
            pWindow->KeyDown(key, KeyModifiers());
            return 0;
        }
        break;
    case WM_CHAR:
        // Only Shift is passed with a character; Control and Alt are masked off.
        pWindow->KeyDown(TranslateChar(wParam), KeyModifiers() & XWindow::kModShift);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt alone shows the mnemonics; Alt with other keys (Alt+F4) goes on as usual.
        if (wParam != VK_MENU)
            break;
        pWindow->ShowMnemonics(true);
        return 0;
    case WM_SYSKEYUP:
    case WM_KEYUP:
        // Taken, so that releasing Alt does not open the system menu.
        if (wParam != VK_MENU)
            break;
        pWindow->ShowMnemonics(false);
        return 0;
    case WM_SYSCHAR:
        // Alt+Space still opens the system menu.
        if (wParam == ' ')
            break;
        // Alt with a character comes as WM_SYSCHAR, and is passed as that character with the Alt
        // bit added.
        pWindow->KeyDown(TranslateChar(wParam), KeyModifiers() | XWindow::kModAlt);
        return 0;
    case WM_KILLFOCUS:
        pWindow->ShowMnemonics(false);
        // Uses break, not return, so the default procedure also sees the focus loss.
        break;
    case WM_DROPFILES:
    {
        HDROP hDrop = reinterpret_cast<HDROP>(wParam);
        POINT pt;
        // DragQueryPoint gives the drop point in client coordinates, which are converted to
        // toolkit pixels below.
        DragQueryPoint(hDrop, &pt);
        const int xDrop = (int)scale.FromScreen(pt.x), yDrop = (int)scale.FromScreen(pt.y);
        // Drag gets 0 and is called before Drop. DragFinish then frees the drop handle, which must
        // not be used after it.
        pWindow->Drag(xDrop, yDrop, 0);
        pWindow->Drop(hDrop, xDrop, yDrop);
        DragFinish(hDrop);
        return 0;
    }
    case WM_SETCURSOR:
        // Applies only over the content (HTCLIENT) and only once a cursor is kept. Returning TRUE
        // stops the default procedure from resetting the cursor, while borders and caption keep
        // their default cursors.
        if (HCURSOR hCursor = static_cast<HCURSOR>(GetPropW(hWindow, kCursorProperty)))
            if (LOWORD(lParam) == HTCLIENT)
            {
                SetCursor(hCursor);
                return TRUE;
            }
        break;
    case WM_ERASEBKGND:
        // Reports the background as erased, so nothing is filled before WM_PAINT draws the
        // content.
        return 1;
    case WM_DESTROY:
        // Window properties must be removed before the window is gone. kFittingProperty is not
        // removed here because each function that sets it removes it again.
        RemovePropW(hWindow, kCursorProperty);
        RemovePropW(hWindow, kScaleProperty);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hWindow, msg, wParam, lParam);
}
