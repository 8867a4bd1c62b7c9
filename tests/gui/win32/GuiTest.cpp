// The Win32 half of the tests' helpers: input posted to the window's queue as the system posts
// a user's, delivered to the window procedure by the message loop; pixels read from the
// window's own drawing after the open drawing pass, if any, is shown.
#include "GuiTest.h"

#include <windows.h>

#include <cstring>
#include <functional>
#include <vector>

namespace guitest
{
namespace
{
// The buttons held down, as Windows reports them with later mouse messages.
WPARAM g_buttonsDown = 0;

void Dispatch(MSG& msg)
{
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

XColor Read(XWindow* pWindow, int x, int y)
{
    HDC hdc = GetDC(pWindow->GetHandle());
    if (!hdc)
        return XColor(0, 0, 0, 0);
    COLORREF c = GetPixel(hdc, x, y);
    ReleaseDC(pWindow->GetHandle(), hdc);
    if (c == CLR_INVALID)
        return XColor(0, 0, 0, 0);
    return XColor(GetRValue(c), GetGValue(c), GetBValue(c), 255);
}

LPARAM Point(int x, int y)
{
    return MAKELPARAM((WORD)(short)x, (WORD)(short)y);
}

WPARAM Keys(long keys)
{
    return (keys & kShift ? MK_SHIFT : 0) | (keys & kControl ? MK_CONTROL : 0);
}

// One press of the key, with its scan code for TranslateMessage.
void PostKey(XWindow* pWindow, UINT msg, WPARAM key, LPARAM flags)
{
    const LPARAM scan = (LPARAM)MapVirtualKeyW((UINT)key, MAPVK_VK_TO_VSC) << 16;
    PostMessageW(pWindow->GetHandle(), msg, key, 1 | scan | flags);
}
} // namespace

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        Dispatch(msg);
}

void RunUntil(const std::function<bool()>& done)
{
    MSG msg;
    while (!done() && GetMessageW(&msg, nullptr, 0, 0) > 0)
        Dispatch(msg);
}

size_t QueuedMessages()
{
    // Taken out to be counted and posted again in their order.
    std::vector<MSG> waiting;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_APP, 0xBFFF, PM_REMOVE))
        waiting.push_back(msg);
    for (const MSG& m : waiting)
        PostMessageW(m.hwnd, m.message, m.wParam, m.lParam);
    return waiting.size();
}

XColor Pixel(XWindow* pWindow, int x, int y)
{
    XDrawLib* pDraw = pWindow->GetDrawLib();
    if (pDraw->GetHandle())
        pDraw->Flush();
    return Read(pWindow, x, y);
}

XColor ScreenPixel(XWindow* pWindow, int x, int y)
{
    return Read(pWindow, x, y);
}

void Press(XWindow* pWindow, int x, int y, long button, long keys)
{
    const bool bPrimary = button == kPrimary;
    g_buttonsDown |= bPrimary ? MK_LBUTTON : MK_RBUTTON;
    PostMessageW(pWindow->GetHandle(), bPrimary ? WM_LBUTTONDOWN : WM_RBUTTONDOWN,
                 g_buttonsDown | Keys(keys), Point(x, y));
}

void Release(XWindow* pWindow, int x, int y, long button)
{
    const bool bPrimary = button == kPrimary;
    g_buttonsDown &= ~(WPARAM)(bPrimary ? MK_LBUTTON : MK_RBUTTON);
    PostMessageW(pWindow->GetHandle(), bPrimary ? WM_LBUTTONUP : WM_RBUTTONUP, g_buttonsDown,
                 Point(x, y));
}

void Move(XWindow* pWindow, int x, int y)
{
    PostMessageW(pWindow->GetHandle(), WM_MOUSEMOVE, g_buttonsDown, Point(x, y));
}

namespace
{
WPARAM VirtualKey(Key key)
{
    static const WPARAM kKeys[] = {VK_RETURN, VK_RETURN, VK_ESCAPE, VK_TAB,  VK_BACK,
                                   VK_DELETE, VK_UP,     VK_DOWN,   VK_LEFT, VK_RIGHT,
                                   VK_PRIOR,  VK_NEXT,   VK_HOME,   VK_END};
    return kKeys[static_cast<int>(key)];
}

// Context code: Alt is held.
const LPARAM kAltFlag = 1 << 29;

// Posts with the modifiers held in the thread's key state (what GetKeyState reads), delivers,
// and lets them go again.
void WithKeys(long keys, const std::function<void()>& post)
{
    BYTE saved[256], held[256];
    GetKeyboardState(saved);
    memcpy(held, saved, sizeof held);
    const struct
    {
        long bit;
        int vk;
    } mods[] = {{kShift, VK_SHIFT}, {kControl, VK_CONTROL}, {kAlt, VK_MENU}};
    for (const auto& m : mods)
        if (keys & m.bit)
            held[m.vk] = 0x80;
    SetKeyboardState(held);
    post();
    Pump();
    SetKeyboardState(saved);
}
} // namespace

void Type(XWindow* pWindow, Key key)
{
    // The keypad's Enter is Return with the extended-key flag.
    const LPARAM flags = key == Key::KeypadEnter ? (1 << 24) : 0;
    PostKey(pWindow, WM_KEYDOWN, VirtualKey(key), flags);
}

void TypeWith(XWindow* pWindow, Key key, long keys)
{
    WithKeys(keys,
             [&]
             {
                 if (keys & kAlt)
                     PostKey(pWindow, WM_SYSKEYDOWN, VirtualKey(key), kAltFlag);
                 else
                     PostKey(pWindow, WM_KEYDOWN, VirtualKey(key), 0);
             });
}

void TypeWith(XWindow* pWindow, char c, long keys)
{
    // What TranslateMessage makes of the key's press: with Alt a system character.
    WithKeys(keys,
             [&]
             {
                 PostMessageW(pWindow->GetHandle(), keys & kAlt ? WM_SYSCHAR : WM_CHAR,
                              (unsigned char)c, 1 | (keys & kAlt ? kAltFlag : 0));
             });
}

void HoldAlt(XWindow* pWindow, bool bDown)
{
    if (bDown)
        PostKey(pWindow, WM_SYSKEYDOWN, VK_MENU, kAltFlag);
    else
        PostKey(pWindow, WM_KEYUP, VK_MENU, (LPARAM)3 << 30);
    Pump();
}

void Type(XWindow* pWindow, char c)
{
    // What TranslateMessage makes of the key's press.
    PostMessageW(pWindow->GetHandle(), WM_CHAR, (unsigned char)c, 1);
}
} // namespace guitest
