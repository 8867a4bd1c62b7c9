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

// The draw rectangle's origin in the pass's bitmap, which holds the pass's rectangle only.
POINT Origin(const XRect& rcDraw, const XRect& rcMax)
{
    return POINT{rcDraw.left - rcMax.left, rcDraw.top - rcMax.top};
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

bool XDrawLib::NativeOpen(XRect rcMax, HDRAW hDraw)
{
    HDC hdc = hDraw ? hDraw : GetDC(m_hWindow);
    HDC hMem = hdc ? CreateCompatibleDC(hdc) : nullptr;
    HBITMAP hBitmap = hMem ? CreateCompatibleBitmap(hdc, rcMax.Width(), rcMax.Height()) : nullptr;
    if (!hBitmap)
    {
        if (hMem)
            DeleteDC(hMem);
        if (hdc && !hDraw)
            ReleaseDC(m_hWindow, hdc);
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
    return true;
}

void XDrawLib::NativeClose()
{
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
}

void XDrawLib::NativeClip(XRect rc)
{
    const POINT origin = Origin(m_rcDraw, m_rcMax);
    HRGN hRegion = CreateRectRgn(rc.left + origin.x, rc.top + origin.y, rc.right + origin.x + 1,
                                 rc.bottom + origin.y + 1);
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

void XDrawLib::NativeFont(long kind)
{
    if (!m_hDraw)
        return;
    HFONT hFont = CreateKindFont(kind);
    SelectObject(m_hDraw, hFont);
    if (m_native.hFont)
        DeleteObject(m_native.hFont);
    m_native.hFont = hFont;
}

void XDrawLib::LineTo(int x, int y)
{
    int x0 = m_xLast - m_rcMax.left;
    int y0 = m_yLast - m_rcMax.top;
    m_xLast = x + m_rcDraw.left;
    m_yLast = y + m_rcDraw.top;
    if (!m_hDraw)
        return;
    const int x1 = m_xLast - m_rcMax.left;
    const int y1 = m_yLast - m_rcMax.top;
    MoveToEx(m_hDraw, x0, y0, nullptr);
    ::LineTo(m_hDraw, x1, y1);
    // GDI leaves the end out; the toolkit's lines include both ends.
    SetPixelV(m_hDraw, x1, y1, Rgb(m_clrPen));
}

void XDrawLib::FillArea(float x, float y, float cx, float cy, XColor c)
{
    if (!m_hDraw)
        return;
    // Pixels whose centres the area covers, as the other halves fill.
    const POINT origin = Origin(m_rcDraw, m_rcMax);
    RECT rc = {(LONG)std::lround(x + origin.x), (LONG)std::lround(y + origin.y),
               (LONG)std::lround(x + cx + origin.x), (LONG)std::lround(y + cy + origin.y)};
    HBRUSH hBrush = CreateSolidBrush(Rgb(c));
    FillRect(m_hDraw, &rc, hBrush);
    DeleteObject(hBrush);
}

namespace
{
// The region's corners in the pass's bitmap.
std::vector<POINT> RegionPoints(XRegn& regn, const POINT& origin)
{
    std::vector<POINT> points;
    int x, y;
    for (int i = 0; regn.GetPoint(i, &x, &y); i++)
        points.push_back(POINT{x + origin.x, y + origin.y});
    return points;
}
} // namespace

void XDrawLib::FillRegn(XRegn& regn, XColor c)
{
    const std::vector<POINT> points = RegionPoints(regn, Origin(m_rcDraw, m_rcMax));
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
    const std::vector<POINT> points = RegionPoints(regn, Origin(m_rcDraw, m_rcMax));
    if (!m_hDraw || points.empty())
        return;
    SetPenColor(c);
    Polyline(m_hDraw, points.data(), (int)points.size());
}

void XDrawLib::NativePic(XPic* pic, int x, int y, int cx, int cy)
{
    HDC hPicture = CreateCompatibleDC(m_hDraw);
    if (!hPicture)
        return;
    HGDIOBJ hOld = SelectObject(hPicture, pic->GetHandle());
    const POINT origin = Origin(m_rcDraw, m_rcMax);
    BitBlt(m_hDraw, x + origin.x, y + origin.y, cx, cy, hPicture, 0, 0, SRCCOPY);
    SelectObject(hPicture, hOld);
    DeleteDC(hPicture);
}

// ---- text

void XDrawLib::DrawText(const char* text, int x, int y)
{
    if (!m_hDraw || !text)
        return;
    std::wstring wide = Wide(text);
    const POINT origin = Origin(m_rcDraw, m_rcMax);
    TextOutW(m_hDraw, x + origin.x, y + origin.y, wide.c_str(), (int)wide.size());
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
    const POINT origin = Origin(m_rcDraw, m_rcMax);
    TextOutW(m_hDraw, x + origin.x, y + origin.y, wide.c_str(), (int)wide.size());
}

// Words are separated by the blank alone; a line is 16 pixels whatever the font.
int XDrawLib::NativeTextBox(const char* text, XRect box, bool bDraw)
{
    const int kLineMax = 511;
    char line[kLineMax + 1];
    int len = 0;
    bool bHoldsWord = false;
    int x = box.left + 2;
    int y = box.top + 2;
    const char* p = text ? text : "";
    line[0] = 0;

    while (*p)
    {
        // The start of the word being added, in the text and in the line.
        const char* wordStart = p;
        int lineAtWord = len;
        while (*p && *p != ' ')
        {
            if (len < kLineMax)
                line[len++] = *p;
            p++;
        }
        line[len] = 0;

        int w = DrawTextSize(line).right;
        if (w < box.Width() - 4)
        {
            if (!*p)
                break;
            if (len < kLineMax)
                line[len++] = ' ';
            line[len] = 0;
            bHoldsWord = true;
            p++;
            continue;
        }

        if (bHoldsWord)
        {
            // The last word starts the next line: back to the blank before it.
            len = lineAtWord > 0 ? lineAtWord - 1 : 0;
            line[len] = 0;
            p = wordStart - 1;
        }
        if (bDraw)
            DrawText(line, x, y);
        y += 16;
        len = 0;
        line[0] = 0;
        bHoldsWord = false;
        if (!*p)
            break;
        p++;
    }
    if (len > 0 && bDraw)
        DrawText(line, x, y);
    return y - box.top + 12;
}
