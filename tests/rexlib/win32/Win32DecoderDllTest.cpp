// rexshared.dll carries the version that its exported version entry reports, so that Windows
// shows the same number the loader checks.
#include "rexshared.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

namespace
{

TEST(Win32DecoderDll, VersionResourceMatchesTheExportedVersion)
{
    // The handle is looked up by module name, which only succeeds if the library is already loaded
    // into this test process; the path of that loaded file is what gets inspected.
    HMODULE dll = GetModuleHandleW(L"rexshared.dll");
    ASSERT_NE(dll, nullptr);
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(dll, path, MAX_PATH), 0u);

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The root query "\\" yields the fixed block; its signature and file type are checked, and
    // dwFileVersionMS, the high 32 bits of the file version, must equal the exported version
    // value.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof *fixed);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(REXLibraryVersion()));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));

    wchar_t* name = nullptr;
    // The original file name is read from the string table block named in this query path.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\OriginalFilename",
                               reinterpret_cast<void**>(&name), &length));
    EXPECT_EQ(std::wstring(name), L"rexshared.dll");
}

} // namespace
