// The Win32 half of XDrawLib: GDI into a memory bitmap, copied to the window at the end of the
// pass; "Arial" by font kind; text from UTF-8 laid out by Uniscribe (shaping, bidi, fallback).
// Above scale 1 every coordinate goes to its screen pixel edge (XScale), lines become filled
// spans of whole pixels, and text is laid out in fonts of the toolkit's size but drawn in fonts
// of the scaled size.
#include "XDrawLib.h"

#include <windows.h>
#include <usp10.h>
// The toolkit's DrawText, not the macro for DrawTextA/W.
#undef DrawText

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "XPic.h"
#include "XRegn.h"
#include "XScale.h"
#include "XWindowNative.h"

namespace
{
// The font kinds: cell height and weight of "Arial".
struct FontKind
{
    int height;
    int weight;
};
const FontKind kFontKinds[4] = {{14, FW_NORMAL}, {12, FW_NORMAL}, {14, FW_BOLD}, {18, FW_BOLD}};

HFONT CreateKindFont(long kind, const XScale& scale = XScale())
{
    // The default character set, not ANSI: the labels may hold any letter.
    return CreateFontW((int)scale.ToScreen((long)kFontKinds[kind].height), 0, 0, 0,
                       kFontKinds[kind].weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       L"Arial");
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

// The pass's bitmap, which holds the screen pixels of the pass's rectangle rcMax only: where a
// toolkit coordinate of the window lies in it.
struct Bitmap
{
    XScale scale;
    XRect rcMax;

    LONG X(double x) const { return scale.ScreenEdge(x) - scale.ToScreen((long)rcMax.left); }
    LONG Y(double y) const { return scale.ScreenEdge(y) - scale.ToScreen((long)rcMax.top); }
    LONG Cx() const { return X(rcMax.right + 1); }
    LONG Cy() const { return Y(rcMax.bottom + 1); }
};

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
    const Bitmap bitmap{XWindowNative::Scale(m_hWindow), rcMax};
    HDC hdc = hDraw ? hDraw : GetDC(m_hWindow);
    HDC hMem = hdc ? CreateCompatibleDC(hdc) : nullptr;
    HBITMAP hBitmap = hMem ? CreateCompatibleBitmap(hdc, bitmap.Cx(), bitmap.Cy()) : nullptr;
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
    m_native.quarters = bitmap.scale.Quarters();
    m_native.hSave = hdc;
    m_native.hBitmap = hBitmap;
    m_native.hBitmapOld = SelectObject(hMem, hBitmap);
    m_native.hFontOld = SelectObject(hMem, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(hMem, TRANSPARENT);
    // What the window shows now, so that a control that paints only part of its rectangle
    // leaves the rest as it was.
    BitBlt(hMem, 0, 0, bitmap.Cx(), bitmap.Cy(), hdc, bitmap.scale.ToScreen((long)rcMax.left),
           bitmap.scale.ToScreen((long)rcMax.top), SRCCOPY);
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
    const Bitmap bitmap{XScale(m_native.quarters), m_rcMax};
    HRGN hRegion = CreateRectRgn(bitmap.X(rc.left + m_rcDraw.left), bitmap.Y(rc.top + m_rcDraw.top),
                                 bitmap.X(rc.right + 1 + m_rcDraw.left),
                                 bitmap.Y(rc.bottom + 1 + m_rcDraw.top));
    SelectClipRgn(m_hDraw, hRegion);
    DeleteObject(hRegion);
}

void XDrawLib::SetSmoothing(bool bSmooth)
{
    m_bSmooth = bSmooth;
}

void XDrawLib::Flush()
{
    const Bitmap bitmap{XScale(m_native.quarters), m_rcMax};
    if (m_hDraw)
        BitBlt(m_native.hSave, bitmap.scale.ToScreen((long)m_rcMax.left),
               bitmap.scale.ToScreen((long)m_rcMax.top), bitmap.Cx(), bitmap.Cy(), m_hDraw, 0, 0,
               SRCCOPY);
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
    HFONT hFont = CreateKindFont(kind, XScale(m_native.quarters));
    SelectObject(m_hDraw, hFont);
    if (m_native.hFont)
        DeleteObject(m_native.hFont);
    m_native.hFont = hFont;
}

void XDrawLib::LineTo(int x, int y)
{
    const int x0 = m_xLast, y0 = m_yLast;
    m_xLast = x + m_rcDraw.left;
    m_yLast = y + m_rcDraw.top;
    if (!m_hDraw)
        return;
    const int x1 = m_xLast, y1 = m_yLast;
    const Bitmap bitmap{XScale(m_native.quarters), m_rcMax};
    if (!bitmap.scale.IsOne() && (x0 == x1 || y0 == y1))
    {
        // Spans of whole pixels: a pen would put the line's width around its middle.
        RECT rc = {bitmap.X(std::min(x0, x1)), bitmap.Y(std::min(y0, y1)),
                   bitmap.X(std::max(x0, x1) + 1), bitmap.Y(std::max(y0, y1) + 1)};
        long first, end;
        if (y0 == y1)
        {
            bitmap.scale.LineSpan(y0, m_rcDraw.top, m_rcDraw.bottom, &first, &end);
            rc.top = first - bitmap.scale.ToScreen((long)m_rcMax.top);
            rc.bottom = end - bitmap.scale.ToScreen((long)m_rcMax.top);
        }
        else
        {
            bitmap.scale.LineSpan(x0, m_rcDraw.left, m_rcDraw.right, &first, &end);
            rc.left = first - bitmap.scale.ToScreen((long)m_rcMax.left);
            rc.right = end - bitmap.scale.ToScreen((long)m_rcMax.left);
        }
        HBRUSH hBrush = CreateSolidBrush(Rgb(m_clrPen));
        FillRect(m_hDraw, &rc, hBrush);
        DeleteObject(hBrush);
        return;
    }
    MoveToEx(m_hDraw, bitmap.X(x0), bitmap.Y(y0), nullptr);
    ::LineTo(m_hDraw, bitmap.X(x1), bitmap.Y(y1));
    // GDI leaves the end out; the toolkit's lines include both ends.
    SetPixelV(m_hDraw, bitmap.X(x1), bitmap.Y(y1), Rgb(m_clrPen));
}

void XDrawLib::FillArea(float x, float y, float cx, float cy, XColor c)
{
    if (!m_hDraw)
        return;
    // Pixels whose centres the area covers, as the other halves fill.
    const Bitmap bitmap{XScale(m_native.quarters), m_rcMax};
    const double left = (double)x + m_rcDraw.left, top = (double)y + m_rcDraw.top;
    RECT rc = {bitmap.X(left), bitmap.Y(top), bitmap.X(left + cx), bitmap.Y(top + cy)};
    HBRUSH hBrush = CreateSolidBrush(Rgb(c));
    FillRect(m_hDraw, &rc, hBrush);
    DeleteObject(hBrush);
}

namespace
{
// The region's corners in the pass's bitmap; those of the draw rectangle rcDraw.
std::vector<POINT> RegionPoints(XRegn& regn, const Bitmap& bitmap, const XRect& rcDraw)
{
    std::vector<POINT> points;
    int x, y;
    for (int i = 0; regn.GetPoint(i, &x, &y); i++)
        points.push_back(POINT{bitmap.X(x + rcDraw.left), bitmap.Y(y + rcDraw.top)});
    return points;
}
} // namespace

void XDrawLib::FillRegn(XRegn& regn, XColor c)
{
    const std::vector<POINT> points =
        RegionPoints(regn, Bitmap{XScale(m_native.quarters), m_rcMax}, m_rcDraw);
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
    const std::vector<POINT> points =
        RegionPoints(regn, Bitmap{XScale(m_native.quarters), m_rcMax}, m_rcDraw);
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
    const Bitmap bitmap{XScale(m_native.quarters), m_rcMax};
    const int left = x + m_rcDraw.left, top = y + m_rcDraw.top;
    BITMAP picture = {};
    GetObjectW(pic->GetHandle(), sizeof picture, &picture);
    const LONG screenCx = bitmap.X(left + cx) - bitmap.X(left);
    const LONG screenCy = bitmap.Y(top + cy) - bitmap.Y(top);
    if (picture.bmWidth == screenCx && picture.bmHeight == screenCy)
        BitBlt(m_hDraw, bitmap.X(left), bitmap.Y(top), screenCx, screenCy, hPicture, 0, 0, SRCCOPY);
    else
    {
        // Filtered to the scale: HALFTONE averages the pixels that shrink into one.
        const int oldMode = SetStretchBltMode(m_hDraw, HALFTONE);
        POINT oldOrigin;
        SetBrushOrgEx(m_hDraw, 0, 0, &oldOrigin);
        StretchBlt(m_hDraw, bitmap.X(left), bitmap.Y(top), screenCx, screenCy, hPicture, 0, 0,
                   picture.bmWidth, picture.bmHeight, SRCCOPY);
        SetStretchBltMode(m_hDraw, oldMode);
        SetBrushOrgEx(m_hDraw, oldOrigin.x, oldOrigin.y, nullptr);
    }
    SelectObject(hPicture, hOld);
    DeleteDC(hPicture);
}

// ---- text

namespace
{
// One line of text as Uniscribe lays it out on hdc: shaped, in visual order, in the fonts that
// Windows falls back to or links for the characters the selected font lacks.
class Shaped
{
  public:
    Shaped(HDC hdc, const std::wstring& text, bool bRightToLeft) : m_ssa(nullptr)
    {
        DWORD flags =
            SSA_GLYPHS | SSA_FALLBACK | SSA_LINK | SSA_BREAK | (bRightToLeft ? SSA_RTL : 0);
        if (!text.empty() &&
            FAILED(ScriptStringAnalyse(hdc, text.c_str(), (int)text.size(),
                                       (int)text.size() * 3 / 2 + 16, -1, flags, 0, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, &m_ssa)))
            m_ssa = nullptr;
    }
    ~Shaped()
    {
        if (m_ssa)
            ScriptStringFree(&m_ssa);
    }
    Shaped(const Shaped&) = delete;
    Shaped& operator=(const Shaped&) = delete;

    int Width() const
    {
        const SIZE* size = m_ssa ? ScriptString_pSize(m_ssa) : nullptr;
        return size ? (int)size->cx : 0;
    }
    void Draw(int x, int y) const
    {
        if (m_ssa)
            ScriptStringOut(m_ssa, x, y, 0, nullptr, 0, 0, FALSE);
    }
    // Per character, in logical order: where a line may break, where a cluster starts.
    const SCRIPT_LOGATTR* Breaks() const { return m_ssa ? ScriptString_pLogAttr(m_ssa) : nullptr; }
    // Per character, in logical order.
    std::vector<int> Widths(size_t n) const
    {
        std::vector<int> widths(n, 0);
        if (m_ssa && n > 0)
            ScriptStringGetLogicalWidths(m_ssa, widths.data());
        return widths;
    }

  private:
    SCRIPT_STRING_ANALYSIS m_ssa;
};

// Line ends and tabs are blanks, as the word wrap has always taken them.
std::wstring Paragraph(const char* text)
{
    std::wstring wide = Wide(text);
    for (wchar_t& c : wide)
        if (c == L'\n' || c == L'\r' || c == L'\t')
            c = L' ';
    return wide;
}

// A paragraph reads right to left when its first run does.
bool RightToLeft(const std::wstring& text)
{
    std::vector<SCRIPT_ITEM> items(text.size() + 2);
    int count = 0;
    return !text.empty() &&
           SUCCEEDED(ScriptItemize(text.c_str(), (int)text.size(), (int)items.size() - 1, nullptr,
                                   nullptr, items.data(), &count)) &&
           count > 0 && (items[0].a.s.uBidiLevel & 1);
}

// Where the line that starts at start ends: at the last break that fits in room, or, for a word
// longer than the line, at the last cluster that fits (one cluster at least).
size_t LineEnd(const std::wstring& text, const SCRIPT_LOGATTR* breaks,
               const std::vector<int>& widths, size_t start, int room)
{
    int width = 0;
    size_t lastBreak = start;
    for (size_t i = start; i < text.size(); i++)
    {
        if (i > start && breaks[i].fSoftBreak)
            lastBreak = i;
        width += widths[i];
        if (text[i] == L' ' || width <= room)
            continue;
        if (lastBreak > start)
            return lastBreak;
        size_t cut = i;
        while (cut > start && !breaks[cut].fCharStop)
            cut--;
        if (cut > start)
            return cut;
        for (cut = start + 1; cut < text.size() && !breaks[cut].fCharStop; cut++)
        {
        }
        return cut;
    }
    return text.size();
}

// text, or, when it is wider than room, its first and last clusters around an ellipsis: as many
// as fit, whole clusters only.
std::wstring Ellipsized(HDC hdc, const std::wstring& text, bool bRightToLeft, int room)
{
    Shaped whole(hdc, text, bRightToLeft);
    const SCRIPT_LOGATTR* breaks = whole.Breaks();
    if (whole.Width() <= room || !breaks)
        return text;
    std::vector<size_t> clusters;
    for (size_t i = 0; i < text.size(); i++)
        if (breaks[i].fCharStop || i == 0)
            clusters.push_back(i);
    auto keep = [&](size_t k)
    {
        size_t head = (k + 1) / 2, tail = k / 2;
        size_t headEnd = head < clusters.size() ? clusters[head] : text.size();
        size_t tailStart = tail > 0 ? clusters[clusters.size() - tail] : text.size();
        return text.substr(0, headEnd) + L"\u2026" + text.substr(tailStart);
    };
    size_t lo = 0, hi = clusters.size() - 1;
    while (lo < hi)
    {
        size_t k = (lo + hi + 1) / 2;
        if (Shaped(hdc, keep(k), bRightToLeft).Width() <= room)
            lo = k;
        else
            hi = k - 1;
    }
    return keep(lo);
}
// The context text is measured in: the pass's, or outside a pass a scratch one holding the font
// of the kind.
class TextContext
{
  public:
    TextContext(HDC hDraw, long kind) : m_hdc(hDraw), m_hScratch(nullptr), m_hFont(nullptr)
    {
        if (m_hdc)
            return;
        m_hScratch = m_hdc = CreateCompatibleDC(nullptr);
        m_hFont = CreateKindFont(kind >= 0 && kind <= 3 ? kind : 0);
        m_hOld = SelectObject(m_hdc, m_hFont);
    }
    ~TextContext()
    {
        if (!m_hScratch)
            return;
        SelectObject(m_hScratch, m_hOld);
        DeleteObject(m_hFont);
        DeleteDC(m_hScratch);
    }
    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;
    HDC Get() const { return m_hdc; }

  private:
    HDC m_hdc;
    HDC m_hScratch;
    HFONT m_hFont;
    HGDIOBJ m_hOld = nullptr;
};

// The pass's context measures text when it holds the toolkit's font size, at scale 1 only.
HDC Measuring(HDC hDraw, const XDrawNative& native)
{
    return XScale(native.quarters).IsOne() ? hDraw : nullptr;
}
} // namespace

void XDrawLib::DrawText(const char* text, int x, int y)
{
    if (!m_hDraw || !text)
        return;
    std::wstring wide = Paragraph(text);
    const Bitmap bitmap{XScale(m_native.quarters), m_rcMax};
    Shaped(m_hDraw, wide, RightToLeft(wide))
        .Draw(bitmap.X(x + m_rcDraw.left), bitmap.Y(y + m_rcDraw.top));
}

XRect XDrawLib::DrawTextSize(const char* text)
{
    std::wstring wide = Paragraph(text);
    TextContext dc(Measuring(m_hDraw, m_native), m_kQevFont);
    int cx = Shaped(dc.Get(), wide, RightToLeft(wide)).Width();
    return XRect(0, 0, cx, (int)TextExtent(dc.Get(), wide).cy - 1);
}

void XDrawLib::DrawText(const char* text, XRect* rc)
{
    if (!text || !rc || rc->Height() <= 8 || !m_hDraw)
        return;
    std::wstring wide = Paragraph(text);
    bool bRightToLeft = RightToLeft(wide);
    // Too wide: whole clusters give way to an ellipsis in the middle, 4 pixels from each edge.
    TextContext dc(Measuring(m_hDraw, m_native), m_kQevFont);
    wide = Ellipsized(dc.Get(), wide, bRightToLeft, rc->Width() - 8);
    int cx = Shaped(dc.Get(), wide, bRightToLeft).Width();
    int cy = (int)TextExtent(dc.Get(), wide).cy;
    int x = rc->left + (rc->right - rc->left) / 2 - cx / 2;
    if (m_kJustify < 0 || x < rc->left)
        x = rc->left + 4;
    int y = rc->top + (rc->bottom - rc->top) / 2 - (cy - 1) / 2;
    const Bitmap bitmap{XScale(m_native.quarters), m_rcMax};
    Shaped(m_hDraw, wide, bRightToLeft)
        .Draw(bitmap.X(x + m_rcDraw.left), bitmap.Y(y + m_rcDraw.top));
}

// Lines break where Uniscribe allows (inside a word only when it does not fit alone); a
// right-to-left paragraph is aligned right. A line may be as wide as the box minus 5 pixels,
// and lines are 16 pixels apart whatever the font.
int XDrawLib::NativeTextBox(const char* text, XRect box, bool bDraw)
{
    std::wstring wide = Paragraph(text);
    bool bRightToLeft = RightToLeft(wide);
    TextContext dc(Measuring(m_hDraw, m_native), m_kQevFont);
    Shaped paragraph(dc.Get(), wide, bRightToLeft);
    const SCRIPT_LOGATTR* breaks = paragraph.Breaks();
    const std::vector<int> widths = paragraph.Widths(wide.size());
    const int room = box.Width() - 5;
    const Bitmap bitmap{XScale(m_native.quarters), m_rcMax};
    int lines = 0;
    size_t start = 0;
    do
    {
        size_t end = breaks ? LineEnd(wide, breaks, widths, start, room) : wide.size();
        if (bDraw && m_hDraw)
        {
            size_t last = end;
            while (last > start && wide[last - 1] == L' ')
                last--;
            const std::wstring line = wide.substr(start, last - start);
            int x = box.left + 2;
            if (bRightToLeft)
                x += room - Shaped(dc.Get(), line, bRightToLeft).Width();
            Shaped(m_hDraw, line, bRightToLeft)
                .Draw(bitmap.X(x + m_rcDraw.left),
                      bitmap.Y(box.top + 2 + 16 * lines + m_rcDraw.top));
        }
        lines++;
        for (start = end; start < wide.size() && wide[start] == L' '; start++)
        {
        }
    } while (start < wide.size());
    return 16 * lines - 2;
}
