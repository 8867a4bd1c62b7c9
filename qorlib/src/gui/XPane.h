#pragma once
#include "XControl.h"

// A container drawn as its background picture or colour, with an optional rule along its top.
class XPane : public XControl
{
  public:
    XPane(XNode* pParent, XRect rcControl);

    // Only the top rule is drawn; the other edges are accepted and ignored.
    void SetFrame(bool bLeft, bool bTop, bool bRight, bool bBottom);

    void OnDraw(XDrawLib* pDraw) override;

  protected:
    bool m_bFrameTop;
};
