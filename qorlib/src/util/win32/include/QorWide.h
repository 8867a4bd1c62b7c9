#pragma once
#include <string>

// UTF-8 inside, UTF-16 at the Win32 and C runtime calls: the conversions at that boundary.
// A text that is not valid UTF-8 (or UTF-16) converts to an empty one, which no call accepts,
// rather than to another name.
std::wstring QorWiden(const char* text);
std::string QorNarrow(const wchar_t* text);
