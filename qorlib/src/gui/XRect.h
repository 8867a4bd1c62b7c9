/*
 * An integer rectangle whose edges are inclusive, so each size counts both edges.
 */
#pragma once

// A rectangle of integer coordinates whose four edges all belong to it.
class XRect
{
  public:
    XRect() : left(0), right(0), top(0), bottom(0) {}
    // Arguments come as left, top, right, bottom, while the fields are laid out left, right, top,
    // bottom.
    XRect(int l, int t, int r, int b) : left(l), right(r), top(t), bottom(b) {}
    XRect(const XRect&) = default;
    XRect& operator=(const XRect&) = default;
    virtual ~XRect() {}

    // Left 10 and right 19 make a width of 10, so the default rectangle is one pixel.
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    void SetWidth(int cx) { right = left + cx - 1; }
    void SetHeight(int cy) { bottom = top + cy - 1; }
    bool InsideRect(int x, int y) const
    {
        return left <= x && x <= right && top <= y && y <= bottom;
    }
    void Offset(int dx, int dy);
    void Expand(int d);
    bool operator==(const XRect& rc) const;

    int left;
    int right;
    int top;
    int bottom;
};
