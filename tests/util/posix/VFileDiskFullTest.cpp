// The full-disk cases, on Linux's /dev/full.
#include "util/VFileDiskTest.h"

using namespace vfiledisk;

namespace
{

TEST_F(VFileDiskTest, FailedDiskWritesAreReported)
{
    // /dev/full accepts the open and fails every write with "no space left".
    struct Case
    {
        size_t size;
        long firstResult; // of a single Write of size bytes
    } cases[] = {
        {10, 10},   // only buffered: the failure shows at Close
        {4096, -1}, // a full block is written at once
        {9000, -1},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = Pattern(c.size, 17);
        VFileDisk file;
        ASSERT_TRUE(file.OpenWrite("/dev/full", false));
        EXPECT_EQ(c.firstResult, file.Write(bytes.data(), 1, (int)c.size)) << c.size;
        EXPECT_EQ(c.firstResult < 0, file.WriteFailed()) << c.size;
        EXPECT_FALSE(file.Close()) << c.size;
        EXPECT_TRUE(file.WriteFailed());
    }
}

TEST_F(VFileDiskTest, FailedPatchOnDiskIsReported)
{
    VFileDisk file;
    ASSERT_TRUE(file.OpenUpdate("/dev/full", false));
    Bytes b = {1, 2};
    EXPECT_EQ(-1, file.Write(b.data(), 1, 2));
    EXPECT_FALSE(file.Close());
}

TEST_F(VFileDiskTest, ANewOpenClearsTheFailure)
{
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite("/dev/full", false));
    Bytes b = {1};
    file.Write(b.data(), 1, 1);
    EXPECT_FALSE(file.OpenWrite(m_path.c_str(), false)); // the failed file is reported first
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
    EXPECT_FALSE(file.WriteFailed());
    EXPECT_EQ(1, file.Write(b.data(), 1, 1));
    EXPECT_TRUE(file.Close());
}

} // namespace
