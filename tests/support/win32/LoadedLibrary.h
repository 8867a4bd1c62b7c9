#pragma once
// Win32 half of CallLoaded: the library is looked up among those loaded, by its file name, and
// never loaded here.
#include <filesystem>
#include <windows.h>

// Calls the function name (no arguments, a long result) of the library at path when that
// library is loaded already; -1 when it is not loaded or has no such function.
inline long CallLoaded(const char* path, const char* name)
{
    HMODULE lib = nullptr;
    const std::wstring file = std::filesystem::u8path(path).filename().wstring();
    if (!GetModuleHandleExW(0, file.c_str(), &lib))
        return -1;
    auto fn = reinterpret_cast<long (*)()>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
    const long value = fn ? fn() : -1;
    FreeLibrary(lib);
    return value;
}
