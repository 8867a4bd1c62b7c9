#include "XText.h"

#include "XDrawLib.h"

namespace
{
// Room left for the scroll bar when the text does not fit.
const int kScrollBarRoom = 14;
} // namespace

XText::XText(XNode* pParent, XRect rcControl) : XControl(pParent, rcControl, 0)
{
    m_colorText = XColor(0, 0, 0, 255);
}

void XText::OnDraw(XDrawLib* pDraw)
{
    const char* label = GetLabel();
    if (!label)
        return;
    pDraw->SetTextColor(m_colorText);
    XRect rcText = GetLocalRect();
    int height = pDraw->DrawTextSize(label, rcText);
    if (height >= rcText.Height())
    {
        pDraw->FillSolidRect(rcText, m_colorBack, 0);
        rcText.right -= kScrollBarRoom;
        pDraw->SetTextColor(m_colorText);
    }
    int used = pDraw->DrawTextBox(label, rcText);
    SetFullSize(20, used);
}
