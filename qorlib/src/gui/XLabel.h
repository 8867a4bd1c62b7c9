#pragma once
#include "XControl.h"

// One line of left-aligned text. Its built-in back colour is transparent, yet the parent is not
// painted under it: a shorter new text leaves the old one showing unless the program gives the
// label an opaque back colour.
class XLabel : public XControl
{
  public:
    XLabel(XNode* pParent, XRect rcControl);

    void OnDraw(XDrawLib* pDraw) override;
    XAccessible::Role AccessibleRole() const override { return XAccessible::kRoleLabel; }
};
