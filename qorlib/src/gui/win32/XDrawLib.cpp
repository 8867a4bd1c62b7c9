// The Win32 half of XDrawLib: GDI into a memory bitmap, copied to the window at the end of the
// pass; "Arial" by font kind; text drawn from UTF-8 through the wide-character calls.
#include "XDrawLib.h"

#include <windows.h>
// The toolkit's DrawText, not the macro for DrawTextA/W.
#undef DrawText

#include <cmath>
#include <string>
#include <vector>

#include "XPic.h"
#include "XRegn.h"

namespace
{
// The font kinds: cell height and weight of "Arial".
struct FontKind
{
    int height;
    int weight;
};
const FontKind kFontKinds[4] = {{14, FW_NORMAL}, {12, FW_NORMAL}, {14, FW_BOLD}, {18, FW_BOLD}};

HFONT CreateKindFont(long kind)
{
    // The default character set, not ANSI: the labels may hold any letter.
    return CreateFontW(kFontKinds[kind].height, 0, 0, 0, kFontKinds[kind].weight, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
}

// UTF-8 to UTF-16; a byte that belongs to no valid sequence becomes U+FFFD.
std::wstring Wide(const char* text)
{
    int n = text && *text ? MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0) : 0;
    if (n <= 1)
        return std::wstring();
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], n);
    out.resize((size_t)n - 1);
    return out;
}

COLORREF Rgb(XColor c)
{
    return RGB(c.red(), c.green(), c.blue());
}

SIZE TextExtent(HDC hdc, const std::wstring& text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32W(hdc, text.c_str(), (int)text.size(), &size);
    return size;
}
} // namespace

XDrawLib::~XDrawLib()
{
    while (m_level > 0)
        Close();
}

bool XDrawLib::Open(XRect rcMax, HDRAW hDraw)
{
    if (!m_hWindow)
        return false;
    if (m_level++ > 0)
        return true;
    HDC hdc = hDraw ? hDraw : GetDC(m_hWindow);
    HDC hMem = hdc ? CreateCompatibleDC(hdc) : nullptr;
    HBITMAP hBitmap = hMem ? CreateCompatibleBitmap(hdc, rcMax.Width(), rcMax.Height()) : nullptr;
    if (!hBitmap)
    {
        if (hMem)
            DeleteDC(hMem);
        if (hdc && !hDraw)
            ReleaseDC(m_hWindow, hdc);
        m_level = 0;
        return false;
    }
    m_bLocalDrawHandle = hDraw == nullptr;
    m_native = XDrawNative();
    m_native.hSave = hdc;
    m_native.hBitmap = hBitmap;
    m_native.hBitmapOld = SelectObject(hMem, hBitmap);
    m_native.hFontOld = SelectObject(hMem, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hMem, TRANSPARENT);
    // What the window shows now, so that a control that paints only part of its rectangle
    // leaves the rest as it was.
    BitBlt(hMem, 0, 0, rcMax.Width(), rcMax.Height(), hdc, rcMax.left, rcMax.top, SRCCOPY);
    m_hDraw = hMem;
    m_kJustify = 0;
    m_bIgnoreClipping = false;
    m_bSmooth = false;
    m_clrPen = XColor(0, 0, 0, 255);
    m_clrText = XColor(0, 0, 0, 255);
    m_rcMax = rcMax;
    m_rcDraw = XRect(0, 0, rcMax.Width() - 1, rcMax.Height() - 1);
    SetClipping(m_rcDraw);
    m_kQevFont = -1;
    SetTextFont(0);
    return true;
}

void XDrawLib::Close()
{
    if (m_level == 0 || --m_level > 0)
        return;
    HDC hMem = m_hDraw;
    SelectObject(hMem, m_native.hFontOld);
    if (m_native.hFont)
        DeleteObject(m_native.hFont);
    if (m_native.hPenOld)
        SelectObject(hMem, m_native.hPenOld);
    if (m_native.hPen)
        DeleteObject(m_native.hPen);
    Flush();
    SelectObject(hMem, m_native.hBitmapOld);
    DeleteObject(m_native.hBitmap);
    DeleteDC(hMem);
    if (m_bLocalDrawHandle)
        ReleaseDC(m_hWindow, m_native.hSave);
    m_native = XDrawNative();
    m_hDraw = nullptr;
    m_bLocalDrawHandle = false;
    m_kQevFont = -1;
}

void XDrawLib::SetDrawRect(XRect rc)
{
    rc.Offset(-m_rcMax.left, -m_rcMax.top);
    m_rcDraw = rc;
    SetClipping(XRect(0, 0, rc.Width() - 1, rc.Height() - 1));
    m_kJustify = 0;
}

void XDrawLib::SetClipping(XRect rc)
{
    if (m_bIgnoreClipping || !m_hDraw)
        return;
    HRGN hRegion = CreateRectRgn(rc.left + m_rcDraw.left, rc.top + m_rcDraw.top,
                                 rc.right + m_rcDraw.left + 1, rc.bottom + m_rcDraw.top + 1);
    SelectClipRgn(m_hDraw, hRegion);
    DeleteObject(hRegion);
}

void XDrawLib::SetSmoothing(bool bSmooth)
{
    m_bSmooth = bSmooth;
}

void XDrawLib::Flush()
{
    if (m_hDraw)
        BitBlt(m_native.hSave, m_rcMax.left, m_rcMax.top, m_rcMax.Width(), m_rcMax.Height(),
               m_hDraw, 0, 0, SRCCOPY);
}

void XDrawLib::SetPenColor(XColor c)
{
    m_clrPen = c;
    if (!m_hDraw)
        return;
    HPEN hPen = CreatePen(PS_SOLID, 0, Rgb(c));
    HGDIOBJ hOld = SelectObject(m_hDraw, hPen);
    if (m_native.hPen)
        DeleteObject(m_native.hPen);
    else
        m_native.hPenOld = hOld;
    m_native.hPen = hPen;
}

void XDrawLib::SetTextColor(XColor c)
{
    m_clrText = c;
    if (m_hDraw)
        ::SetTextColor(m_hDraw, Rgb(c));
}

void XDrawLib::SetTextFont(long kind)
{
    if (kind == m_kQevFont)
        return;
    m_kQevFont = kind;
    if (kind < 0 || kind > 3 || !m_hDraw)
        return;
    HFONT hFont = CreateKindFont(kind);
    SelectObject(m_hDraw, hFont);
    if (m_native.hFont)
        DeleteObject(m_native.hFont);
    m_native.hFont = hFont;
}

void XDrawLib::LineTo(int x, int y)
{
    int x0 = m_xLast;
    int y0 = m_yLast;
    m_xLast = x + m_rcDraw.left;
    m_yLast = y + m_rcDraw.top;
    if (!m_hDraw)
        return;
    MoveToEx(m_hDraw, x0, y0, nullptr);
    ::LineTo(m_hDraw, m_xLast, m_yLast);
    // GDI leaves the end out; the toolkit's lines include both ends.
    SetPixelV(m_hDraw, m_xLast, m_yLast, Rgb(m_clrPen));
}

void XDrawLib::FillArea(float x, float y, float cx, float cy, XColor c)
{
    if (!m_hDraw)
        return;
    // Pixels whose centres the area covers, as the other halves fill.
    RECT rc = {(LONG)std::lround(x + m_rcDraw.left), (LONG)std::lround(y + m_rcDraw.top),
               (LONG)std::lround(x + cx + m_rcDraw.left), (LONG)std::lround(y + cy + m_rcDraw.top)};
    HBRUSH hBrush = CreateSolidBrush(Rgb(c));
    FillRect(m_hDraw, &rc, hBrush);
    DeleteObject(hBrush);
}

namespace
{
// The region's corners in the drawing's coordinates.
std::vector<POINT> RegionPoints(XRegn& regn, const XRect& rcDraw)
{
    std::vector<POINT> points;
    int x, y;
    for (int i = 0; regn.GetPoint(i, &x, &y); i++)
        points.push_back(POINT{x + rcDraw.left, y + rcDraw.top});
    return points;
}
} // namespace

void XDrawLib::FillRegn(XRegn& regn, XColor c)
{
    const std::vector<POINT> points = RegionPoints(regn, m_rcDraw);
    if (!m_hDraw || points.empty())
        return;
    HRGN hRegion = CreatePolygonRgn(points.data(), (int)points.size(), WINDING);
    HBRUSH hBrush = CreateSolidBrush(Rgb(c));
    FillRgn(m_hDraw, hRegion, hBrush);
    DeleteObject(hBrush);
    DeleteObject(hRegion);
}

void XDrawLib::DrawRegn(XRegn& regn, XColor c)
{
    const std::vector<POINT> points = RegionPoints(regn, m_rcDraw);
    if (!m_hDraw || points.empty())
        return;
    SetPenColor(c);
    Polyline(m_hDraw, points.data(), (int)points.size());
}

void XDrawLib::DrawPic(XPic* pic, int x, int y)
{
    if (!m_hDraw || !pic || !pic->Exist())
        return;
    int cx, cy;
    pic->GetPicSize(&cx, &cy);
    HDC hPicture = CreateCompatibleDC(m_hDraw);
    if (!hPicture)
        return;
    HGDIOBJ hOld = SelectObject(hPicture, pic->GetHandle());
    BitBlt(m_hDraw, x + m_rcDraw.left, y + m_rcDraw.top, cx, cy, hPicture, 0, 0, SRCCOPY);
    SelectObject(hPicture, hOld);
    DeleteDC(hPicture);
}

// ---- text

void XDrawLib::DrawText(const char* text, int x, int y)
{
    if (!m_hDraw || !text)
        return;
    std::wstring wide = Wide(text);
    TextOutW(m_hDraw, x + m_rcDraw.left, y + m_rcDraw.top, wide.c_str(), (int)wide.size());
}

XRect XDrawLib::DrawTextSize(const char* text)
{
    std::wstring wide = Wide(text);
    SIZE size;
    if (m_hDraw)
        size = TextExtent(m_hDraw, wide);
    else
    {
        // Outside a drawing pass: measured in the recorded kind, or in kind 0.
        long kind = m_kQevFont >= 0 && m_kQevFont <= 3 ? m_kQevFont : 0;
        HDC hdc = CreateCompatibleDC(nullptr);
        HFONT hFont = CreateKindFont(kind);
        HGDIOBJ hOld = SelectObject(hdc, hFont);
        size = TextExtent(hdc, wide);
        SelectObject(hdc, hOld);
        DeleteObject(hFont);
        DeleteDC(hdc);
    }
    return XRect(0, 0, (int)size.cx, (int)size.cy - 1);
}

void XDrawLib::DrawText(const char* text, XRect* rc)
{
    if (!text || !rc || rc->Height() <= 8 || !m_hDraw)
        return;
    std::wstring wide = Wide(text);
    SIZE size = TextExtent(m_hDraw, wide);
    int x = rc->left + (rc->right - rc->left) / 2 - size.cx / 2;
    if (m_kJustify < 0 || x < rc->left)
        x = rc->left + 4;
    int y = rc->top + (rc->bottom - rc->top) / 2 - (size.cy - 1) / 2;
    TextOutW(m_hDraw, x + m_rcDraw.left, y + m_rcDraw.top, wide.c_str(), (int)wide.size());
}
