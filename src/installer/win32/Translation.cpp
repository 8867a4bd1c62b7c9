// Win32 half of Translation: the user's display languages, as Windows lists them.
#include "Translation.h"

#include "QorWide.h"

#include <windows.h>

#include <vector>

std::string Translation::UserLanguages()
{
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
        return "";
    std::vector<wchar_t> names(size);
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
        return "";
    // "de-DE\0en-US\0\0" -> "de-DE:en-US"
    std::string list;
    for (const wchar_t* p = names.data(); *p; p += wcslen(p) + 1)
        list += (list.empty() ? "" : ":") + QorNarrow(p);
    return list;
}
