/*
 * Gives the VFileDisk tests a fresh TempFolder each, with m_path naming a file not yet created in
 * it. Helpers read a file back as bytes, give its size on disk or -1 when it is missing, and build
 * seeded byte patterns.
 */
#pragma once
// The fixture and helpers of the VFileDisk tests.
#include "QorPath.h"
#include "VFileDisk.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <filesystem>
#include <vector>

namespace vfiledisk
{

typedef std::vector<unsigned char> Bytes;

inline Bytes ReadBytes(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    return Bytes(bytes.begin(), bytes.end());
}

inline long DiskSize(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::filesystem::u8path(path), ec);
    return ec ? -1 : (long)size;
}

inline Bytes Pattern(size_t size, unsigned char seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = (unsigned char)(seed + i * 13 + i / 256);
    return bytes;
}

class VFileDiskTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Fails the test early when no temporary folder could be made, as m_path would then have
        // no folder.
        ASSERT_FALSE(m_temp.Path().empty());
        m_path = m_temp / "file";
    }

    // Writes the bytes in pieces of step bytes.
    void Append(VFileDisk& file, const Bytes& bytes, size_t step)
    {
        for (size_t at = 0; at < bytes.size(); at += step)
        {
            // The last piece is cut to what remains: 10 bytes in steps of 4 are written as 4, 4,
            // 2.
            int n = (int)(bytes.size() - at < step ? bytes.size() - at : step);
            ASSERT_EQ(n, file.Write(&bytes[at], 1, n));
        }
    }

    TempFolder m_temp;
    std::string m_path;
};
} // namespace vfiledisk
