// The X11 half of XDrawLib: Cairo on the window's off-screen image; text laid out by Pango,
// "Liberation Sans" first and fontconfig's fallback for every other script.
#include "XDrawLib.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

void KeepOptionsOf(FcPattern* pattern, gpointer)
{
    KeepOptions(pattern);
}

// Pango's context for every window, made once and used by the drawing thread alone: its own
// font map (the default one is per thread), the options above, and the four kinds' fonts, at
// their own sizes (which lay text out) and at the screen's scale (which draw it).
struct TextKit
{
    PangoContext* context;
    PangoFontDescription* fonts[4];
    PangoFontDescription* scaledFonts[4];
};

// Said once when fontconfig gives another face for "Liberation Sans": the other face still draws.
void SayWhenTheFaceIsMissing(PangoContext* context, const PangoFontDescription* font)
{
    PangoFont* loaded = pango_context_load_font(context, font);
    if (!loaded)
        return;
    PangoFontDescription* found = pango_font_describe(loaded);
    const char* family = pango_font_description_get_family(found);
    if (!family || strcmp(family, kFamily) != 0)
        fprintf(stderr, "The font \"%s\" was not found; text is drawn with \"%s\".\n", kFamily,
                family ? family : "sans-serif");
    pango_font_description_free(found);
    g_object_unref(loaded);
}

const TextKit& Kit()
{
    static const TextKit s_kit = []
    {
        TextKit kit;
        PangoFontMap* map = pango_cairo_font_map_new();
        if (PANGO_IS_FC_FONT_MAP(map))
            pango_fc_font_map_set_default_substitute(PANGO_FC_FONT_MAP(map), KeepOptionsOf, nullptr,
                                                     nullptr);
        kit.context = pango_font_map_create_context(map);
        g_object_unref(map);
        pango_cairo_context_set_font_options(kit.context, TextOptions());
        for (int kind = 0; kind < 4; kind++)
        {
            PangoFontDescription* font = pango_font_description_new();
            pango_font_description_set_family_static(font, kFamily);
            pango_font_description_set_weight(font, kFontKinds[kind].bBold ? PANGO_WEIGHT_BOLD
                                                                           : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_absolute_size(font, kFontKinds[kind].size * PANGO_SCALE);
            kit.fonts[kind] = font;
            kit.scaledFonts[kind] = pango_font_description_copy(font);
            pango_font_description_set_absolute_size(
                kit.scaledFonts[kind],
                kFontKinds[kind].size * X11Display::Get().GetScale().Factor() * PANGO_SCALE);
        }
        SayWhenTheFaceIsMissing(kit.context, kit.fonts[0]);
        return kit;
    }();
    return s_kit;
}

// The face Pango chose, drawn with the options above: a font configuration's own rendering
// settings apply to Pango's faces too, and would change how text looks. Kept per font.
cairo_scaled_font_t* DrawingFont(PangoFont* font)
{
    static std::map<PangoFont*, cairo_scaled_font_t*> s_fonts;
    auto found = s_fonts.find(font);
    if (found != s_fonts.end())
        return found->second;
    if (!font)
        return nullptr;
    cairo_scaled_font_t* theirs = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (!theirs || !PANGO_IS_FC_FONT(font))
        return theirs;
    FcPattern* chosen = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    FcPattern* pattern = FcPatternDuplicate(chosen);
    KeepOptions(pattern);
    // A face of pictures (colour emoji) has no outlines to draw instead of its bitmaps.
    FcBool bColour = FcFalse, bOutline = FcTrue;
    FcPatternGetBool(chosen, FC_COLOR, 0, &bColour);
    FcPatternGetBool(chosen, FC_OUTLINE, 0, &bOutline);
    if (bColour || !bOutline)
        FcPatternAddBool(pattern, FC_EMBEDDED_BITMAP, FcTrue);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    cairo_matrix_t fontMatrix, ctm;
    cairo_scaled_font_get_font_matrix(theirs, &fontMatrix);
    cairo_scaled_font_get_ctm(theirs, &ctm);
    cairo_scaled_font_t* ours = cairo_scaled_font_create(face, &fontMatrix, &ctm, TextOptions());
    cairo_font_face_destroy(face);
    g_object_ref(font);
    s_fonts[font] = ours;
    return ours;
}

// Pango takes UTF-8 only (it drops anything else with a warning); a byte that does not belong to
// a valid sequence becomes U+FFFD.
std::string ValidUtf8(const char* text)
{
    gchar* valid = g_utf8_make_valid(text, -1);
    std::string out(valid);
    g_free(valid);
    return out;
}

void SetSource(cairo_t* cr, XColor c)
{
    cairo_set_source_rgba(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                          c.alpha() / 255.0);
}

// The rectangle of cx by cy at (x, y), its edges on whole screen pixels, so that nothing is
// blended at scales of 125 % or 150 %. At scale 1 Cairo's own rule, which rounds halves down,
// keeps the gradients' fractional bands as they have always been drawn.
void SnappedRectangle(cairo_t* cr, double x, double y, double cx, double cy)
{
    const X11Display& display = X11Display::Get();
    if (display.GetScale().IsOne())
    {
        cairo_rectangle(cr, x, y, cx, cy);
        return;
    }
    const double left = display.Snap(x), top = display.Snap(y);
    cairo_rectangle(cr, left, top, display.Snap(x + cx) - left, display.Snap(y + cy) - top);
}

// The span [first, end) across a line along toolkit row or column v, in toolkit units, drawn in
// something whose edges are lo and hi (XScale::LineSpan).
void LineSpan(int v, int lo, int hi, double* first, double* end)
{
    const XScale scale = X11Display::Get().GetScale();
    long screenFirst, screenEnd;
    scale.LineSpan(v, lo, hi, &screenFirst, &screenEnd);
    *first = screenFirst / scale.Factor();
    *end = screenEnd / scale.Factor();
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
    // Text measured outside a pass is measured in kind 0 until another kind is selected.
    m_native.kind = 0;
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
    SnappedRectangle(m_hDraw, m_rcMax.left, m_rcMax.top, m_rcMax.Width(), m_rcMax.Height());
    cairo_clip(m_hDraw);
    SnappedRectangle(m_hDraw, rc.left + m_rcDraw.left, rc.top + m_rcDraw.top, rc.Width(),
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
    m_native.kind = kind;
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
    if (y0 == y1)
    {
        double top, bottom;
        LineSpan(y0, m_rcDraw.top, m_rcDraw.bottom, &top, &bottom);
        SnappedRectangle(m_hDraw, std::min(x0, x1), top, abs(x1 - x0) + 1, bottom - top);
        cairo_fill(m_hDraw);
        return;
    }
    if (x0 == x1)
    {
        double left, right;
        LineSpan(x0, m_rcDraw.left, m_rcDraw.right, &left, &right);
        SnappedRectangle(m_hDraw, left, std::min(y0, y1), right - left, abs(y1 - y0) + 1);
        cairo_fill(m_hDraw);
        return;
    }
    int dx = abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;)
    {
        SnappedRectangle(m_hDraw, x0, y0, 1, 1);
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
    SnappedRectangle(m_hDraw, x + m_rcDraw.left, y + m_rcDraw.top, cx, cy);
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
    const X11Display& display = X11Display::Get();
    const int left = x + m_rcDraw.left, top = y + m_rcDraw.top;
    cairo_set_source_surface(m_hDraw, pic->GetHandle(), display.Snap(left), display.Snap(top));
    // The picture's edge pixels repeat into a screen pixel that it covers only in part, which
    // would otherwise be blended with what lies below.
    cairo_pattern_set_extend(cairo_get_source(m_hDraw), CAIRO_EXTEND_PAD);
    SnappedRectangle(m_hDraw, left, top, cx, cy);
    cairo_fill(m_hDraw);
}

namespace
{
struct LayoutFree
{
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
typedef std::unique_ptr<PangoLayout, LayoutFree> Layout;

// One paragraph in the font of kind: line ends and tabs are blanks, as the word wrap has always
// taken them.
Layout NewLayout(const char* text, long kind)
{
    std::string utf8 = ValidUtf8(text ? text : "");
    for (char& c : utf8)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    Layout layout(pango_layout_new(Kit().context));
    pango_layout_set_font_description(layout.get(), Kit().fonts[kind]);
    pango_layout_set_text(layout.get(), utf8.c_str(), (int)utf8.size());
    return layout;
}

int PixelWidth(PangoLayout* layout)
{
    int w = 0;
    pango_layout_get_pixel_size(layout, &w, nullptr);
    return w;
}

// A character that no font has: an outline as wide as its advance, standing on the baseline;
// unit is the size of a toolkit pixel.
void ShowMissing(cairo_t* cr, double x, double baseline, double width, long kind, double unit)
{
    double height = (kFontKinds[kind].baseline - 1) * unit;
    if (width < 3 || height < 3)
        return;
    cairo_rectangle(cr, x + 1.5, baseline - height + 0.5, width - 3, height - 1);
    cairo_stroke(cr);
}

// One laid-out line with its logical left at x and its baseline at y, in the current colour;
// unit is the size of a toolkit pixel.
void ShowLine(cairo_t* cr, PangoLayoutLine* line, double x, double y, long kind, double unit = 1)
{
    std::vector<cairo_glyph_t> glyphs;
    for (GSList* run = line->runs; run; run = run->next)
    {
        const PangoGlyphItem* item = (const PangoGlyphItem*)run->data;
        const PangoGlyphString* string = item->glyphs;
        cairo_scaled_font_t* font = DrawingFont(item->item->analysis.font);
        glyphs.clear();
        for (int i = 0; i < string->num_glyphs; i++)
        {
            const PangoGlyphInfo& glyph = string->glyphs[i];
            double width = glyph.geometry.width / (double)PANGO_SCALE;
            double gx = x + glyph.geometry.x_offset / (double)PANGO_SCALE;
            double gy = y + glyph.geometry.y_offset / (double)PANGO_SCALE;
            if (glyph.glyph == PANGO_GLYPH_EMPTY)
                ;
            else if (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG || !font)
                ShowMissing(cr, x, y, width, kind, unit);
            else
                glyphs.push_back(cairo_glyph_t{glyph.glyph, gx, gy});
            x += width;
        }
        if (glyphs.empty())
            continue;
        cairo_set_scaled_font(cr, font);
        cairo_show_glyphs(cr, glyphs.data(), (int)glyphs.size());
    }
    cairo_new_path(cr);
}

// The text of the laid-out line of layout, with its logical left at x and its baseline at y.
// Above scale 1 it is laid out again in the scaled font, so that its glyphs stand where their
// advances at that size put them, not where the toolkit pixels' whole advances would; a line
// that was shortened by an ellipsis is shortened again, to room toolkit pixels.
void ShowText(cairo_t* cr, PangoLayout* layout, PangoLayoutLine* line, double x, double y,
              long kind, int room = 0)
{
    const XScale scale = X11Display::Get().GetScale();
    if (scale.IsOne())
    {
        ShowLine(cr, line, x, y, kind);
        return;
    }
    const double s = scale.Factor();
    Layout scaled(pango_layout_new(Kit().context));
    pango_layout_set_font_description(scaled.get(), Kit().scaledFonts[kind]);
    pango_layout_set_text(scaled.get(), pango_layout_get_text(layout) + line->start_index,
                          line->length);
    if (room > 0 && pango_layout_is_ellipsized(layout))
    {
        pango_layout_set_width(scaled.get(), (int)(room * s * PANGO_SCALE));
        pango_layout_set_ellipsize(scaled.get(), PANGO_ELLIPSIZE_MIDDLE);
    }
    cairo_save(cr);
    cairo_scale(cr, 1 / s, 1 / s);
    ShowLine(cr, pango_layout_get_line_readonly(scaled.get(), 0), x * s, y * s, kind, s);
    cairo_restore(cr);
}
} // namespace

void XDrawLib::DrawText(const char* text, int x, int y)
{
    if (!m_hDraw || !text)
        return;
    Layout layout = NewLayout(text, m_native.kind);
    SetSource(m_hDraw, m_clrText);
    ShowText(m_hDraw, layout.get(), pango_layout_get_line_readonly(layout.get(), 0),
             x + m_rcDraw.left, y + m_rcDraw.top + kFontKinds[m_native.kind].baseline,
             m_native.kind);
}

XRect XDrawLib::DrawTextSize(const char* text)
{
    Layout layout = NewLayout(text, m_native.kind);
    return XRect(0, 0, PixelWidth(layout.get()), (int)kFontKinds[m_native.kind].baseline);
}

int XDrawLib::MissingGlyphs(const char* text)
{
    Layout layout = NewLayout(text, m_native.kind);
    return pango_layout_get_unknown_glyphs_count(layout.get());
}

void XDrawLib::DrawText(const char* text, XRect* rc)
{
    if (!text || !rc)
        return;
    long kind = m_native.kind;
    Layout layout = NewLayout(text, kind);
    // Too wide: whole characters give way to an ellipsis in the middle, 2 pixels from each edge.
    int room = rc->Width() - 4;
    if (PixelWidth(layout.get()) > room && room > 0)
    {
        pango_layout_set_width(layout.get(), room * PANGO_SCALE);
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_MIDDLE);
    }
    XRect size(0, 0, PixelWidth(layout.get()), (int)kFontKinds[kind].baseline);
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
    SetSource(m_hDraw, m_clrText);
    ShowText(m_hDraw, layout.get(), pango_layout_get_line_readonly(layout.get(), 0),
             x + m_rcDraw.left, y + m_rcDraw.top, kind, room);
}

// Lines are broken by the Unicode rules, inside a word only when it does not fit alone (CJK and
// Thai break between characters); a right-to-left paragraph is aligned right. A line may be as
// wide as the box minus 5 pixels, and lines are 16 pixels apart whatever the font.
int XDrawLib::NativeTextBox(const char* text, XRect box, bool bDraw)
{
    long kind = m_native.kind;
    Layout layout = NewLayout(text, kind);
    int room = box.Width() - 5;
    pango_layout_set_width(layout.get(), (room > 1 ? room : 1) * PANGO_SCALE);
    pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
    // A word too long for a line is cut between characters, without a hyphen that is not in it.
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    int lines = pango_layout_get_line_count(layout.get());
    if (bDraw && m_hDraw)
    {
        SetSource(m_hDraw, m_clrText);
        PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
        int y = box.top + 2 + (int)kFontKinds[kind].baseline;
        do
        {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            ShowText(m_hDraw, layout.get(), pango_layout_iter_get_line_readonly(iter),
                     box.left + 2 + PANGO_PIXELS(logical.x) + m_rcDraw.left, y + m_rcDraw.top,
                     kind);
            y += 16;
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
    }
    return 16 * lines - 2;
}
