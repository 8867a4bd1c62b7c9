// The Win32 half of XWindow: native windows of the class "XWindow", the modal loop, the shell.
#include "XWindow.h"

#include <windows.h>
// The toolkit's DrawText, not the macro for DrawTextA/W.
#undef DrawText

#include <shellapi.h>

#include <string>

#include "QorWide.h"
#include "XDrawLib.h"
#include "XWindowNative.h"

namespace
{
// The key code of a key press in the modal loop, 0 for keys that go on as usual.
long ModalKey(const MSG& msg)
{
    switch (msg.wParam)
    {
    // These keys' virtual-key codes are their characters' codes.
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_BACK:
    case VK_TAB:
        return XWindowNative::TranslateChar(msg.wParam);
    default:
        return XWindowNative::TranslateVirtualKey(msg.wParam);
    }
}
} // namespace

XWindow* XWindow::GetWindowFromHandle(HWINDOW hWindow)
{
    ATOM atom = XWindowNative::RegisterClassOnce();
    if (!hWindow || !atom || GetClassLongPtrW(hWindow, GCW_ATOM) != atom)
        return nullptr;
    return reinterpret_cast<XWindow*>(GetWindowLongPtrW(hWindow, GWLP_USERDATA));
}

bool XWindow::NativeCreate()
{
    if (!XWindowNative::RegisterClassOnce())
        return false;
    const DWORD style = XWindowNative::Style(m_attrib);
    const DWORD exStyle = XWindowNative::ExStyle(m_attrib);
    const XScale scale = XWindowNative::SystemScale();
    RECT rc = {(LONG)scale.ToScreen(m_xLeft), (LONG)scale.ToScreen(m_yTop),
               (LONG)scale.ToScreen(m_xLeft + m_cx), (LONG)scale.ToScreen(m_yTop + m_cy)};
    AdjustWindowRectEx(&rc, style, FALSE, exStyle);
    const std::wstring title = QorWiden(m_title);
    // The sizes that the creation reports are measured before the frame is fitted to the
    // window's own monitor: the window keeps the place and size it asked for.
    const long xLeft = m_xLeft, yTop = m_yTop, cx = m_cx, cy = m_cy;
    HWND hWindow = CreateWindowExW(exStyle, L"XWindow", title.c_str(), style, rc.left, rc.top,
                                   rc.right - rc.left, rc.bottom - rc.top, m_hParent, nullptr,
                                   GetModuleHandleW(nullptr), this);
    m_xLeft = xLeft;
    m_yTop = yTop;
    m_cx = cx;
    m_cy = cy;
    if (!hWindow)
    {
        m_hWindow = nullptr;
        return false;
    }
    m_hWindow = hWindow;
    XWindowNative::FitFrame(this);
    return true;
}

XRect XWindow::NativeMainScreen()
{
    // The primary monitor's work area, without the task bar.
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const XScale scale = XWindowNative::SystemScale();
    return XRect((int)scale.FromScreen(area.left), (int)scale.FromScreen(area.top),
                 (int)scale.FromScreen(area.right) - 1, (int)scale.FromScreen(area.bottom) - 1);
}

void XWindow::NativeParent()
{
    if (m_hWindow)
        SetWindowLongPtrW(m_hWindow, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_hParent));
}

void XWindow::NativeModalState(bool bModal)
{
    if (m_hParent)
        EnableWindow(m_hParent, bModal ? FALSE : TRUE);
}

void XWindow::NativeRunModal()
{
    MSG msg;
    while (m_bModal)
    {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0)
        {
            m_bModalReturn = msg.wParam == 1;
            m_bModal = false;
            // The program's own loop ends on it too.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (got < 0)
            break;
        if (msg.message == WM_KEYDOWN)
        {
            if (long key = ModalKey(msg))
            {
                KeyDown(key, XWindowNative::KeyModifiers());
                continue;
            }
            if (msg.wParam == 'V' && GetKeyState(VK_CONTROL) < 0)
            {
                KeyDown('V', 2);
                continue;
            }
        }
        if (msg.message == WM_CHAR)
        {
            KeyDown(XWindowNative::TranslateChar(msg.wParam),
                    XWindowNative::KeyModifiers() & XWindow::kModShift);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void XWindow::NativeDestroy()
{
    if (!m_hWindow)
        return;
    HWND hWindow = m_hWindow;
    m_hWindow = nullptr;
    // Messages of the window's last moments find no object any more.
    SetWindowLongPtrW(hWindow, GWLP_USERDATA, 0);
    DestroyWindow(hWindow);
}

void XWindow::NativeCloseBox()
{
    if (IsWindowEnabled(m_hWindow))
        Close(false);
}

void XWindow::NativeShow()
{
    SetForegroundWindow(m_hWindow);
    ShowWindow(m_hWindow, SW_SHOW);
    UpdateWindow(m_hWindow);
}

void XWindow::NativeHide()
{
    // The parent is usable again before this window goes, so that it becomes the active one.
    if (m_hParent)
        EnableWindow(m_hParent, TRUE);
    ShowWindow(m_hWindow, SW_HIDE);
}

bool XWindow::NativeScreenRect(XRect& rc)
{
    RECT content;
    POINT origin = {0, 0};
    if (!GetClientRect(m_hWindow, &content) || !ClientToScreen(m_hWindow, &origin))
        return false;
    const XScale scale = XWindowNative::Scale(m_hWindow);
    const long left = scale.FromScreen(origin.x), top = scale.FromScreen(origin.y);
    rc = XRect((int)left, (int)top, (int)(left + scale.FromScreen(content.right)) - 1,
               (int)(top + scale.FromScreen(content.bottom)) - 1);
    return true;
}

void XWindow::NativeRedraw()
{
    InvalidateRect(m_hWindow, nullptr, FALSE);
}

void XWindow::NativeTitle()
{
    SetWindowTextW(m_hWindow, QorWiden(m_title).c_str());
}

void XWindow::NativeSize()
{
    XWindowNative::FitFrame(this);
}

void XWindow::NativeMove()
{
    XWindowNative::FitFrame(this);
}

void XWindow::NativeSizeLimits()
{
    // WM_GETMINMAXINFO reads the limits when the platform needs them.
}

void XWindow::NativeHideDragFrame()
{
    // The window draws itself again where the frame was.
    const XScale scale = XWindowNative::Scale(m_hWindow);
    RECT rc = {(LONG)scale.ToScreen(m_drag.rcMem.left), (LONG)scale.ToScreen(m_drag.rcMem.top),
               (LONG)scale.ToScreen(m_drag.rcMem.right + 1),
               (LONG)scale.ToScreen(m_drag.rcMem.bottom + 1)};
    InvalidateRect(m_hWindow, &rc, FALSE);
    UpdateWindow(m_hWindow);
}

bool XWindow::NativeShowDragFrame()
{
    XDrawLib lib;
    lib.Init(m_hWindow, 0, 0);
    if (!lib.Open(m_drag.rc, nullptr))
        return false;
    DrawDragLabel(lib);
    lib.Close();
    return true;
}

void XWindow::NativeOpenUrl(const char* url)
{
    ShellExecuteW(nullptr, L"open", QorWiden(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void XWindow::NativeCursor(long kCursor)
{
    // The system's cursors by number (no text is involved, so the 8-bit call does).
    static const LPCSTR kCursors[5] = {IDC_ARROW, IDC_WAIT, IDC_IBEAM, IDC_CROSS, IDC_CROSS};
    XWindowNative::KeepCursor(m_hWindow, LoadCursorA(nullptr, kCursors[kCursor]));
}

bool XWindow::SetIcon(int icon)
{
    if (!m_hWindow)
        return false;
    HANDLE hIcon =
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(icon), IMAGE_ICON,
                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
    if (!hIcon)
        return false;
    SendMessageW(m_hWindow, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
    return true;
}

void XWindow::EnableDropFile()
{
    if (m_hWindow)
        DragAcceptFiles(m_hWindow, TRUE);
}
