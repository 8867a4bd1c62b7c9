#pragma once
// POSIX half of CallLoaded: the library is looked up among those loaded, never loaded here.
#include <dlfcn.h>

// Calls the function name (no arguments, a long result) of the library at path when that
// library is loaded already; -1 when it is not loaded or has no such function.
inline long CallLoaded(const char* path, const char* name)
{
    void* lib = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        return -1;
    auto fn = reinterpret_cast<long (*)()>(dlsym(lib, name));
    const long value = fn ? fn() : -1;
    dlclose(lib);
    return value;
}
