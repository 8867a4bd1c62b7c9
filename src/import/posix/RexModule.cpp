#include "RexModule.h"

#include <dlfcn.h>

const char* RexModule::FileName()
{
    return "librexshared.so";
}

bool RexModule::Open(const char* path)
{
    Close();
    // RTLD_LOCAL: the entry points are reached through Symbol() only, never by global lookup.
    m_hLib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    return m_hLib != nullptr;
}

void* RexModule::Symbol(const char* name) const
{
    return m_hLib ? dlsym(m_hLib, name) : nullptr;
}

void RexModule::Close()
{
    if (m_hLib)
        dlclose(m_hLib);
    m_hLib = nullptr;
}
