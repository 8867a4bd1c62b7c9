/*
 * Stores a colour as four bytes in red, green, blue, alpha order. It converts from packed
 * 0xRRGGBBAA words, scales brightness with saturation, and computes sRGB relative luminance and
 * the contrast ratio built on it.
 */
#include "XColor.h"

#include <cmath>

XColor::XColor(QORCOLOR color)
{
    // Each shift moves one byte to the bottom and SetColor keeps the low 8 bits, e.g. 0xFF7F50FF
    // >> 16 is 0xFF7F, which is stored as 0x7F.
    SetColor((int)(color >> 24), (int)(color >> 16), (int)(color >> 8), (int)color);
}

void XColor::SetColor(int r, int g, int b, int a)
{
    m_rgba[0] = (uint8_t)r;
    m_rgba[1] = (uint8_t)g;
    m_rgba[2] = (uint8_t)b;
    m_rgba[3] = (uint8_t)a;
}

uint32_t XColor::rgba() const
{
    return (uint32_t)m_rgba[0] << 24 | (uint32_t)m_rgba[1] << 16 | (uint32_t)m_rgba[2] << 8 |
           m_rgba[3];
}

float XColor::Light() const
{
    return (m_rgba[0] + m_rgba[1] + m_rgba[2]) / 765.0f;
}

static uint8_t ScaleChannel(uint8_t v, float factor)
{
    // Example: 200 * 0.6 = 120 is stored as 120; 200 * 1.5 = 300 saturates at 255; a negative or
    // NaN product fails p > 0 and gives 0.
    float p = v * factor;
    if (p >= 256.0f)
        return 255;
    if (!(p > 0.0f))
        return 0;
    return (uint8_t)(int)p;
}

XColor XColor::operator*(float factor) const
{
    XColor c(*this);
    for (int i = 0; i < 3; i++)
        c.m_rgba[i] = ScaleChannel(m_rgba[i], factor);
    return c;
}

XColor XColor::Inverse() const
{
    return XColor(255 - m_rgba[0], 255 - m_rgba[1], 255 - m_rgba[2], m_rgba[3]);
}

static float Linear(uint8_t v)
{
    float c = v / 255.0f;
    // Undoes the sRGB transfer curve: a straight segment near black, and a 2.4 power above it.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float XColor::Luminance() const
{
    return 0.2126f * Linear(m_rgba[0]) + 0.7152f * Linear(m_rgba[1]) + 0.0722f * Linear(m_rgba[2]);
}

float XColor::Contrast(const XColor& a, const XColor& b)
{
    float la = a.Luminance(), lb = b.Luminance();
    // The lighter luminance always goes on top, so the ratio is at least 1 whichever argument is
    // brighter.
    return la > lb ? (la + 0.05f) / (lb + 0.05f) : (lb + 0.05f) / (la + 0.05f);
}

XColor XColor::Contrasting(const XColor& back)
{
    const XColor black(0, 0, 0, 255), white(255, 255, 255, 255);
    // On a tie, black is chosen.
    return Contrast(back, black) >= Contrast(back, white) ? black : white;
}

bool XColor::operator==(const XColor& c) const
{
    return rgba() == c.rgba();
}
