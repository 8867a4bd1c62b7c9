/*
 * Tests the Qev file helpers against a temporary folder: existence checks, the XOR word checksum,
 * size, creation day, copy, rename, move and delete. Each test gets a fresh fixture holding an
 * empty folder named folder and a 10-byte file named ten. The tests check the success case and
 * what each helper returns for missing paths.
 */
#include "QevUtils.h"
#include "QorPath.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    ASSERT_TRUE(WriteFile(path, std::string(bytes.begin(), bytes.end())));
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// Byte i is i * 7 plus i / 251, so the sequence does not repeat every 256 bytes, and a copy that
// repeats or drops a block reads back different.
std::vector<unsigned char> Pattern(size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; i++)
        bytes[i] = (unsigned char)(i * 7 + i / 251);
    return bytes;
}

class QevUtilsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_temp.Path().empty());
        ASSERT_TRUE(QorMakeFolder((m_temp / "folder").c_str()));
        WriteBytes(m_temp / "ten", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    }
    TempFolder m_temp;
};

TEST_F(QevUtilsTest, FileExist)
{
    struct Case
    {
        std::string path;
        bool exists;
    } cases[] = {
        {"", false},
        {std::string(1, kQorPathDelim), false}, // shorter than 2 characters, though it exists
        {m_temp / "ten", true},
        {m_temp / "folder", true},
        {m_temp / "missing", false},
    };
    for (const Case& c : cases)
    {
        // QevDirExist is expected to agree with QevFileExist in every case, folders and plain
        // files alike.
        EXPECT_EQ(c.exists, QevFileExist(c.path.c_str())) << c.path;
        EXPECT_EQ(c.exists, QevDirExist(c.path.c_str())) << c.path;
    }
    // A null path gives false.
    EXPECT_FALSE(QevFileExist(nullptr));
}

TEST_F(QevUtilsTest, ChecksumCombinesWholeWords)
{
    // The expected words are read in host byte order straight from the bytes written to ten.
    uint32_t w0, w1;
    const unsigned char ten[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    memcpy(&w0, ten, 4);
    memcpy(&w1, ten + 4, 4);
    struct Case
    {
        int count;
        long sum;
    } cases[] = {
        {100, (long)(w0 ^ w1)}, // 10 bytes: 2 words, the last 2 bytes ignored
        {2, (long)(w0 ^ w1)},   {1, (long)w0}, {0, 0}, {-3, 0},
    };
    // count caps the number of 4-byte words XORed: 1 gives w0, and 2 or more give w0 ^ w1; a zero
    // or negative count reads none and gives 0, as does a missing file.
    for (const Case& c : cases)
        EXPECT_EQ(c.sum, QevFileChecksum((m_temp / "ten").c_str(), c.count)) << c.count;
    EXPECT_EQ(0, QevFileChecksum((m_temp / "missing").c_str(), 4));
}

TEST_F(QevUtilsTest, ChecksumOfALargeFileReadsEveryWord)
{
    // 5000 whole words and 3 trailing bytes, which the expected value skips just as the checksum
    // does.
    std::vector<unsigned char> bytes = Pattern(4 * 5000 + 3);
    WriteBytes(m_temp / "large", bytes);
    uint32_t expected = 0;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
    {
        uint32_t word;
        memcpy(&word, &bytes[i], 4);
        expected ^= word;
    }
    // A count far above 5000 shows that reading stops at the end of the file rather than at the
    // count.
    EXPECT_EQ((long)expected, QevFileChecksum((m_temp / "large").c_str(), 1000000));
}

TEST_F(QevUtilsTest, FileSize)
{
    EXPECT_EQ(10, QevFileSize((m_temp / "ten").c_str()));
    // A folder reports size 0, the same as a missing file.
    EXPECT_EQ(0, QevFileSize((m_temp / "folder").c_str()));
    EXPECT_EQ(0, QevFileSize((m_temp / "missing").c_str()));
}

TEST_F(QevUtilsTest, CreateDayOfANewFileIsToday)
{
    // The creation day is bracketed by the current day read before and after the write, so the
    // test holds even if the day changes in between.
    long before = QevCurrentDay();
    WriteBytes(m_temp / "new", {1});
    long created = QevFileCreateDay((m_temp / "new").c_str());
    long after = QevCurrentDay();
    EXPECT_GE(created, before);
    EXPECT_LE(created, after);
    EXPECT_EQ(0, QevFileCreateDay((m_temp / "missing").c_str()));
}

TEST_F(QevUtilsTest, CopyCopiesEveryBlock)
{
    // Sizes around the 131072-byte copy block.
    for (size_t size : {0, 1, 131071, 131072, 131073, 262144, 300000})
    {
        std::vector<unsigned char> bytes = Pattern(size);
        WriteBytes(m_temp / "src", bytes);
        WriteBytes(m_temp / "dst", Pattern(500000)); // longer: must be cut to the source
        EXPECT_TRUE(QevFileCopy((m_temp / "src").c_str(), (m_temp / "dst").c_str())) << size;
        EXPECT_EQ(bytes, ReadBytes(m_temp / "dst")) << size;
    }
}

TEST_F(QevUtilsTest, CopyFailures)
{
    std::string ten = m_temp / "ten";
    // A failed copy from a missing source must not leave a destination file behind.
    EXPECT_FALSE(QevFileCopy((m_temp / "missing").c_str(), (m_temp / "dst").c_str()));
    EXPECT_FALSE(QevFileExist((m_temp / "dst").c_str()));
    // A destination in a folder that does not exist fails too.
    EXPECT_FALSE(QevFileCopy(ten.c_str(), (m_temp / "nowhere/dst").c_str()));
    // Onto itself: refused, and the file keeps its bytes.
    EXPECT_FALSE(QevFileCopy(ten.c_str(), ten.c_str()));
    EXPECT_EQ(10, QevFileSize(ten.c_str()));
}

TEST_F(QevUtilsTest, RenameDeleteMove)
{
    std::string ten = m_temp / "ten", moved = m_temp / "moved";
    // For the same two paths, QevFileMove returns false and leaves the source in place, while
    // QevFileRename succeeds.
    EXPECT_FALSE(QevFileMove(ten.c_str(), moved.c_str()));
    EXPECT_TRUE(QevFileExist(ten.c_str()));

    EXPECT_TRUE(QevFileRename(ten.c_str(), moved.c_str()));
    EXPECT_FALSE(QevFileExist(ten.c_str()));
    EXPECT_TRUE(QevFileExist(moved.c_str()));
    // A second rename fails because the source is gone.
    EXPECT_FALSE(QevFileRename(ten.c_str(), moved.c_str()));

    EXPECT_TRUE(QevFileDelete(moved.c_str()));
    EXPECT_FALSE(QevFileExist(moved.c_str()));
    // Deleting a file that is already gone returns false.
    EXPECT_FALSE(QevFileDelete(moved.c_str()));
}

} // namespace
