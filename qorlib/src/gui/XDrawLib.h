#pragma once
#include "XColor.h"
#include "XGuiTypes.h"
#include "XRect.h"

class XPic;
class XRegn;

// A window's drawing library: drawing passes, a draw rectangle that gives each control its own
// origin and clipping, colours, four font kinds, text, shapes and pictures. Coordinates of the
// drawing calls are relative to the current draw rectangle, which is kept in window coordinates
// on every platform. Text is UTF-8 in any script: shaped, in its reading direction, with the
// fonts the system falls back to for what the kind's face lacks. Where the halves differ: on X11
// every pass paints the window's lasting off-screen image (Cairo, colours blended by their
// alpha, "Liberation Sans" laid out by Pango); on Windows a pass paints a memory bitmap of its
// own rectangle that starts as a copy of what the window shows (GDI, alpha ignored, "Arial" laid
// out by Uniscribe and placed by its cell).
class XDrawLib
{
  public:
    XDrawLib();
    virtual ~XDrawLib();
    XDrawLib(const XDrawLib&) = delete;
    XDrawLib& operator=(const XDrawLib&) = delete;

    // Binds the library to its native window; calls for the same window change nothing.
    void Init(HWINDOW hWindow, int xOffset, int yOffset);
    // Starts a drawing pass on rcMax (window coordinates), or nests in the open one. hDraw,
    // when given, is drawn into instead of the window. False without a window.
    bool Open(XRect rcMax, HDRAW hDraw);
    // Ends one level; the outermost shows what was drawn in rcMax.
    void Close();
    HDRAW GetHandle() const { return m_hDraw; }

    // rc (window coordinates) becomes the origin and the clip; the justification goes back to
    // centred.
    void SetDrawRect(XRect rc);
    XRect GetDrawRect() const { return m_rcDraw; }
    // Clips to rc, relative to the draw rectangle; replaces the previous clip.
    void SetClipping(XRect rc);
    void IgnoreClipping(bool bIgnore) { m_bIgnoreClipping = bIgnore; }
    // Content row y is drawn at the top of the draw rectangle.
    void SetOffset(int x, int y);
    void SetSmoothing(bool bSmooth);
    // Shows what the open pass has drawn so far.
    void Flush();

    void SetPenColor(XColor c);
    void SetTextColor(XColor c);
    void SetTextFont(long kind);
    void SetTextJustify(int justify) { m_kJustify = justify; }

    void MoveTo(int x, int y);
    // A one-pixel line from the pen position to (x, y), both ends included.
    void LineTo(int x, int y);
    void DrawRect(XRect rc, XColor c);
    void FillSolidRect(XRect rc, XColor c, int i3d);
    void Fill3dRect(XRect rc, XColor c);
    void DrawShadow(XRect rc, XColor c);
    void DrawInRect(XRect rc, XColor clt, XColor crb);
    void DrawFrame(XRect rc, XColor c, bool bOutShadow);
    void DrawButton(XRect rc, XColor c, bool bPushed);
    void FillGradRect(const XRect& rc, XColor top, XColor bottom);
    void FillAquaRect(XRect rc, XColor c);
    void DrawSpot(int x, int y, XColor c);
    void DrawCheck(int x, int y);
    void FillRegn(XRegn& regn, XColor c);
    void DrawRegn(XRegn& regn, XColor c);
    void DrawPic(XPic* pic, int x, int y);

    // One line of text whose top is at y.
    void DrawText(const char* text, int x, int y);
    // (0, 0, advance width, baseline offset) of one line of text.
    XRect DrawTextSize(const char* text);
    // One line placed in rc by the justification, centred vertically; a line too wide for rc
    // is shortened in the middle, whole characters giving way to an ellipsis.
    void DrawText(const char* text, XRect* rc);
    // Word-wrapped text in rc; the height used: 16 per line, less 2.
    int DrawTextBox(const char* text, XRect rc);
    // The height that DrawTextBox would use, without drawing.
    int DrawTextSize(const char* text, XRect rc);
    // How many characters of one line of text no installed font can show (each is drawn as a
    // box), in the current font kind. X11 half only: Uniscribe's string calls, which choose the
    // Win32 half's fallback fonts, do not tell.
    int MissingGlyphs(const char* text);

  private:
    // Platform halves.
    // Lays text out in box, drawing it when bDraw; the height used.
    int NativeTextBox(const char* text, XRect box, bool bDraw);
    // Makes m_hDraw for the outermost pass on rcMax: hDraw, or the window's own drawing; false
    // when the platform gives none.
    bool NativeOpen(XRect rcMax, HDRAW hDraw);
    // Ends the outermost pass: shows what it drew in m_rcMax and releases its objects.
    void NativeClose();
    // Clips to rc, relative to the draw rectangle, within the pass.
    void NativeClip(XRect rc);
    // Selects the font of kind 0 to 3.
    void NativeFont(long kind);
    // Draws the held picture pic, cx by cy, at (x, y) of the draw rectangle.
    void NativePic(XPic* pic, int x, int y, int cx, int cy);
    // Fills a rectangle of fractional size, in draw-rectangle coordinates.
    void FillArea(float x, float y, float cx, float cy, XColor c);

    int m_level;
    HDRAW m_hDraw;
    HWINDOW m_hWindow;
    XRect m_rcMax;
    XRect m_rcDraw;
    int m_xOffset;
    int m_yOffset;
    int m_xLast;
    int m_yLast;
    long m_kQevFont;
    long m_currentFontSize;
    XColor m_clrPen;
    XColor m_clrText;
    long m_kJustify;
    bool m_bIgnoreClipping;
    bool m_bLocalDrawHandle;
    bool m_bSmooth;
    XDrawNative m_native;
};
