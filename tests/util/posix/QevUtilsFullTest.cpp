// The full-disk case, on Linux's /dev/full.
#include "QevUtils.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{

TEST(QevUtilsFullDisk, CopyOntoAFullDiskFails)
{
    TempFolder temp;
    const std::string ten = temp / "ten";
    FILE* file = fopen(ten.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fputs("0123456789", file);
    fclose(file);
    // Every write to /dev/full fails with "no space left".
    EXPECT_FALSE(QevFileCopy(ten.c_str(), "/dev/full"));
}

} // namespace
