#pragma once
// Test support of the Windows build: a temporary folder and wide-name file checks, all in
// UTF-8 on the test's side and UTF-16 at the system, as the product does.
#include "QorWide.h"

#include <filesystem>
#include <string>
#include <windows.h>

// A fresh folder in the temporary folder, removed with its contents at the end. Its path has
// no final backslash.
class WinTempFolder
{
  public:
    WinTempFolder()
    {
        wchar_t base[MAX_PATH + 1];
        DWORD n = GetTempPathW(MAX_PATH + 1, base);
        if (n == 0 || n > MAX_PATH)
            return;
        for (unsigned i = 0; i < 1000; i++)
        {
            std::wstring path = std::wstring(base) + L"qz" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + std::to_wstring(GetTickCount() + i);
            if (CreateDirectoryW(path.c_str(), nullptr))
            {
                m_path = QorNarrow(path.c_str());
                return;
            }
        }
    }
    ~WinTempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(QorWiden(m_path.c_str()), ignored);
    }
    WinTempFolder(const WinTempFolder&) = delete;
    WinTempFolder& operator=(const WinTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

  private:
    std::string m_path;
};

inline bool WideExists(const std::string& utf8Path)
{
    return GetFileAttributesW(QorWiden(utf8Path.c_str()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool WideIsFolder(const std::string& utf8Path)
{
    DWORD a = GetFileAttributesW(QorWiden(utf8Path.c_str()).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

inline bool WriteWide(const std::string& utf8Path, const std::string& bytes)
{
    FILE* f = _wfopen(QorWiden(utf8Path.c_str()).c_str(), L"wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

inline std::string ReadWide(const std::string& utf8Path)
{
    std::string bytes;
    FILE* f = _wfopen(QorWiden(utf8Path.c_str()).c_str(), L"rb");
    if (!f)
        return bytes;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        bytes.append(block, n);
    fclose(f);
    return bytes;
}
