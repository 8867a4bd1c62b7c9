// Win32 half of CDir: backslash paths; a shortcut file "<name>.lnk" plays the part of the alias.
// A name Windows cannot hold as it is never names a folder here, so it is refused, not changed.
#include "CDir.h"

#include "QorPath.h"
#include "QorString.h"
#include "QorWide.h"

#include <shlobj.h>
#include <string>
#include <windows.h>

namespace
{

// COM for the calling thread, for as long as the object lives.
class ComScope
{
  public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    // RPC_E_CHANGED_MODE: the thread runs COM in another mode, which serves as well.
    bool Ready() const { return SUCCEEDED(m_hr) || m_hr == RPC_E_CHANGED_MODE; }

  private:
    HRESULT m_hr;
};

// The target of the shortcut file at link, in UTF-8; empty when it cannot be resolved.
std::string ShortcutTarget(const std::string& link)
{
    ComScope com;
    if (!com.Ready())
        return std::string();
    IShellLinkW* shell = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&shell))))
        return std::string();
    std::string result;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
    {
        wchar_t target[MAX_PATH] = {};
        // SLR_NO_UI: a cursor never opens a window, also when the target has moved.
        if (SUCCEEDED(file->Load(QorWiden(link.c_str()).c_str(), STGM_READ)) &&
            SUCCEEDED(shell->Resolve(nullptr, SLR_ANY_MATCH | SLR_NO_UI)) &&
            shell->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY) == S_OK)
            result = QorNarrow(target);
        file->Release();
    }
    shell->Release();
    return result;
}

} // namespace

char CDir::PathDelim(const char*)
{
    return '\\';
}

bool CDir::FolderExists(const char* path)
{
    return QorNameAllowed(QorLeafName(path)) && QorIsFolder(path);
}

bool CDir::MakeFolder(const char* path)
{
    return QorNameAllowed(QorLeafName(path)) && QorMakeFolder(path);
}

bool CDir::IsAlias(const char* path)
{
    if (!QorNameAllowed(QorLeafName(path)) || QorIsFolder(path))
        return false;
    const std::string link = std::string(path) + ".lnk";
    return QorPathExists(link.c_str()) && !QorIsFolder(link.c_str());
}

bool CDir::AliasTarget(const char* path, char* target, size_t size)
{
    std::string resolved = ShortcutTarget(std::string(path) + ".lnk");
    while (resolved.size() > 3 && resolved.back() == '\\')
        resolved.pop_back();
    if (resolved.empty() || !QorIsFolder(resolved.c_str()))
        return false;
    // Keep room for the delimiter that the cursor appends.
    return QorStrCopyWhole(target, size - 1, resolved.c_str());
}
