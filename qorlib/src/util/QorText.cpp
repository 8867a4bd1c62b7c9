/*
 * Checks whether text is UTF-8, finds where to cut text without splitting a sequence, and converts
 * Windows-1252 text to UTF-8. QorMakeUtf8 combines these: it leaves valid UTF-8 alone and
 * otherwise converts into a temporary buffer of the same size, then copies the result back.
 */
#include "QorText.h"

#include "QorString.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Code points of the bytes 0x80 to 0x9F; 0 for the five that Windows-1252 leaves unassigned.
const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough because every code point passed here is below 0x10000: a byte value, a
// 16-bit table entry or U+FFFD.
size_t EncodeUtf8(uint32_t cp, char* out)
{
    if (cp < 0x80)
    {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}
} // namespace

bool QorIsUtf8(const char* text, size_t len)
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < len)
    {
        const unsigned char c = s[i];
        size_t n;
        uint32_t cp, min;
        if (c < 0x80)
        {
            i++;
            continue;
        }
        // The lead byte sets the number of continuation bytes n and the smallest code point min
        // that the sequence may encode. Leads 0xC0, 0xC1 and those above 0xF4 are refused.
        if (c >= 0xC2 && c <= 0xDF)
            n = 1, cp = c & 0x1F, min = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2, cp = c & 0x0F, min = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3, cp = c & 0x07, min = 0x10000;
        else
            return false;
        // This holds when fewer than n bytes follow the lead byte.
        if (len - i <= n)
            return false;
        for (size_t k = 1; k <= n; k++)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (s[i + k] & 0x3F);
        }
        // min rejects overlong forms. For example, E0 80 80 decodes to 0, which is below 0x800.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

size_t QorUtf8Whole(const char* text, size_t len)
{
    // The last character starts at most three continuation bytes back.
    size_t start = len;
    // Trace for "a" E2 82 with len 3: start drops to 2, the lead byte E2 needs 3 bytes, only 2 are
    // present, so the result is 1.
    while (start > 0 && len - start < 3 &&
           (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        start--;
    if (start == 0)
        return len;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    // An ASCII byte or a stray continuation byte cannot start a sequence, so nothing is trimmed.
    if (lead < 0xC0)
        return len;
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    return len - (start - 1) < need ? start - 1 : len;
}

bool QorCp1252ToUtf8(const char* text, char* out, size_t size)
{
    if (size == 0)
        return false;
    size_t used = 0;
    for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; s++)
    {
        uint32_t cp = *s;
        // Bytes outside 0x80 to 0x9F keep their own value as the code point.
        if (cp >= 0x80 && cp < 0xA0)
            cp = kCp1252High[cp - 0x80] ? kCp1252High[cp - 0x80] : 0xFFFD;
        char bytes[3];
        const size_t n = EncodeUtf8(cp, bytes);
        // One byte is kept for the terminator, so the output is cut only between whole characters.
        if (used + n >= size)
        {
            out[used] = 0;
            return false;
        }
        memcpy(out + used, bytes, n);
        used += n;
    }
    out[used] = 0;
    return true;
}

bool QorMakeUtf8(char* buf, size_t size)
{
    if (QorIsUtf8(buf, strlen(buf)))
        return true;
    // The conversion cannot run in place because the text grows. QorStrCopy can copy it back
    // without cutting because the output is already terminated within size.
    std::vector<char> out(size);
    const bool whole = QorCp1252ToUtf8(buf, out.data(), size);
    QorStrCopy(buf, size, out.data());
    return whole;
}
