// The Windows half of the holding decoder: the real library is "rexshared-real.dll" beside this
// one (which takes the name rexshared.dll).
#include "e2e/HoldingDecoder.h"

#include <string>
#include <windows.h>

namespace
{
// This library's folder, with its final backslash.
std::wstring Folder()
{
    HMODULE self = nullptr;
    wchar_t path[MAX_PATH];
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&Folder), &self) ||
        !GetModuleFileNameW(self, path, MAX_PATH))
        return L"";
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\') + 1);
}

HMODULE Real()
{
    static HMODULE s_lib = LoadLibraryW((Folder() + L"rexshared-real.dll").c_str());
    return s_lib;
}
} // namespace

void* RealEntry(const char* name)
{
    return Real() ? reinterpret_cast<void*>(GetProcAddress(Real(), name)) : nullptr;
}

void HoldWhileMarked()
{
    const std::wstring marker = Folder() + L"held";
    HANDLE file = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(file);
    while (GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES)
        Sleep(10);
}
