#pragma once
#include "XControl.h"
#include "XPic.h"

// A push button: a bevelled face with its label or picture; its value is its pressed state
// (0 released, 1 pressed), which follows the pointer while the mouse is held. A release while
// pressed sends the command number.
class XButton : public XControl
{
  public:
    XButton(XNode* pParent, XRect rcControl, long id);

    // The picture shown instead of the label, and the one shown while pressed (optional).
    void SetPic(const char* iPic, const char* iPicDown);

    void OnDraw(XDrawLib* pDraw) override;
    bool OnMouseDown(long x, long y, long button, long keys) override;
    void OnMouseMove(long x, long y, long keys) override;
    void OnMouseUp(long x, long y, long button) override;

  protected:
    XRect m_rcButton;
    XPic m_pic[2];

  private:
    bool IsPressed() { return GetValueInt() == 1; }
};
