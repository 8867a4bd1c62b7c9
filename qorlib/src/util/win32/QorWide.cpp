// UTF-8 <-> UTF-16 for the Win32 halves.
#include "QorWide.h"

#include <windows.h>

std::wstring QorWiden(const char* text)
{
    if (!text || !text[0])
        return std::wstring();
    // With length -1 the count includes the closing NUL, and MB_ERR_INVALID_CHARS makes invalid
    // UTF-8 return 0, hence the empty result.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring wide((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, &wide[0], n);
    // Drops the NUL that the second call wrote: "ab" gives n = 3 and a string of length 2.
    wide.resize((size_t)n - 1);
    return wide;
}

std::string QorNarrow(const wchar_t* text)
{
    if (!text || !text[0])
        return std::string();
    // The same two passes from UTF-16 to UTF-8, where n counts bytes with the NUL included.
    int n =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string narrow((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, &narrow[0], n, nullptr, nullptr);
    narrow.resize((size_t)n - 1);
    return narrow;
}
