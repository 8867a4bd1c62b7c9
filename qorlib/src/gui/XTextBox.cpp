/*
 * Formats a control's value into the short text m_local by display mode and unit, and shows that
 * text instead of the label until a new label arrives. SafeFormat first rewrites the program's
 * printf format so that only one numeric conversion reads the value. The state lock is recursive,
 * so nested formatters can take it again.
 */
#include "XTextBox.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "QorString.h"
#include "XDrawLib.h"

namespace
{
enum FormatArg
{
    kArgNone,
    kArgInt,
    kArgDouble
};

// Copies the digits at p into conversion and moves p past them; false for more than two digits:
// a width or precision above 99 cannot show in the field and would only cost time.
bool AppendDigits(const char*& p, std::string& conversion)
{
    int n = 0;
    for (; *p >= '0' && *p <= '9'; p++, n++)
        conversion += *p;
    // All the digits are still copied, so a longer run makes the whole conversion print as plain
    // text.
    return n <= 2;
}

// The program's format string with printf semantics, made safe for one numeric argument: the
// first integer or floating conversion takes the value (length modifiers dropped), and every
// other percent sign, including conversions that would read a string, a pointer or a width
// argument, prints as itself.
FormatArg SafeFormat(const char* format, std::string& safe)
{
    FormatArg arg = kArgNone;
    const char* p = format;
    while (*p)
    {
        if (*p != '%')
        {
            safe += *p++;
            continue;
        }
        if (p[1] == '%')
        {
            safe += "%%";
            p += 2;
            continue;
        }
        const char* q = p + 1;
        std::string conversion = "%";
        // Reads flags, then a width and a precision of at most two digits each. A star is none of
        // these, so %*d prints as written.
        while (*q && strchr("-+ #0", *q))
            conversion += *q++;
        bool bFits = AppendDigits(q, conversion);
        if (*q == '.')
        {
            conversion += *q++;
            bFits = AppendDigits(q, conversion) && bFits;
        }
        while (*q && strchr("hlLqjzt", *q))
            q++;
        // For "%5.2f Hz %s" the first conversion is kept and the %s becomes %%s, which prints as
        // "%s".
        FormatArg kind = !*q || !bFits            ? kArgNone
                         : strchr("diouxXc", *q)  ? kArgInt
                         : strchr("fFeEgGaA", *q) ? kArgDouble
                                                  : kArgNone;
        if (kind != kArgNone && arg == kArgNone)
        {
            arg = kind;
            safe += conversion + *q;
            p = q + 1;
        }
        else
        {
            // Only the percent sign is escaped. The rest of the rejected conversion is then copied
            // as plain text.
            safe += "%%";
            p++;
        }
    }
    return arg;
}

int TruncToInt(double d)
{
    // NaN gives 0, and out-of-range values give the nearest int limit. Other values truncate
    // toward zero, so -2.9 gives -2.
    if (!(d == d))
        return 0;
    if (d >= (double)INT_MAX)
        return INT_MAX;
    if (d <= (double)INT_MIN)
        return INT_MIN;
    return (int)d;
}

// Formats one value with the format into text (size bytes), cut to fit.
void FormatValue(char* text, size_t size, const char* format, bool bFloat, int i, double d)
{
    std::string safe;
    FormatArg arg = SafeFormat(format, safe);
    int n;
    // An integer conversion with a float value gets it truncated, and a floating conversion with
    // an int gets it converted. With no conversion at all, the 0 is passed but never read.
    if (arg == kArgInt)
        n = snprintf(text, size, safe.c_str(), bFloat ? TruncToInt(d) : i);
    else if (arg == kArgDouble)
        n = snprintf(text, size, safe.c_str(), bFloat ? d : (double)i);
    else
        n = snprintf(text, size, safe.c_str(), 0);
    // snprintf cuts the text to size - 1 characters. On an encoding error it returns a negative
    // count, and the text is emptied instead.
    if (n < 0)
        text[0] = 0;
}

const char* const kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                    "F#", "G",  "G#", "A",  "A#", "B"};
} // namespace

XTextBox::XTextBox(XNode* pParent, XRect rcControl, long id)
    : XControl(pParent, rcControl, id), m_kFormat(0), m_iJustify(0)
{
    m_local[0] = 0;
    QorStrCopy(m_format, sizeof m_format, "%d");
    SetRangeInt(0, 0, 0, 0);
    m_colorBack = XColor(0, 0, 80, 255);
    m_colorText = XColor(100, 255, 100, 255);
    m_colorFram = XColor(0, 0, 0, 0);
    SetClassName("XTextBox");
}

void XTextBox::SetFormat(int kFormat, const char* unit)
{
    std::lock_guard<std::recursive_mutex> lock(GetStateLock());
    m_kFormat = kFormat;
    // A null unit keeps the previous unit, but the mode is set either way.
    if (!unit)
        return;
    m_unit = unit;
}

void XTextBox::SetFormatString(const char* format)
{
    if (!format)
        return;
    std::lock_guard<std::recursive_mutex> lock(GetStateLock());
    QorStrCopy(m_format, sizeof m_format, format);
}

std::string XTextBox::AccessibleName()
{
    std::lock_guard<std::recursive_mutex> lock(GetStateLock());
    const char* label = GetLabel();
    return label ? label : "";
}

char* XTextBox::GetLabel()
{
    return m_local[0] ? m_local : XControl::GetLabel();
}

void XTextBox::FinishValue()
{
    // The unit shares the 24-byte buffer with the number and is cut to fit.
    QorStrAppend(m_local, sizeof m_local, m_unit.c_str());
    ResetLabel();
}

void XTextBox::PrintValue(int v)
{
    std::lock_guard<std::recursive_mutex> lock(GetStateLock());
    // Modes 2 and 3 have their own formatters. Mode 1, like every other mode, uses the printf
    // format for an int.
    switch (m_kFormat)
    {
    case 2:
        PrintValueMilli(v);
        return;
    case 3:
        PrintValueMidi(v);
        return;
    case 5:
        // Label only: a value shows nothing.
        m_local[0] = 0;
        return;
    default:
        FormatValue(m_local, sizeof m_local, m_format, false, v, 0.0);
        FinishValue();
        return;
    }
}

void XTextBox::PrintValue(float v)
{
    std::lock_guard<std::recursive_mutex> lock(GetStateLock());
    switch (m_kFormat)
    {
    case 1:
        // The added 0.1 lets a product that float rounding leaves just under a whole number still
        // truncate to it. 0.0015 gives 1.6, and so 1.
        PrintValueMilli(TruncToInt((double)(v * 1000.0f + 0.1f)));
        return;
    case 5:
        m_local[0] = 0;
        return;
    default:
        FormatValue(m_local, sizeof m_local, m_format, true, 0, (double)v);
        FinishValue();
        return;
    }
}

void XTextBox::PrintValueMilli(int v)
{
    std::lock_guard<std::recursive_mutex> lock(GetStateLock());
    // A negative value is shown as its magnitude after a minus sign.
    long long n = v < 0 ? -(long long)v : (long long)v;
    // The magnitude is taken in long long, so INT_MIN negates without overflow.
    char digits[24];
    // Writes the whole part, then tenths, hundredths and thousandths, each only while a non-zero
    // digit remains. So 1050 gives 1.05, 1005 gives 1.005 and 1000 gives 1.
    int len = snprintf(digits, sizeof digits, "%s%lld", v < 0 ? "-" : "", n / 1000);
    if (n % 1000 != 0)
        len += snprintf(digits + len, sizeof digits - (size_t)len, ".%lld", (n % 1000) / 100);
    if (n % 100 != 0)
        len += snprintf(digits + len, sizeof digits - (size_t)len, "%lld", (n % 100) / 10);
    if (n % 10 != 0)
        snprintf(digits + len, sizeof digits - (size_t)len, "%lld", n % 10);
    QorStrCopy(m_local, sizeof m_local, digits);
    FinishValue();
}

void XTextBox::PrintValueMidi(int v)
{
    std::lock_guard<std::recursive_mutex> lock(GetStateLock());
    // Notes below 0 continue downwards: -1 is B-3.
    long long octave = v >= 0 ? v / 12 : -((-(long long)v + 11) / 12);
    // Floor division keeps note within 0 .. 11, so -1 gives octave -1 and note 11. Octave numbers
    // are printed two lower, so 60 is C3.
    int note = (int)((long long)v - octave * 12);
    snprintf(m_local, sizeof m_local, "%s%lld", kNoteNames[note], octave - 2);
    FinishValue();
}

void XTextBox::OnSetLabel()
{
    Redraw();
    std::lock_guard<std::recursive_mutex> lock(GetStateLock());
    // A new label changes what is shown, so the value formatted earlier is dropped and GetLabel
    // returns the label again.
    m_local[0] = 0;
}

bool XTextBox::OnMouseDown(long, long, long, long)
{
    Command(0, 0);
    return false;
}

void XTextBox::OnValueChanged(int v)
{
    PrintValue(v);
    Redraw();
}

void XTextBox::OnValueChanged(float v)
{
    PrintValue(v);
    Redraw();
}

void XTextBox::OnDraw(XDrawLib* pDraw)
{
    XRect rcLocal = GetLocalRect();
    // The shadow is drawn only for a mostly opaque frame colour. It is a fixed grey on a light
    // background, and otherwise the background brightened by 1.4.
    if (m_colorFram.alpha() > 127)
    {
        XColor shadow =
            m_colorBack.Light() > 0.7f ? XColor(180, 180, 180, 255) : m_colorBack * 1.4f;
        pDraw->DrawShadow(rcLocal, shadow);
    }
    pDraw->SetTextColor(m_colorText);
    pDraw->SetTextJustify(m_iJustify);
    // Reads the base label rather than GetLabel, so a label set by the program takes precedence
    // over a formatted value.
    if (const char* label = XControl::GetLabel())
    {
        pDraw->DrawText(label, &rcLocal);
        return;
    }
    if (m_kFormat == 5)
        return;
    // When no value has been formatted yet, the current one is formatted now. Only mode 1 reads it
    // as a float.
    if (!m_local[0])
    {
        if (m_kFormat == 1)
            PrintValue(GetValueFlt());
        else
            PrintValue(GetValueInt());
    }
    pDraw->DrawText(m_local, &rcLocal);
}
