// The X11 half of XDrawLib: Cairo on the window's off-screen image, "Liberation Sans" through
// fontconfig.
#include "XDrawLib.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "X11Display.h"
#include "XPic.h"
#include "XRegn.h"

namespace
{
// The font kinds: "Liberation Sans" at the Mac OS X sizes and baseline offsets, in pixels.
struct FontKind
{
    bool bBold;
    double size;
    long baseline;
};
const FontKind kFontKinds[4] = {
    {false, 11.0, 9}, {false, 9.0, 7}, {true, 11.0, 9}, {false, 14.0, 12}};

const char kFamily[] = "Liberation Sans";

// The options every text is drawn with, so that text looks and measures the same on every
// desktop whatever the user's font configuration says.
cairo_font_options_t* TextOptions()
{
    static cairo_font_options_t* s_pOptions = []
    {
        cairo_font_options_t* pOptions = cairo_font_options_create();
        cairo_font_options_set_antialias(pOptions, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(pOptions, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_hint_metrics(pOptions, CAIRO_HINT_METRICS_ON);
        return pOptions;
    }();
    return s_pOptions;
}

// A font configuration's rendering settings (anti-aliasing, hinting, emboldening, a
// transformation) would override the options: the face found keeps only what names it.
void KeepOptions(FcPattern* pattern)
{
    for (const char* property : {FC_ANTIALIAS, FC_HINTING, FC_HINT_STYLE, FC_AUTOHINT, FC_EMBOLDEN,
                                 FC_RGBA, FC_LCD_FILTER, FC_MATRIX, FC_EMBEDDED_BITMAP})
        FcPatternDel(pattern, property);
    cairo_ft_font_options_substitute(TextOptions(), pattern);
}

cairo_font_face_t* MatchFace(bool bBold)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*)kFamily);
    FcPatternAddInteger(pattern, FC_WEIGHT, bBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    KeepOptions(pattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* family = nullptr;
    if (!match || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
        strcmp((const char*)family, kFamily) != 0)
    {
        // Said once: the other face still draws.
        static bool s_bSaid = false;
        if (!s_bSaid)
            fprintf(stderr, "The font \"%s\" was not found; text is drawn with \"%s\".\n", kFamily,
                    family ? (const char*)family : "sans-serif");
        s_bSaid = true;
    }
    if (!match)
        return cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                          bBold ? CAIRO_FONT_WEIGHT_BOLD
                                                : CAIRO_FONT_WEIGHT_NORMAL);
    KeepOptions(match);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    return face;
}

// Matched once and kept for the life of the process.
cairo_font_face_t* Face(bool bBold)
{
    static cairo_font_face_t* faces[2] = {MatchFace(false), MatchFace(true)};
    return faces[bBold ? 1 : 0];
}

void SelectFont(cairo_t* cr, long kind)
{
    const FontKind& font = kFontKinds[kind];
    cairo_set_font_face(cr, Face(font.bBold));
    cairo_set_font_size(cr, font.size);
    cairo_set_font_options(cr, TextOptions());
}

// Cairo refuses text that is not UTF-8 (and stops drawing altogether); a byte that does not
// belong to a valid sequence becomes U+FFFD.
std::string ValidUtf8(const char* text)
{
    std::string out;
    const unsigned char* p = (const unsigned char*)text;
    while (*p)
    {
        int n = *p < 0x80           ? 1
                : (*p >> 5) == 0x6  ? 2
                : (*p >> 4) == 0xe  ? 3
                : (*p >> 3) == 0x1e ? 4
                                    : 0;
        bool bValid = n > 0;
        for (int i = 1; bValid && i < n; i++)
            bValid = (p[i] & 0xc0) == 0x80;
        if (bValid && n > 1)
        {
            unsigned long cp = n == 2 ? (p[0] & 0x1f) : n == 3 ? (p[0] & 0x0f) : (p[0] & 0x07);
            for (int i = 1; i < n; i++)
                cp = cp << 6 | (p[i] & 0x3f);
            static const unsigned long kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
            bValid = cp >= kMin[n] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
        }
        if (bValid)
        {
            out.append((const char*)p, (size_t)n);
            p += n;
        }
        else
        {
            out.append("\xef\xbf\xbd");
            p++;
        }
    }
    return out;
}

void SetSource(cairo_t* cr, XColor c)
{
    cairo_set_source_rgba(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                          c.alpha() / 255.0);
}
} // namespace

XDrawLib::~XDrawLib()
{
    if (m_hDraw && m_bLocalDrawHandle)
        cairo_destroy(m_hDraw);
}

bool XDrawLib::NativeOpen(XRect, HDRAW hDraw)
{
    if (hDraw)
    {
        m_hDraw = hDraw;
        m_bLocalDrawHandle = false;
        cairo_save(m_hDraw);
    }
    else
    {
        cairo_surface_t* pImage = X11Display::Get().GetImage(m_hWindow);
        if (!pImage)
            return false;
        m_hDraw = cairo_create(pImage);
        m_bLocalDrawHandle = true;
    }
    cairo_set_antialias(m_hDraw, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(m_hDraw, 1.0);
    cairo_set_operator(m_hDraw, CAIRO_OPERATOR_OVER);
    return true;
}

void XDrawLib::NativeClose()
{
    if (m_bLocalDrawHandle)
    {
        cairo_destroy(m_hDraw);
        X11Display::Get().ShowImage(m_hWindow, m_rcMax);
    }
    else
        cairo_restore(m_hDraw);
}

void XDrawLib::NativeClip(XRect rc)
{
    // Nothing is drawn outside the pass's rectangle, the part that is shown at Close.
    cairo_reset_clip(m_hDraw);
    cairo_rectangle(m_hDraw, m_rcMax.left, m_rcMax.top, m_rcMax.Width(), m_rcMax.Height());
    cairo_clip(m_hDraw);
    cairo_rectangle(m_hDraw, rc.left + m_rcDraw.left, rc.top + m_rcDraw.top, rc.Width(),
                    rc.Height());
    cairo_clip(m_hDraw);
}

void XDrawLib::SetSmoothing(bool bSmooth)
{
    m_bSmooth = bSmooth;
    if (m_hDraw)
        cairo_set_antialias(m_hDraw, bSmooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void XDrawLib::Flush()
{
    if (!m_hDraw || !m_bLocalDrawHandle)
        return;
    X11Display::Get().ShowImage(m_hWindow, m_rcMax);
}

void XDrawLib::SetPenColor(XColor c)
{
    m_clrPen = c;
}

void XDrawLib::SetTextColor(XColor c)
{
    m_clrText = c;
}

void XDrawLib::NativeFont(long kind)
{
    m_currentFontSize = kFontKinds[kind].baseline;
    if (m_hDraw)
        SelectFont(m_hDraw, kind);
}

void XDrawLib::LineTo(int x, int y)
{
    int x0 = m_xLast;
    int y0 = m_yLast;
    int x1 = x + m_rcDraw.left;
    int y1 = y + m_rcDraw.top;
    m_xLast = x1;
    m_yLast = y1;
    if (!m_hDraw)
        return;
    SetSource(m_hDraw, m_clrPen);
    if (m_bSmooth && x0 != x1 && y0 != y1)
    {
        cairo_move_to(m_hDraw, x0 + 0.5, y0 + 0.5);
        cairo_line_to(m_hDraw, x1 + 0.5, y1 + 0.5);
        cairo_stroke(m_hDraw);
        return;
    }
    // The pixels of the line, both ends included: one rectangle when it is straight, the
    // Bresenham steps otherwise.
    if (x0 == x1 || y0 == y1)
    {
        cairo_rectangle(m_hDraw, x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, abs(x1 - x0) + 1,
                        abs(y1 - y0) + 1);
        cairo_fill(m_hDraw);
        return;
    }
    int dx = abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;)
    {
        cairo_rectangle(m_hDraw, x0, y0, 1, 1);
        if (x0 == x1 && y0 == y1)
            break;
        int e2 = 2 * err;
        if (e2 >= dy)
        {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx)
        {
            err += dx;
            y0 += sy;
        }
    }
    cairo_fill(m_hDraw);
}

void XDrawLib::FillArea(float x, float y, float cx, float cy, XColor c)
{
    if (!m_hDraw)
        return;
    SetSource(m_hDraw, c);
    cairo_rectangle(m_hDraw, x + m_rcDraw.left, y + m_rcDraw.top, cx, cy);
    cairo_fill(m_hDraw);
}

void XDrawLib::FillRegn(XRegn& regn, XColor c)
{
    int x, y;
    if (!m_hDraw || regn.GetSize() == 0)
        return;
    for (int i = 0; regn.GetPoint(i, &x, &y); i++)
        cairo_line_to(m_hDraw, x + m_rcDraw.left, y + m_rcDraw.top);
    cairo_close_path(m_hDraw);
    SetSource(m_hDraw, XColor(c.red(), c.green(), c.blue(), 255));
    cairo_fill(m_hDraw);
}

void XDrawLib::DrawRegn(XRegn& regn, XColor c)
{
    int x, y;
    if (!m_hDraw || regn.GetSize() == 0)
        return;
    cairo_set_antialias(m_hDraw, CAIRO_ANTIALIAS_DEFAULT);
    for (int i = 0; regn.GetPoint(i, &x, &y); i++)
        cairo_line_to(m_hDraw, x + m_rcDraw.left + 0.5, y + m_rcDraw.top + 0.5);
    SetSource(m_hDraw, c);
    cairo_stroke(m_hDraw);
    cairo_set_antialias(m_hDraw, m_bSmooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void XDrawLib::NativePic(XPic* pic, int x, int y, int cx, int cy)
{
    double left = x + m_rcDraw.left;
    double top = y + m_rcDraw.top;
    cairo_set_source_surface(m_hDraw, pic->GetHandle(), left, top);
    cairo_rectangle(m_hDraw, left, top, cx, cy);
    cairo_fill(m_hDraw);
}

// ---- text

void XDrawLib::DrawText(const char* text, int x, int y)
{
    if (!m_hDraw || !text)
        return;
    std::string utf8 = ValidUtf8(text);
    SetSource(m_hDraw, m_clrText);
    cairo_move_to(m_hDraw, x + m_rcDraw.left, y + m_rcDraw.top + m_currentFontSize);
    cairo_show_text(m_hDraw, utf8.c_str());
    cairo_new_path(m_hDraw);
}

XRect XDrawLib::DrawTextSize(const char* text)
{
    std::string utf8 = ValidUtf8(text ? text : "");
    cairo_text_extents_t extents;
    long baseline = m_currentFontSize;
    double xScale = 1, yScale = 1;
    if (m_hDraw)
        cairo_surface_get_device_scale(cairo_get_target(m_hDraw), &xScale, &yScale);
    if (m_hDraw && xScale == 1)
        cairo_text_extents(m_hDraw, utf8.c_str(), &extents);
    else
    {
        // Outside a drawing pass, and on a high-DPI screen where the glyphs are hinted at twice
        // the size, the text is measured on a scratch context, in the recorded kind or in kind
        // 0: the layout stays that of the normal screen.
        long kind = m_kQevFont >= 0 && m_kQevFont <= 3 ? m_kQevFont : 0;
        baseline = kFontKinds[kind].baseline;
        cairo_surface_t* pScratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        cairo_t* cr = cairo_create(pScratch);
        SelectFont(cr, kind);
        cairo_text_extents(cr, utf8.c_str(), &extents);
        cairo_destroy(cr);
        cairo_surface_destroy(pScratch);
    }
    return XRect(0, 0, (int)extents.x_advance, (int)baseline);
}

void XDrawLib::DrawText(const char* text, XRect* rc)
{
    if (!text || !rc)
        return;
    XRect size = DrawTextSize(text);
    int w = size.Width();
    int h = size.Height();
    int x;
    if (m_kJustify < 0)
        x = rc->left + 2;
    else if (m_kJustify == 0)
        x = rc->left + (rc->Width() - w) / 2;
    else
        x = rc->right - w - 1;
    if (x < rc->left)
        x = rc->left;
    // The baseline; halves truncate toward zero.
    int y = rc->bottom - (rc->Height() - h) / 2;
    if (!m_hDraw)
        return;
    std::string utf8 = ValidUtf8(text);
    SetSource(m_hDraw, m_clrText);
    cairo_move_to(m_hDraw, x + m_rcDraw.left, y + m_rcDraw.top);
    cairo_show_text(m_hDraw, utf8.c_str());
    cairo_new_path(m_hDraw);
}
