#pragma once
#include <string>

#include "XControl.h"

// One line showing either its label or its value, formatted by the display mode:
// 0, 4 and others: the printf format (default "%d"); 1: a float value with up to three
// decimals (an integer value as in mode 0); 2: an integer value as thousandths (1500 shows
// 1.5); 3: a note name; 5: the label only.
class XTextBox : public XControl
{
  public:
    XTextBox(XNode* pParent, XRect rcControl, long id);

    // unit, when given, is appended to every formatted value from now on.
    void SetFormat(int kFormat, const char* unit);
    void SetDisplayMode(int kFormatMode) { m_kFormat = kFormatMode; }
    // Cut to 19 characters.
    void SetFormatString(const char* format);
    // < 0 left, 0 centre, > 0 right.
    void SetJustify(int iJustify) { m_iJustify = iJustify; }
    // The formatted value when there is one, otherwise the label.
    char* GetLabel();

    // Format the value into the shown text (cut to 23 characters with its unit); from then on
    // the value is shown instead of the label.
    void PrintValue(int v);
    void PrintValue(float v);
    // v thousandths as a decimal number without trailing zeros: 1500 gives 1.5.
    void PrintValueMilli(int v);
    // The note name with its octave: 60 gives C3.
    void PrintValueMidi(int v);

    void OnSetLabel() override;
    bool OnMouseDown(long x, long y, long button, long keys) override;
    void OnValueChanged(int v) override;
    void OnValueChanged(float v) override;
    void OnDraw(XDrawLib* pDraw) override;
    // A label named by what it shows.
    XAccessible::Role AccessibleRole() const override { return XAccessible::kRoleLabel; }
    std::string AccessibleName() override;

  protected:
    char m_local[24];
    std::string m_unit;
    int m_kFormat;
    char m_format[20];
    int m_iJustify;

  private:
    // Appends the unit and drops the label.
    void FinishValue();
};
