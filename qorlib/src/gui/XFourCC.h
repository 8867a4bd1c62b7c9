#pragma once

// A four-character code: XFourCC("quit") is 0x71756974, the first character in the most
// significant byte. Commands, keys, ports and message parameters are named this way.
constexpr long XFourCC(const char (&s)[5])
{
    return (long)((unsigned long)(unsigned char)s[0] << 24 |
                  (unsigned long)(unsigned char)s[1] << 16 |
                  (unsigned long)(unsigned char)s[2] << 8 | (unsigned long)(unsigned char)s[3]);
}
