// Win32 half of RexModule: LoadLibraryW, GetProcAddress, FreeLibrary.
#include "RexModule.h"

#include "QorWide.h"

#include <cstring>
#include <windows.h>

const char* RexModule::FileName()
{
    return "rexshared.dll";
}

bool RexModule::Open(const char* path)
{
    Close();
    std::wstring wide = QorWiden(path);
    if (wide.empty())
        return false;
    // A library named by its path finds the libraries it needs beside itself; a bare name goes
    // through the system's search.
    const bool hasFolder = strchr(path, '\\') || strchr(path, '/');
    m_hLib = LoadLibraryExW(wide.c_str(), nullptr, hasFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
    return m_hLib != nullptr;
}

void* RexModule::Symbol(const char* name) const
{
    if (!m_hLib)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m_hLib), name));
}

void RexModule::Close()
{
    if (m_hLib)
        FreeLibrary(static_cast<HMODULE>(m_hLib));
    m_hLib = nullptr;
}
