/*
 * Defines named colours as packed 0xRRGGBBAA words and XColor, which holds them unpacked as four
 * bytes. A QORCOLOR converts to an XColor through the non-explicit constructor, so the names can
 * be passed wherever an XColor is expected. Channels are always bytes: every setter and
 * constructor truncates its int to the low 8 bits, and the float getters scale by 1/255.
 */
#pragma once
#include <cstdint>

// Named colours, each value 0xRRGGBBAA.
enum QORCOLOR : uint32_t
{
    // Names with alpha 0xFF are opaque; only kColorTransparent has alpha 0.
    kColorAliceBlue = 0xF0F8FFFF,
    kColorAntiqueWhite = 0xFAEBD7FF,
    kColorAqua = 0x00FFFFFF,
    kColorAquamarine = 0x7FFFD4FF,
    kColorAzure = 0xF0FFFFFF,
    kColorBeige = 0xF5F5DCFF,
    kColorBisque = 0xFFE4C4FF,
    kColorBlack = 0x000000FF,
    kColorBlanchedAlmond = 0xFFFFCDFF,
    kColorBlue = 0x0000FFFF,
    kColorBlueViolet = 0x8A2BE2FF,
    kColorBrown = 0xA52A2AFF,
    kColorBurlyWood = 0xDEB887FF,
    kColorCadetBlue = 0x5F9EA0FF,
    kColorChartreuse = 0x7FFF00FF,
    kColorChocolate = 0xD2691EFF,
    kColorCoral = 0xFF7F50FF,
    kColorCornflowerBlue = 0x6495EDFF,
    kColorCornsilk = 0xFFF8DCFF,
    kColorCrimson = 0xDC143CFF,
    // Shares its value with kColorAqua, just as kColorFuchsia and kColorMagenta share one, so a
    // value does not map back to a single name.
    kColorCyan = 0x00FFFFFF,
    kColorDarkBlue = 0x00008BFF,
    kColorDarkCyan = 0x008B8BFF,
    kColorDarkGoldenRod = 0xB8860BFF,
    kColorDarkGray = 0xA9A9A9FF,
    kColorDarkGreen = 0x006400FF,
    kColorDarkKhaki = 0xBDB76BFF,
    kColorDarkMagenta = 0x8B008BFF,
    kColorDarkOliveGreen = 0x556B2FFF,
    kColorDarkOrange = 0xFF8C00FF,
    kColorDarkOrchid = 0x9932CCFF,
    kColorDarkRed = 0x8B0000FF,
    kColorDarkSalmon = 0xE9967AFF,
    kColorDarkSeaGreen = 0x8FBC8FFF,
    kColorDarkSlateBlue = 0x483D8BFF,
    kColorDarkSlateGray = 0x2F4F4FFF,
    kColorDarkTurquoise = 0x00CED1FF,
    kColorDarkViolet = 0x9400D3FF,
    kColorDeepPink = 0xFF1493FF,
    kColorDeepSkyBlue = 0x00BFFFFF,
    kColorDimGray = 0x696969FF,
    kColorDodgerBlue = 0x1E90FFFF,
    kColorFireBrick = 0xB22222FF,
    kColorFloralWhite = 0xFFFAF0FF,
    kColorForestGreen = 0x228B22FF,
    kColorFuchsia = 0xFF00FFFF,
    kColorGainsboro = 0xDCDCDCFF,
    kColorGhostWhite = 0xF8F8FFFF,
    kColorGold = 0xFFD700FF,
    kColorGoldenRod = 0xDAA520FF,
    kColorGray = 0x7F7F7FFF,
    kColorGreen = 0x008000FF,
    kColorGreenYellow = 0xADFF2FFF,
    kColorHoneyDew = 0xF0FFF0FF,
    kColorHotPink = 0xFF69B4FF,
    kColorIndianRed = 0xCD5C5CFF,
    kColorIndigo = 0x4B0082FF,
    kColorIvory = 0xFFFFF0FF,
    kColorKhaki = 0xF0E68CFF,
    kColorLavender = 0xE6E6FAFF,
    kColorLavenderBlush = 0xFFF0F5FF,
    kColorLawngreen = 0x7CFC00FF,
    kColorLemonChiffon = 0xFFFACDFF,
    kColorLightBlue = 0xADD8E6FF,
    kColorLightCoral = 0xF08080FF,
    kColorLightCyan = 0xE0FFFFFF,
    kColorLightGoldenRodYellow = 0xFAFAD2FF,
    kColorLightGrey = 0xD3D3D3FF,
    kColorLightGreen = 0x90EE90FF,
    kColorLightPink = 0xFFB6C1FF,
    kColorLightSalmon = 0xFFA07AFF,
    kColorLightSeaGreen = 0x20B2AAFF,
    kColorLightSkyBlue = 0x87CEFAFF,
    kColorLightSlateGray = 0x778899FF,
    kColorLightSteelBlue = 0xB0C4DEFF,
    kColorLightYellow = 0xFFFFE0FF,
    kColorLime = 0x00FF00FF,
    kColorLimeGreen = 0x32CD32FF,
    kColorLinen = 0xFAF0E6FF,
    kColorMagenta = 0xFF00FFFF,
    kColorMaroon = 0x800000FF,
    kColorMediumAquaMarine = 0x66CDAAFF,
    kColorMediumBlue = 0x0000CDFF,
    kColorMediumOrchid = 0xBA55D3FF,
    kColorMediumPurple = 0x9370DBFF,
    kColorMediumSeaGreen = 0x3CB371FF,
    kColorMediumSlateBlue = 0x7B68EEFF,
    kColorMediumSpringGreen = 0x00FA9AFF,
    kColorMediumTurquoise = 0x48D1CCFF,
    kColorMediumVioletRed = 0xC71585FF,
    kColorMidnightBlue = 0x191970FF,
    kColorMintCream = 0xF5FFFAFF,
    kColorMistyRose = 0xFFE4E1FF,
    kColorMoccasin = 0xFFE4B5FF,
    kColorNavajoWhite = 0xFFDEADFF,
    kColorNavy = 0x000080FF,
    kColorNavyblue = 0x9FAFDFFF,
    kColorOldLace = 0xFDF5E6FF,
    kColorOlive = 0x808000FF,
    kColorOliveDrab = 0x6B8E23FF,
    kColorOrange = 0xFFA500FF,
    kColorOrangeRed = 0xFF4500FF,
    kColorOrchid = 0xDA70D6FF,
    kColorPaleGoldenRod = 0xEEE8AAFF,
    kColorPaleGreen = 0x98FB98FF,
    kColorPaleTurquoise = 0xAFEEEEFF,
    kColorPaleVioletRed = 0xDB7093FF,
    kColorPapayaWhip = 0xFFEFD5FF,
    kColorPeachPuff = 0xFFDAB9FF,
    kColorPeru = 0xCD853FFF,
    kColorPink = 0xFFC0CBFF,
    kColorPlum = 0xDDA0DDFF,
    kColorPowderBlue = 0xB0E0E6FF,
    kColorPurple = 0x800080FF,
    kColorRed = 0xFF0000FF,
    kColorRosyBrown = 0xBC8F8FFF,
    kColorRoyalBlue = 0x4169E1FF,
    kColorSaddleBrown = 0x8B4513FF,
    kColorSalmon = 0xFA8072FF,
    kColorSandyBrown = 0xF4A460FF,
    kColorSeaGreen = 0x2E8B57FF,
    kColorSeaShell = 0xFFF5EEFF,
    kColorSienna = 0xA0522DFF,
    kColorSilver = 0xC0C0C0FF,
    kColorSkyBlue = 0x87CEEBFF,
    kColorSlateBlue = 0x6A5ACDFF,
    kColorSlateGray = 0x708090FF,
    kColorSnow = 0xFFFAFAFF,
    kColorSpringGreen = 0x00FF7FFF,
    kColorSteelBlue = 0x4682B4FF,
    kColorTan = 0xD2B48CFF,
    kColorTeal = 0x008080FF,
    kColorThistle = 0xD8BFD8FF,
    kColorTomato = 0xFF6347FF,
    kColorTurquoise = 0x40E0D0FF,
    kColorViolet = 0xEE82EEFF,
    kColorWheat = 0xF5DEB3FF,
    kColorWhite = 0xFFFFFFFF,
    kColorWhiteSmoke = 0xF5F5F5FF,
    kColorYellow = 0xFFFF00FF,
    kColorYellowGreen = 0x8BCD32FF,
    // All four bytes are zero, so it reads as black with alpha 0, and IsTransparent is true.
    kColorTransparent = 0x00000000
};

// One colour: red, green, blue and alpha bytes; alpha 0 is transparent.
class XColor
{
  public:
    // Opaque black by default.
    XColor() { SetColor(0, 0, 0, 255); }
    // Each channel keeps the low 8 bits of its argument, so -1 stands for 255.
    XColor(int r, int g, int b, int a) { SetColor(r, g, b, a); }
    // Not explicit, so a QORCOLOR converts to an XColor implicitly, e.g. XColor c = kColorRed
    // gives (255, 0, 0, 255).
    XColor(QORCOLOR color);
    XColor(const XColor&) = default;
    XColor& operator=(const XColor&) = default;
    // The virtual destructor makes the class polymorphic, so an XColor is not a plain four-byte
    // value; use rgba() to get the packed word.
    virtual ~XColor() {}

    void SetColor(int r, int g, int b, int a);

    int red() const { return m_rgba[0]; }
    int green() const { return m_rgba[1]; }
    int blue() const { return m_rgba[2]; }
    int alpha() const { return m_rgba[3]; }
    // Like the constructor, each setter keeps only the low 8 bits, so 256 stores 0.
    void red(int v) { m_rgba[0] = (uint8_t)v; }
    void green(int v) { m_rgba[1] = (uint8_t)v; }
    void blue(int v) { m_rgba[2] = (uint8_t)v; }
    void alpha(int v) { m_rgba[3] = (uint8_t)v; }

    // Each channel as a fraction from 0 to 1, e.g. 128 gives about 0.502.
    float fred() const { return m_rgba[0] / 255.0f; }
    float fgreen() const { return m_rgba[1] / 255.0f; }
    float fblue() const { return m_rgba[2] / 255.0f; }
    float falpha() const { return m_rgba[3] / 255.0f; }

    // The four bytes as one word, red in the most significant byte.
    uint32_t rgba() const;
    // Only alpha is checked; the colour channels are ignored.
    bool IsTransparent() const { return m_rgba[3] == 0; }
    // (red + green + blue) / 765.
    float Light() const;
    // Red, green and blue scaled and truncated, saturating at 255; alpha kept.
    XColor operator*(float factor) const;
    // Each colour channel becomes 255 minus itself, e.g. (200, 180, 0) becomes (55, 75, 255);
    // alpha is kept.
    XColor Inverse() const;
    // The relative luminance of the colour on sRGB screens (0 black .. 1 white), as the WCAG
    // contrast rules define it; alpha ignored.
    float Luminance() const;
    // The WCAG contrast ratio of two colours, 1 (equal) .. 21 (black on white).
    static float Contrast(const XColor& a, const XColor& b);
    // Black or white, whichever stands out more against back: at least 4.58:1 for any colour.
    static XColor Contrasting(const XColor& back);
    // Compares all four bytes, so the same colour with a different alpha is not equal.
    bool operator==(const XColor& c) const;

    // Public, and indexed 0 red, 1 green, 2 blue, 3 alpha.
    uint8_t m_rgba[4];
};
