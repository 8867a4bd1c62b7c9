#pragma once

// The platform types that the toolkit's classes hold: Win32 handles, declared as windows.h
// declares them, so that common headers need not include it.

// A native window.
typedef struct HWND__* HWINDOW;
// A drawing context: a device context.
typedef struct HDC__* HDRAW;
// A picture: a bitmap.
typedef struct HBITMAP__* HPIC;
// A platform file drop.
typedef struct HDROP__* HDROP;
// What a screen reader reaches through Active Accessibility.
typedef struct IAccessible* HACCESSIBLE;

// What a drawing pass holds besides its context: the window's scale in quarters (4 is 1), the
// window's context while drawing goes to the memory bitmap, and the objects selected into the
// bitmap's context with those they replaced.
struct XDrawNative
{
    int quarters;
    struct HDC__* hSave;
    struct HBITMAP__* hBitmap;
    void* hBitmapOld;
    struct HPEN__* hPen;
    void* hPenOld;
    struct HFONT__* hFont;
    void* hFontOld;
};
