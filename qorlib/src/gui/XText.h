#pragma once
#include "XControl.h"

// A block of word-wrapped text (the label); a vertical scroll bar appears when the wrapped text
// is taller than the control.
class XText : public XControl
{
  public:
    XText(XNode* pParent, XRect rcControl);

    void OnDraw(XDrawLib* pDraw) override;
};
