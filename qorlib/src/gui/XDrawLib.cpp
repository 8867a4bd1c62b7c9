/*
 * Holds the platform-independent part of the drawing library: counting nested passes, keeping the
 * draw rectangle, pen and text state, and building composite shapes. The Native* calls do the
 * platform work. Open counts levels, and only the outermost Open calls NativeOpen and resets
 * colours, justification, clip and font; only the matching outermost Close calls NativeClose.
 * Shapes are drawn through SetPenColor, MoveTo and LineTo, or through FillArea, so their
 * coordinates are relative to the current draw rectangle.
 */
#include "XDrawLib.h"

#include <cstdlib>
#include <initializer_list>

#include "XPic.h"
#include "XRegn.h"

// m_kQevFont starts at -1 so that the first SetTextFont(0) in Open is not skipped as the current
// kind.
XDrawLib::XDrawLib()
    : m_level(0), m_hDraw(nullptr), m_hWindow(0), m_xOffset(0), m_yOffset(0), m_xLast(0),
      m_yLast(0), m_kQevFont(-1), m_currentFontSize(9), m_kJustify(0), m_bIgnoreClipping(false),
      m_bLocalDrawHandle(false), m_bSmooth(false), m_native()
{
}

void XDrawLib::Init(HWINDOW hWindow, int xOffset, int yOffset)
{
    // A window that lost its native window and made a new one binds the library again.
    if (m_hWindow == hWindow || m_level > 0)
        return;
    m_hWindow = hWindow;
    m_xOffset = xOffset;
    m_yOffset = yOffset;
    // Clearing the handle makes the next Open ask NativeOpen for a fresh one.
    m_hDraw = nullptr;
}

bool XDrawLib::Open(XRect rcMax, HDRAW hDraw)
{
    if (!m_hWindow)
        return false;
    // Only the first level reaches NativeOpen; nested calls only count. Open, Open, Close, Close
    // opens and closes natively once each.
    if (m_level++ > 0)
        return true;
    if (!NativeOpen(rcMax, hDraw))
    {
        // Undoing the count lets the next Open try again as the outermost pass.
        m_level = 0;
        return false;
    }
    m_kJustify = 0;
    // Reset before SetClipping below so that the full clip is actually applied.
    m_bIgnoreClipping = false;
    m_bSmooth = false;
    m_clrPen = XColor(0, 0, 0, 255);
    m_clrText = XColor(0, 0, 0, 255);
    m_rcMax = rcMax;
    m_rcDraw = rcMax;
    // The clip is relative to the draw rectangle, so a 100-wide rcMax gives the clip 0 to 99 and
    // covers all of it.
    SetClipping(XRect(0, 0, rcMax.Width() - 1, rcMax.Height() - 1));
    // Forgetting the kind forces SetTextFont(0) to reach NativeFont for the new pass.
    m_kQevFont = -1;
    SetTextFont(0);
    return true;
}

void XDrawLib::Close()
{
    // A Close with no open pass does nothing, so the count never goes below zero.
    if (m_level == 0 || --m_level > 0)
        return;
    NativeClose();
    m_hDraw = nullptr;
    m_bLocalDrawHandle = false;
    // The next pass must select its font again.
    m_kQevFont = -1;
}

void XDrawLib::SetDrawRect(XRect rc)
{
    m_rcDraw = rc;
    // The clip is relative to the new rectangle, so it covers the whole of it.
    SetClipping(XRect(0, 0, rc.Width() - 1, rc.Height() - 1));
    m_kJustify = 0;
}

void XDrawLib::SetClipping(XRect rc)
{
    // A request made while ignoring clipping or outside a pass is dropped, not stored.
    if (m_bIgnoreClipping || !m_hDraw)
        return;
    NativeClip(rc);
}

void XDrawLib::SetTextFont(long kind)
{
    if (kind == m_kQevFont)
        return;
    m_kQevFont = kind;
    // A kind outside 0 to 3 is still recorded, so repeating it is skipped, but no font is
    // selected.
    if (kind < 0 || kind > 3)
        return;
    NativeFont(kind);
}

void XDrawLib::SetOffset(int x, int y)
{
    m_xOffset = x;
    m_yOffset = y;
    // Shifts the rectangle up so content row y lands at its top: with top 100 and y 40, the new
    // top is 60.
    m_rcDraw.top -= y;
    m_rcDraw.bottom -= y;
}

void XDrawLib::MoveTo(int x, int y)
{
    // The pen position is kept in window coordinates.
    m_xLast = x + m_rcDraw.left;
    m_yLast = y + m_rcDraw.top;
}

void XDrawLib::DrawRect(XRect rc, XColor c)
{
    SetPenColor(c);
    MoveTo(rc.left, rc.bottom);
    LineTo(rc.left, rc.top);
    LineTo(rc.right, rc.top);
    LineTo(rc.right, rc.bottom);
    LineTo(rc.left, rc.bottom);
}

void XDrawLib::FillSolidRect(XRect rc, XColor c, int i3d)
{
    if (c.IsTransparent())
        return;
    FillArea((float)rc.left, (float)rc.top, (float)rc.Width(), (float)rc.Height(), c);
    // The sign of i3d is ignored. Each ring is lighter on top and left, darker on right and
    // bottom, and then shrinks by one, so i3d 2 gives two nested rings.
    for (int i = abs(i3d); i > 0; i--)
    {
        SetPenColor(c * 1.3f);
        MoveTo(rc.left, rc.bottom);
        LineTo(rc.left, rc.top);
        LineTo(rc.right, rc.top);
        SetPenColor(c * 0.7f);
        MoveTo(rc.right, rc.top);
        LineTo(rc.right, rc.bottom);
        LineTo(rc.left, rc.bottom);
        rc.Expand(-1);
    }
}

void XDrawLib::Fill3dRect(XRect rc, XColor c)
{
    // Five bands, each painted over the one before.
    FillSolidRect(XRect(rc.left, rc.top, rc.right, rc.top + 2), c * 1.25f, 0);
    // With top 0 and bottom 20 the bands run over rows 0-2, 2-3, 3-14, 14-19 and 19-20.
    FillSolidRect(XRect(rc.left, rc.top + 2, rc.right, rc.top + 3), c * 1.15f, 0);
    FillSolidRect(XRect(rc.left, rc.top + 3, rc.right, rc.bottom - 6), c, 0);
    FillSolidRect(XRect(rc.left, rc.bottom - 6, rc.right, rc.bottom - 1), c * 0.95f, 0);
    FillSolidRect(XRect(rc.left, rc.bottom - 1, rc.right, rc.bottom), c * 0.85f, 0);
}

void XDrawLib::DrawShadow(XRect rc, XColor c)
{
    // The outline is inset by one pixel; the right and bottom edges are 1.2 times brighter.
    SetPenColor(c);
    MoveTo(rc.left + 1, rc.bottom - 1);
    LineTo(rc.left + 1, rc.top + 1);
    LineTo(rc.right - 1, rc.top + 1);
    SetPenColor(c * 1.2f);
    LineTo(rc.right - 1, rc.bottom - 1);
    LineTo(rc.left + 1, rc.bottom - 1);
}

void XDrawLib::DrawInRect(XRect rc, XColor clt, XColor crb)
{
    SetPenColor(clt);
    // Traces an outline whose corners are cut by one pixel, with clt on the left and top and crb
    // on the right and bottom.
    MoveTo(rc.left + 1, rc.bottom);
    LineTo(rc.left + 1, rc.bottom - 1);
    LineTo(rc.left, rc.bottom - 1);
    LineTo(rc.left, rc.top + 1);
    LineTo(rc.left + 1, rc.top + 1);
    LineTo(rc.left + 1, rc.top);
    LineTo(rc.right - 1, rc.top);
    LineTo(rc.right - 1, rc.top + 1);
    LineTo(rc.right, rc.top + 1);
    SetPenColor(crb);
    LineTo(rc.right, rc.bottom - 1);
    LineTo(rc.right - 1, rc.bottom - 1);
    LineTo(rc.right - 1, rc.bottom);
    LineTo(rc.left + 1, rc.bottom);
}

void XDrawLib::DrawFrame(XRect rc, XColor c, bool bOutShadow)
{
    if (bOutShadow)
        DrawInRect(rc, c * 1.2f, c * 0.8f);
    rc.Expand(-2);
    SetPenColor(c * 1.3f);
    MoveTo(rc.left, rc.bottom);
    LineTo(rc.left, rc.top);
    LineTo(rc.right, rc.top);
    SetPenColor(c * 0.7f);
    LineTo(rc.right, rc.bottom);
    LineTo(rc.left, rc.bottom);
    rc.Expand(1);
    DrawInRect(rc, c * 0.0f, c * 0.0f);
}

void XDrawLib::DrawButton(XRect rc, XColor c, bool bPushed)
{
    FillSolidRect(rc, c, 0);
    if (bPushed)
    {
        DrawRect(rc, c * 0.6f);
        return;
    }
    // A raised button gets two shadow lines along its bottom and right, the outer one at 0.5 and
    // the inner one at 0.7.
    SetPenColor(c * 0.5f);
    MoveTo(rc.left + 1, rc.bottom - 1);
    LineTo(rc.right - 1, rc.bottom - 1);
    LineTo(rc.right - 1, rc.top);
    SetPenColor(c * 0.7f);
    MoveTo(rc.left + 2, rc.bottom - 2);
    LineTo(rc.right - 2, rc.bottom - 2);
    LineTo(rc.right - 2, rc.top + 1);
}

void XDrawLib::FillGradRect(const XRect& rc, XColor top, XColor bottom)
{
    // A height of one pixel or less draws nothing.
    if (rc.bottom - rc.top <= 1)
        return;
    float h = (float)(rc.bottom - rc.top);
    float d = 0.0f;
    int dr = bottom.red() - top.red();
    int dg = bottom.green() - top.green();
    int db = bottom.blue() - top.blue();
    // d is the largest channel change as a fraction of 255.
    for (int delta : {dr, dg, db})
        if (abs(delta) / 255.0f > d)
            d = abs(delta) / 255.0f;
    // Bands number min(h, d) times 128: h 10 with a red change of 51 gives d 0.2 and n 25 bands of
    // 0.4 pixels each.
    int n = (int)((h < d ? h : d) * 128.0f);
    float band = n > 0 ? h / n : 0.0f;
    for (int i = 0; i < n; i++)
    {
        // t runs from 0 to 1, so the first band is exactly top and the last band is exactly
        // bottom.
        float t = n > 1 ? (float)i / (float)(n - 1) : 0.0f;
        XColor c((int)(top.red() + dr * t), (int)(top.green() + dg * t), (int)(top.blue() + db * t),
                 255);
        FillArea((float)rc.left, rc.top + band * i, (float)(rc.right - rc.left), band, c);
    }
}

void XDrawLib::FillAquaRect(XRect rc, XColor c)
{
    FillGradRect(rc, c, c * 0.8f);
    rc.left += 2;
    rc.right -= 2;
    // The highlight covers the upper half, inset two pixels at the sides and one at the top: with
    // top 0 and height 20 it runs from row 1 to row 10.
    rc.bottom = rc.top + rc.Height() / 2;
    rc.top += 1;
    FillGradRect(rc, c * 1.2f, c);
}

void XDrawLib::DrawSpot(int x, int y, XColor c)
{
    // Two overlapping 5-by-3 and 3-by-5 fills make a dot without square corners.
    FillSolidRect(XRect(x - 3, y - 2, x + 2, y + 1), c, 0);
    FillSolidRect(XRect(x - 2, y - 3, x + 1, y + 2), c, 0);
}

void XDrawLib::DrawCheck(int x, int y)
{
    XRegn regn;
    // Outline of a check mark in a 17-by-14 box from (x, y), closed by repeating the first point;
    // it is filled green and then outlined black.
    const int points[][2] = {{6, 8}, {14, 0}, {17, 3}, {6, 14}, {0, 8}, {3, 5}, {6, 8}};
    for (const auto& p : points)
        regn.AddPoint(x + p[0], y + p[1]);
    FillRegn(regn, XColor(0, 255, 0, 255));
    DrawRegn(regn, XColor(0, 0, 0, 255));
}

void XDrawLib::DrawPic(XPic* pic, int x, int y)
{
    // Nothing is drawn outside a pass or for an empty picture; the picture is drawn at its own
    // size.
    if (!m_hDraw || !pic || !pic->Exist())
        return;
    int cx, cy;
    pic->GetPicSize(&cx, &cy);
    NativePic(pic, x, y, cx, cy);
}

int XDrawLib::DrawTextBox(const char* text, XRect rc)
{
    // Drawing and measuring share one layout, so DrawTextSize returns the height this call uses.
    return NativeTextBox(text, rc, true);
}

int XDrawLib::DrawTextSize(const char* text, XRect rc)
{
    return NativeTextBox(text, rc, false);
}
