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
} // namespace

ATOM XWindowNative::RegisterClassOnce()
{
    static ATOM s_atom = []
    {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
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
    SetPropW(hWindow, kCursorProperty, hCursor);
    SetCursor(hCursor);
}

DWORD XWindowNative::Style(long attrib)
{
    if (attrib & XWindow::kPlain)
        return WS_POPUP | WS_CLIPCHILDREN;
    if (attrib & XWindow::kResizable)
        return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
}

DWORD XWindowNative::ExStyle(long attrib)
{
    if (attrib & XWindow::kUtility)
        return WS_EX_TOOLWINDOW;
    if (attrib & XWindow::kPlain)
        return 0;
    return WS_EX_OVERLAPPEDWINDOW;
}

void XWindowNative::FitFrame(XWindow* pWindow)
{
    HWND hWindow = pWindow->m_hWindow;
    RECT frame, content;
    POINT origin = {0, 0};
    if (!GetWindowRect(hWindow, &frame) || !GetClientRect(hWindow, &content) ||
        !ClientToScreen(hWindow, &origin))
        return;
    // The frame's parts around the content area, measured rather than computed.
    const long left = origin.x - frame.left;
    const long top = origin.y - frame.top;
    const long extraCx = (frame.right - frame.left) - content.right;
    const long extraCy = (frame.bottom - frame.top) - content.bottom;
    SetWindowPos(hWindow, nullptr, (int)(pWindow->m_xLeft - left), (int)(pWindow->m_yTop - top),
                 (int)(pWindow->m_cx + extraCx), (int)(pWindow->m_cy + extraCy),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

long XWindowNative::TranslateVirtualKey(WPARAM key)
{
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
    return (GetKeyState(VK_SHIFT) < 0 ? XWindow::kModShift : 0) |
           (GetKeyState(VK_CONTROL) < 0 ? XWindow::kModControl : 0) |
           (GetKeyState(VK_MENU) < 0 ? XWindow::kModAlt : 0);
}

long XWindowNative::MouseKeys(WPARAM wParam)
{
    return ((wParam & MK_SHIFT) ? 1 : 0) | ((wParam & MK_CONTROL) ? 2 : 0);
}

LRESULT CALLBACK XWindowNative::Procedure(HWND hWindow, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
    {
        // The window object comes with the creation, so that the first messages find it.
        XWindow* pWindow =
            static_cast<XWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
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
    const long x = GET_X_LPARAM(lParam);
    const long y = GET_Y_LPARAM(lParam) - pWindow->m_yOffsetToolbar;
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
        if (HIWORD(wParam) != 0)
            break;
        pWindow->OnCommand((unsigned long)wParam, (intptr_t)lParam, 0);
        return 0;
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hWindow, &ps);
        if (hdc)
            pWindow->Draw(hdc);
        EndPaint(hWindow, &ps);
        return 0;
    }
    case WM_SIZE:
        // A minimised window keeps its controls where they are.
        if (wParam != SIZE_MINIMIZED)
            pWindow->ResizeControls();
        return 0;
    case WM_GETMINMAXINFO:
    {
        // The limits are those of the content area; the frame comes on top.
        MINMAXINFO* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
        RECT frame = {0, 0, 0, 0};
        AdjustWindowRectEx(&frame, Style(pWindow->m_attrib), FALSE, ExStyle(pWindow->m_attrib));
        const long cx = frame.right - frame.left, cy = frame.bottom - frame.top;
        if (pWindow->m_minCx != 100)
            pInfo->ptMinTrackSize.x = pWindow->m_minCx + cx;
        if (pWindow->m_minCy != 100)
            pInfo->ptMinTrackSize.y = pWindow->m_minCy + cy;
        if (pWindow->m_maxCx != 8000)
            pInfo->ptMaxTrackSize.x = pWindow->m_maxCx + cx;
        if (pWindow->m_maxCy != 8000)
            pInfo->ptMaxTrackSize.y = pWindow->m_maxCy + cy;
        return 0;
    }
    case WM_CLOSE:
        pWindow->Close(false);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (pWindow->MouseDown(x, y, msg == WM_LBUTTONDOWN ? 1 : 2, MouseKeys(wParam)))
            SetCapture(hWindow);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        pWindow->MouseUp(x, y, msg == WM_LBUTTONUP ? 1 : 2);
        if (GetCapture() == hWindow)
            ReleaseCapture();
        return 0;
    case WM_MOUSEMOVE:
        pWindow->MouseMove(x, y, MouseKeys(wParam));
        return 0;
    case WM_KEYDOWN:
        if (long key = TranslateVirtualKey(wParam))
        {
            pWindow->KeyDown(key, KeyModifiers());
            return 0;
        }
        break;
    case WM_CHAR:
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
        pWindow->KeyDown(TranslateChar(wParam), KeyModifiers() | XWindow::kModAlt);
        return 0;
    case WM_KILLFOCUS:
        pWindow->ShowMnemonics(false);
        break;
    case WM_DROPFILES:
    {
        HDROP hDrop = reinterpret_cast<HDROP>(wParam);
        POINT pt;
        DragQueryPoint(hDrop, &pt);
        pWindow->Drag((int)pt.x, (int)pt.y, 0);
        pWindow->Drop(hDrop, (int)pt.x, (int)pt.y);
        DragFinish(hDrop);
        return 0;
    }
    case WM_SETCURSOR:
        if (HCURSOR hCursor = static_cast<HCURSOR>(GetPropW(hWindow, kCursorProperty)))
            if (LOWORD(lParam) == HTCLIENT)
            {
                SetCursor(hCursor);
                return TRUE;
            }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY:
        RemovePropW(hWindow, kCursorProperty);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hWindow, msg, wParam, lParam);
}
