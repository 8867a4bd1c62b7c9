#pragma once
#include "XControl.h"

// A horizontal bar filled from the left in proportion to its value, one of 128 levels, with
// its label as a centred caption. Another thread may set the value and the caption of a bar
// with safe redraw.
class XProgress : public XControl
{
  public:
    XProgress(XNode* pParent, XRect rcControl);

    // A fraction 0 .. 1, rounded to a level; a value of the current level draws nothing.
    void SetValue(float value);

    void OnDraw(XDrawLib* pDraw) override;
    XAccessible::Role AccessibleRole() const override { return XAccessible::kRoleProgress; }
    // The fraction in percent, rounded.
    bool AccessibleValue(int& percent) override;
};
