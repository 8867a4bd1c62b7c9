/*
 * Windows test helpers that keep every path as UTF-8 on the test's side and widen it with QorWiden
 * at each system call. WinTempFolder makes a uniquely named folder, builds paths inside it with
 * operator/ and removes it with its contents when destroyed. ProgramFilesValue replaces the
 * ProgramFilesDir registry value for the lifetime of one object and restores it afterwards. The
 * free functions read, write, test and create files and folders by UTF-8 path.
 */
#pragma once
// Test support of the Windows build: a temporary folder and wide-name file checks, all in
// UTF-8 on the test's side and UTF-16 at the system, as the product does.
#include "QorWide.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <windows.h>

// A fresh folder in the temporary folder, removed with its contents at the end. Its path has
// no final backslash.
class WinTempFolder
{
  public:
    WinTempFolder()
    {
        wchar_t base[MAX_PATH + 1];
        // GetTempPathW returns 0 on failure and the needed size when the buffer is too small. In
        // either case m_path stays empty and the destructor removes nothing.
        DWORD n = GetTempPathW(MAX_PATH + 1, base);
        if (n == 0 || n > MAX_PATH)
            return;
        // Up to 1000 names are tried, each "qz" + process id + "-" + (tick count + i). With id
        // 4120 and tick 900000 the names are qz4120-900000, then qz4120-900001, and so on.
        // CreateDirectoryW fails on a name that already exists, so the next one is tried.
        for (unsigned i = 0; i < 1000; i++)
        {
            std::wstring path = std::wstring(base) + L"qz" +
                                std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(GetTickCount() + i);
            if (CreateDirectoryW(path.c_str(), nullptr))
            {
                m_path = QorNarrow(path.c_str());
                return;
            }
        }
    }
    ~WinTempFolder()
    {
        // The error_code overload of remove_all does not throw, so a folder that cannot be removed
        // never throws from the destructor.
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(QorWiden(m_path.c_str()), ignored);
    }
    // Copying is deleted so that only one object ever removes the folder.
    WinTempFolder(const WinTempFolder&) = delete;
    WinTempFolder& operator=(const WinTempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

  private:
    std::string m_path;
};

inline bool WideExists(const std::string& utf8Path)
{
    // GetFileAttributesW fails for any path it cannot reach, so such a path counts as not
    // existing.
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
    // fclose runs even after a short write. The result is true only when every byte was written
    // and the close succeeded.
    return fclose(f) == 0 && ok;
}

inline std::string ReadWide(const std::string& utf8Path)
{
    std::string bytes;
    FILE* f = _wfopen(QorWiden(utf8Path.c_str()).c_str(), L"rb");
    // A file that cannot be opened yields an empty string, the same result as an empty file.
    if (!f)
        return bytes;
    char block[4096];
    size_t n;
    // Reads 4096-byte blocks until fread returns 0, at the end of the file or on an error.
    while ((n = fread(block, 1, sizeof block, f)) > 0)
        bytes.append(block, n);
    fclose(f);
    return bytes;
}

inline const wchar_t kProgramFilesKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
inline const wchar_t kProgramFilesValue[] = L"ProgramFilesDir";

// Sets (or, with an empty text, deletes) ProgramFilesDir for one test and puts the old value
// back afterwards.
class ProgramFilesValue
{
  public:
    explicit ProgramFilesValue(const std::string& value)
    {
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProgramFilesKey, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                        nullptr, &m_key, nullptr);
        // The old value is read into the fixed MAX_PATH + 1 buffer. m_had records whether there
        // was a value to restore.
        DWORD bytes = sizeof m_old;
        m_had = RegQueryValueExW(m_key, kProgramFilesValue, nullptr, nullptr,
                                 reinterpret_cast<BYTE*>(m_old), &bytes) == ERROR_SUCCESS;
        if (value.empty())
        {
            RegDeleteValueW(m_key, kProgramFilesValue);
            return;
        }
        std::wstring wide = QorWiden(value.c_str());
        // The size counts the terminating NUL: a 4-character path takes (4 + 1) * 2 = 10 bytes.
        RegSetValueExW(m_key, kProgramFilesValue, 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(wide.c_str()),
                       (DWORD)((wide.size() + 1) * sizeof(wchar_t)));
    }
    ~ProgramFilesValue()
    {
        // The old value is restored when there was one. Otherwise the value this object set is
        // deleted.
        if (m_had)
            RegSetValueExW(m_key, kProgramFilesValue, 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(m_old),
                           (DWORD)((wcslen(m_old) + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(m_key, kProgramFilesValue);
        RegCloseKey(m_key);
    }

  private:
    HKEY m_key = nullptr;
    wchar_t m_old[MAX_PATH + 1] = {};
    bool m_had = false;
};

inline bool MakeFolders(const std::string& path)
{
    std::error_code ec;
    // The error from create_directories is ignored. The result is whether the folder exists
    // afterwards, so a folder that already existed also gives true.
    std::filesystem::create_directories(QorWiden(path.c_str()), ec);
    return WideIsFolder(path);
}
