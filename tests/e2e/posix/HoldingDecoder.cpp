// The POSIX half of the holding decoder: the real library at the path the build gives.
#include "e2e/HoldingDecoder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace
{
void* Real()
{
    static void* s_lib = dlopen(REXSHARED_PATH, RTLD_NOW | RTLD_LOCAL);
    return s_lib;
}

std::string Folder()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&Folder), &info) || !info.dli_fname)
        return "";
    std::string path = info.dli_fname;
    return path.substr(0, path.rfind('/') + 1);
}
} // namespace

void* RealEntry(const char* name)
{
    return Real() ? dlsym(Real(), name) : nullptr;
}

void HoldWhileMarked()
{
    const std::string marker = Folder() + "held";
    int fd = open(marker.c_str(), O_CREAT | O_WRONLY, 0644);
    if (fd < 0)
        return;
    close(fd);
    while (access(marker.c_str(), F_OK) == 0)
        usleep(10000);
}
