/*
 * Draws the label as one left-justified line in its text colour; nothing is drawn without a label.
 * The back and frame colours start transparent.
 */
#include "XLabel.h"

#include "XDrawLib.h"

XLabel::XLabel(XNode* pParent, XRect rcControl) : XControl(pParent, rcControl, 0)
{
    m_colorBack = XColor(0, 0, 0, 0);
    m_colorText = XColor(100, 255, 100, 255);
    m_colorFram = XColor(0, 0, 0, 0);
    SetClassName("XLabel");
}

void XLabel::OnDraw(XDrawLib* pDraw)
{
    const char* label = GetLabel();
    if (!label)
        return;
    XRect rcLocal = GetLocalRect();
    pDraw->SetTextColor(m_colorText);
    pDraw->SetTextJustify(-1);
    pDraw->DrawText(label, &rcLocal);
}
