#pragma once

class XRect;

// A polygon of at most 100 points.
class XRegn
{
  public:
    enum
    {
        kMaxPoints = 100
    };

    XRegn() : m_nPoints(0) {}
    virtual ~XRegn() {}
    XRegn(const XRegn&) = default;
    XRegn& operator=(const XRegn&) = default;

    void Clear() { m_nPoints = 0; }
    // False, and nothing added, when the polygon already holds its 100 points.
    bool AddPoint(int x, int y);
    int GetSize() const { return m_nPoints; }
    // False, and nothing written, when i is not a point of the polygon.
    bool GetPoint(int i, int* x, int* y) const;
    // A downward triangle centred vertically in rc.
    void CreateDownArrow(XRect* rc);
    // A tab outline along rc's top.
    void CreateOnglet(XRect* rc);

  private:
    int m_nPoints;
    int m_point[kMaxPoints][2];
};
