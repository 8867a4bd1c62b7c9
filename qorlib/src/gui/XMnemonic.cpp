#include "XMnemonic.h"

#include <algorithm>
#include <cwctype>

namespace
{
// The length of the UTF-8 character that starts with byte b; 1 for a stray byte.
size_t CharLength(unsigned char b)
{
    if (b >= 0xF0 && b < 0xF8)
        return 4;
    if (b >= 0xE0)
        return b < 0xF0 ? 3 : 1;
    if (b >= 0xC0)
        return 2;
    return 1;
}

long CodePoint(const std::string& text, size_t start, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data()) + start;
    if (length == 1)
        return p[0];
    long cp = p[0] & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; i++)
        cp = (cp << 6) | (p[i] & 0x3F);
    return cp;
}

long Lower(long cp)
{
    return (long)std::towlower((wint_t)cp);
}
} // namespace

XMnemonic::XMnemonic(const char* label)
{
    if (!label)
        return;
    for (const char* p = label; *p; p++)
    {
        if (*p != '&')
        {
            m_text += *p;
            continue;
        }
        if (p[1] == '&' || p[1] == 0)
        {
            // "&&" is one "&"; a last "&" marks nothing and stays.
            m_text += '&';
            p += p[1] == '&';
            continue;
        }
        size_t length = CharLength((unsigned char)p[1]);
        if (m_length == 0)
        {
            m_start = m_text.size();
            m_length = length;
        }
        // The marked character goes in whole; a second mark counts no more.
        for (size_t i = 0; i < length && p[1]; i++)
            m_text += *++p;
    }
    if (m_length != 0)
    {
        m_length = std::min(m_length, m_text.size() - m_start);
        m_key = Lower(CodePoint(m_text, m_start, m_length));
    }
}

bool XMnemonic::Matches(long key) const
{
    return m_length != 0 && key > 0 && Lower(key) == m_key;
}
