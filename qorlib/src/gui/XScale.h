#pragma once

// How many screen pixels a toolkit pixel takes: 1 to 3 in quarter steps. The toolkit lays its
// windows out in toolkit pixels; a toolkit edge lands on the nearest screen pixel edge (halves
// rounded up), so a window of 545 toolkit pixels is round(545 s) screen pixels wide and every
// screen pixel belongs to exactly one toolkit pixel.
class XScale
{
  public:
    explicit XScale(int quarters = 4);
    // The scale nearest to ratio (halves up), held to 1 to 3; 1 for a ratio that is no number.
    static XScale Nearest(double ratio);
    // The scale of a screen of dpi dots per inch, 96 being 1.
    static XScale OfDpi(double dpi) { return Nearest(dpi / 96); }

    int Quarters() const { return m_quarters; }
    double Factor() const { return m_quarters / 4.0; }
    bool IsOne() const { return m_quarters == 4; }
    bool operator==(const XScale& other) const { return m_quarters == other.m_quarters; }
    bool operator!=(const XScale& other) const { return m_quarters != other.m_quarters; }

    // The screen pixel edge of toolkit edge v.
    long ToScreen(long v) const;
    // The toolkit pixel that holds screen pixel v, exactly the inverse of ToScreen (so that a
    // point left of or above a window stays outside it).
    long FromScreen(long v) const;
    // The screen pixel edge of a fractional toolkit coordinate, rounded as ToScreen rounds.
    long ScreenEdge(double v) const;
    // How many screen pixels thick a line of one toolkit pixel is: the scale's whole part, so
    // that a frame stays one sharp screen pixel up to 175 %.
    int LineThickness() const { return m_quarters / 4; }
    // The screen pixels [first, end) across a line along toolkit row or column v, drawn in
    // something whose edges are lo and hi: LineThickness() of them, on the side of v's screen
    // pixels nearer the edge, so that frames keep to the outside of what they enclose.
    void LineSpan(int v, int lo, int hi, long* first, long* end) const;

  private:
    int m_quarters;
};
