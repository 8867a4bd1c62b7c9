/*
 * Draws the bar as a fill whose width follows the normalised value, with the label drawn over it.
 * Accessibility reads that value as a rounded percentage.
 */
#include "XProgress.h"

#include <cmath>

#include "XDrawLib.h"

XProgress::XProgress(XNode* pParent, XRect rcControl) : XControl(pParent, rcControl, 0)
{
    m_colorBack = XColor(0, 0, 120, 255);
    m_colorFore = XColor(200, 0, 0, 255);
    m_colorFram = XColor(160, 160, 160, 255);
    m_colorText = XColor(255, 255, 220, 255);
    SetClassName("XProgress");
}

void XProgress::SetValue(float value)
{
    SetValueFlt(value, false);
}

bool XProgress::AccessibleValue(int& percent)
{
    // 0.456 gives lround(45.6) = 46.
    percent = (int)std::lround(GetValueNorm() * 100.0f);
    return true;
}

void XProgress::OnDraw(XDrawLib* pDraw)
{
    XRect rcLocal = GetLocalRect();
    float n = GetValueNorm();
    if (n > 0.0f)
    {
        XRect rcFill = rcLocal;
        rcFill.Expand(-2);
        // The fill sits 2 pixels inside the edges, which are inclusive. A rect 0 .. 99 becomes 2
        // .. 97, which is 96 wide, so n = 0.5 sets right to 2 + 48 - 1 = 49.
        rcFill.right = rcFill.left + (int)((float)rcFill.Width() * n) - 1;
        pDraw->Fill3dRect(rcFill, m_colorFore);
    }
    if (const char* label = GetLabel())
    {
        pDraw->SetTextColor(m_colorText);
        pDraw->DrawText(label, &rcLocal);
    }
}
