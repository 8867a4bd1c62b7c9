// The Win32 half of XDrawLib: GDI into a memory bitmap, copied to the window at the end of the
// pass; "Arial" by font kind; text from UTF-8 laid out by Uniscribe (shaping, bidi, fallback).
#include "XDrawLib.h"

#include <windows.h>
#include <usp10.h>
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
} // namespace

void XDrawLib::DrawText(const char* text, int x, int y)
{
    if (!m_hDraw || !text)
        return;
    std::wstring wide = Paragraph(text);
    const POINT origin = Origin(m_rcDraw, m_rcMax);
    Shaped(m_hDraw, wide, RightToLeft(wide)).Draw(x + origin.x, y + origin.y);
}

XRect XDrawLib::DrawTextSize(const char* text)
{
    std::wstring wide = Paragraph(text);
    TextContext dc(m_hDraw, m_kQevFont);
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
    wide = Ellipsized(m_hDraw, wide, bRightToLeft, rc->Width() - 8);
    Shaped line(m_hDraw, wide, bRightToLeft);
    int cx = line.Width();
    int cy = (int)TextExtent(m_hDraw, wide).cy;
    int x = rc->left + (rc->right - rc->left) / 2 - cx / 2;
    if (m_kJustify < 0 || x < rc->left)
        x = rc->left + 4;
    int y = rc->top + (rc->bottom - rc->top) / 2 - (cy - 1) / 2;
    const POINT origin = Origin(m_rcDraw, m_rcMax);
    line.Draw(x + origin.x, y + origin.y);
}

// Lines break where Uniscribe allows (inside a word only when it does not fit alone); a
// right-to-left paragraph is aligned right. A line may be as wide as the box minus 5 pixels,
// and lines are 16 pixels apart whatever the font.
int XDrawLib::NativeTextBox(const char* text, XRect box, bool bDraw)
{
    std::wstring wide = Paragraph(text);
    bool bRightToLeft = RightToLeft(wide);
    TextContext dc(m_hDraw, m_kQevFont);
    Shaped paragraph(dc.Get(), wide, bRightToLeft);
    const SCRIPT_LOGATTR* breaks = paragraph.Breaks();
    const std::vector<int> widths = paragraph.Widths(wide.size());
    const int room = box.Width() - 5;
    const POINT origin = Origin(m_rcDraw, m_rcMax);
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
            Shaped line(m_hDraw, wide.substr(start, last - start), bRightToLeft);
            int x = box.left + 2 + (bRightToLeft ? room - line.Width() : 0);
            line.Draw(x + origin.x, box.top + 2 + 16 * lines + origin.y);
        }
        lines++;
        for (start = end; start < wide.size() && wide[start] == L' '; start++)
        {
        }
    } while (start < wide.size());
    return 16 * lines - 2;
}
