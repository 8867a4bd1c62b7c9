/*
 * Checks VFileDisk against the bytes that reach disk. Writes collect in a buffered tail, which
 * reaches the disk one whole 4096-byte block at a time. In the bMac mode each item of size bytes
 * is stored with its bytes reversed, while the caller's buffer stays as it was. A write at an
 * earlier position overwrites bytes in the tail or directly on disk, stopping at the file size.
 * Reads, Update and the error returns of paths, positions and closed files are checked against the
 * same model.
 */
#include "util/VFileDiskTest.h"

using namespace vfiledisk;

namespace
{

TEST_F(VFileDiskTest, ByteOrderOfItems)
{
    // data is what Write is given and stored is what the file must hold afterwards; with size 1
    // nothing is reversed.
    struct Case
    {
        bool bMac;
        int size;
        int count;
        Bytes data;
        Bytes stored;
    } cases[] = {
        {true, 2, 1, {0x34, 0x12}, {0x12, 0x34}},
        {false, 2, 1, {0x34, 0x12}, {0x34, 0x12}},
        {true, 4, 1, {0x78, 0x56, 0x34, 0x12}, {0x12, 0x34, 0x56, 0x78}},
        {true, 2, 3, {1, 2, 3, 4, 5, 6}, {2, 1, 4, 3, 6, 5}}, // each item, not the whole run
        {true, 1, 4, {'F', 'O', 'R', 'M'}, {'F', 'O', 'R', 'M'}},
        {true, 3, 2, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
    };
    // Each case reopens the same path and compares the whole file, so OpenWrite must start it
    // empty.
    for (const Case& c : cases)
    {
        Bytes data = c.data;
        VFileDisk file;
        ASSERT_TRUE(file.OpenWrite(m_path.c_str(), c.bMac));
        EXPECT_EQ((long)data.size(), file.Write(data.data(), c.size, c.count));
        EXPECT_EQ(c.data, data); // the caller's bytes are untouched
        EXPECT_TRUE(file.Close());
        EXPECT_EQ(c.stored, ReadBytes(m_path));
    }
}

TEST_F(VFileDiskTest, ShortValueInBigEndianMode)
{
    uint16_t value = 0x1234;
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), true));
    file.Write(&value, 2, 1);
    // The value must be unchanged, so the reversal may not be done in the caller's memory.
    EXPECT_EQ(0x1234, value);
    file.Close();
    EXPECT_EQ(Bytes({0x12, 0x34}), ReadBytes(m_path));
}

TEST_F(VFileDiskTest, ManyItemsReversedAcrossRuns)
{
    std::vector<uint32_t> values(3000);
    // Every byte differs from its neighbours, so a swap shows: item 1 is 0x01010101 + 0x00102030 =
    // 0x01112131. 12000 bytes span three blocks, so the reversal is checked across block
    // boundaries.
    for (size_t i = 0; i < values.size(); i++)
        values[i] = (uint32_t)(i * 0x01010101u + 0x00102030u);
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), true));
    EXPECT_EQ(12000, file.Write(values.data(), 4, (int)values.size()));
    EXPECT_TRUE(file.Close());
    Bytes stored = ReadBytes(m_path);
    ASSERT_EQ(12000u, stored.size());
    for (size_t i = 0; i < values.size(); i++)
    {
        // Rebuilds each value reading its stored bytes as big-endian.
        uint32_t v = (uint32_t)stored[4 * i] << 24 | (uint32_t)stored[4 * i + 1] << 16 |
                     (uint32_t)stored[4 * i + 2] << 8 | stored[4 * i + 3];
        ASSERT_EQ(values[i], v) << i;
    }
}

TEST_F(VFileDiskTest, FullBlockGoesToDiskWithItsLastByte)
{
    Bytes bytes = Pattern(4096, 1);
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
    // 4095 single bytes stay in the buffer, so nothing is on disk yet; the 4096th completes the
    // block and it is written at once.
    Append(file, Bytes(bytes.begin(), bytes.end() - 1), 1);
    EXPECT_EQ(0, DiskSize(m_path));
    ASSERT_EQ(1, file.Write(&bytes[4095], 1, 1));
    EXPECT_EQ(4096, DiskSize(m_path));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(bytes, ReadBytes(m_path));
}

TEST_F(VFileDiskTest, PatchInTheBufferedTail)
{
    Bytes bytes = Pattern(10, 3);
    Bytes patch = {0xA1, 0xA2, 0xA3, 0xA4};
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
    Append(file, bytes, 10);
    // Bytes 4 to 7 lie in the still-buffered tail, so the patch changes the buffer and the disk
    // stays empty.
    file.SetPos(4);
    EXPECT_EQ(4, file.Write(patch.data(), 1, 4));
    EXPECT_EQ(0, DiskSize(m_path)); // still only in the buffer
    EXPECT_EQ(10u, file.GetFileSize());
    EXPECT_TRUE(file.Close());
    std::copy(patch.begin(), patch.end(), bytes.begin() + 4);
    EXPECT_EQ(bytes, ReadBytes(m_path));
}

TEST_F(VFileDiskTest, PatchOnDiskThenAppend)
{
    Bytes bytes = Pattern(9000, 5);
    Bytes patch = {0xB1, 0xB2, 0xB3, 0xB4};
    Bytes more = Pattern(5000, 9);
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
    // 9000 bytes in pieces of 1000 put two full blocks, 8192 bytes, on disk and leave 808 in the
    // buffer.
    Append(file, bytes, 1000);
    EXPECT_EQ(8192, DiskSize(m_path));
    file.SetPos(4);
    // Position 4 is in a block already on disk, so the patch must reach the file before Close, as
    // the read below checks.
    EXPECT_EQ(4, file.Write(patch.data(), 1, 4));
    Bytes disk = ReadBytes(m_path);
    ASSERT_EQ(8192u, disk.size());
    EXPECT_EQ(patch, Bytes(disk.begin() + 4, disk.begin() + 8)); // written to disk directly
    // SeekEnd must go back to the size, 9000, so the appended bytes follow the buffered tail
    // rather than the patch.
    file.SeekEnd();
    EXPECT_EQ(9000, file.GetPos());
    Append(file, more, 777);
    EXPECT_TRUE(file.Close());

    std::copy(patch.begin(), patch.end(), bytes.begin() + 4);
    bytes.insert(bytes.end(), more.begin(), more.end());
    EXPECT_EQ(bytes, ReadBytes(m_path));
}

TEST_F(VFileDiskTest, PatchAcrossDiskAndTail)
{
    Bytes bytes = Pattern(9000, 7);
    Bytes patch = {0xC1, 0xC2, 0xC3, 0xC4};
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
    Append(file, bytes, 9000);
    // 8190 to 8193 straddles the block end at 8192: two bytes go to disk, the other two into the
    // buffered tail.
    file.SetPos(8190);
    EXPECT_EQ(4, file.Write(patch.data(), 1, 4));
    Bytes disk = ReadBytes(m_path);
    ASSERT_EQ(8192u, disk.size());
    EXPECT_EQ(0xC1, disk[8190]);
    EXPECT_EQ(0xC2, disk[8191]);
    EXPECT_TRUE(file.Close());
    std::copy(patch.begin(), patch.end(), bytes.begin() + 8190);
    EXPECT_EQ(bytes, ReadBytes(m_path));
}

TEST_F(VFileDiskTest, OverwriteStopsAtTheSize)
{
    struct Case
    {
        size_t size;  // written first
        long pos;     // then overwritten from here
        size_t patch; // with this many bytes
    } cases[] = {
        {10, 8, 4},        // within the tail
        {5000, 100, 6000}, // from the disk part past the end
        {8192, 8000, 500}, // whole blocks on disk, nothing buffered
        {4100, 4090, 3000},
    };
    for (const Case& c : cases)
    {
        Bytes bytes = Pattern(c.size, 11);
        Bytes patch = Pattern(c.patch, 200);
        VFileDisk file;
        ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
        Append(file, bytes, 4096);
        file.SetPos(c.pos);
        // Write reports only the bytes inside the file: size 10 at 8 gives 2, size 5000 at 100
        // gives 4900, size 4100 at 4090 gives 10; the position still moves by the full count.
        long inside = (long)c.size - c.pos;
        EXPECT_EQ(inside, file.Write(patch.data(), 1, (int)c.patch)) << c.size;
        EXPECT_EQ(c.size, file.GetFileSize());
        EXPECT_EQ(c.pos + (long)c.patch, file.GetPos());
        EXPECT_TRUE(file.Close());
        std::copy(patch.begin(), patch.begin() + inside, bytes.begin() + c.pos);
        EXPECT_EQ(bytes, ReadBytes(m_path)) << c.size;
    }
}

TEST_F(VFileDiskTest, WritePastTheEndWritesNothingButMoves)
{
    Bytes bytes = Pattern(10, 13);
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
    Append(file, bytes, 10);
    // Past the size of 10, Write returns 0 yet the position moves from 20 to 24; a negative
    // position also writes nothing.
    file.SetPos(20);
    EXPECT_EQ(0, file.Write(bytes.data(), 1, 4));
    EXPECT_EQ(24, file.GetPos());
    EXPECT_EQ(10u, file.GetFileSize());
    file.SetPos(-8);
    EXPECT_EQ(0, file.Write(bytes.data(), 1, 4));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(bytes, ReadBytes(m_path));
}

TEST_F(VFileDiskTest, CloseOfANeverOpenedFileClearsTheCounts)
{
    VFileDisk file;
    // Size and position are set without opening; Close must still succeed and zero both, and Write
    // on the closed file returns 0.
    file.SetFileSize(50);
    file.SetPos(7);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(0u, file.GetFileSize());
    EXPECT_EQ(0, file.GetPos());
    EXPECT_FALSE(file.IsOpen());
    Bytes b = {1};
    EXPECT_EQ(0, file.Write(b.data(), 1, 1));
}

TEST_F(VFileDiskTest, PathsThatDoNotFitAreRefused)
{
    std::string longName = m_temp.Path() + "/" + std::string(400, 'n');
    VFileDisk file;
    EXPECT_FALSE(
        file.OpenWrite(longName.substr(0, 400).c_str(), false)); // 400: too long for the disk path
    // The full path is longer than the 400 characters refused above.
    EXPECT_FALSE(file.OpenWrite(longName.c_str(), false));
    EXPECT_FALSE(file.IsOpen());
    // Nothing has been written to m_path yet, so there is no file to open for reading.
    EXPECT_FALSE(file.OpenRead(m_path.c_str(), false)); // missing
}

TEST_F(VFileDiskTest, ReopeningWritesTheOldTail)
{
    Bytes bytes = Pattern(100, 19);
    {
        VFileDisk file;
        ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
        Append(file, bytes, 100);
        // Opening again while a file is open must first write the old file's 100 buffered bytes,
        // as the read below checks.
        ASSERT_TRUE(file.OpenWrite((m_temp / "second").c_str(), false));
        EXPECT_EQ(bytes, ReadBytes(m_path));
        Append(file, bytes, 30);
        // The destructor closes the open file.
    }
    EXPECT_EQ(bytes, ReadBytes(m_temp / "second"));
}

TEST_F(VFileDiskTest, ReadBackInPieces)
{
    Bytes bytes = Pattern(10000, 23);
    {
        VFileDisk file;
        ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
        Append(file, bytes, 10000);
        ASSERT_TRUE(file.Close());
    }
    // Steps below, at, just above and beyond the 4096 block, and larger than the whole file; the
    // loop stops when Read returns 0 or less.
    for (int step : {1, 1000, 4096, 4097, 20000})
    {
        VFileDisk file;
        ASSERT_TRUE(file.OpenRead(m_path.c_str(), false));
        EXPECT_EQ(10000u, file.GetFileSize());
        Bytes read;
        Bytes piece((size_t)step);
        long n;
        while ((n = file.Read(piece.data(), 1, step)) > 0)
            read.insert(read.end(), piece.begin(), piece.begin() + n);
        EXPECT_EQ(bytes, read) << step;
        unsigned char pair[2];
        // 4095 and 4096 sit on either side of the first block boundary, so this read joins two
        // blocks.
        file.SetPos(4095);
        ASSERT_EQ(2, file.Read(pair, 1, 2));
        EXPECT_EQ(bytes[4095], pair[0]);
        EXPECT_EQ(bytes[4096], pair[1]);
        EXPECT_TRUE(file.Close());
    }
}

TEST_F(VFileDiskTest, ReadInBigEndianMode)
{
    {
        VFileDisk file;
        ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
        Bytes bytes = {0x12, 0x34, 0x56};
        file.Write(bytes.data(), 1, 3);
        file.Close();
    }
    VFileDisk file;
    ASSERT_TRUE(file.OpenRead(m_path.c_str(), true));
    uint16_t values[2] = {0, 0xEEEE};
    // The file holds 3 bytes and 4 are asked: Read returns 3, reverses the whole first item into
    // 0x1234 and leaves the lone byte of the second item unswapped.
    EXPECT_EQ(3, file.Read(values, 2, 2)); // cut at the size
    EXPECT_EQ(0x1234, values[0]);
    EXPECT_EQ(0x56, ((unsigned char*)values)[2]); // the part of an item is left as read
}

TEST_F(VFileDiskTest, UpdateInPlace)
{
    Bytes bytes = Pattern(10000, 29);
    {
        VFileDisk file;
        ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
        Append(file, bytes, 10000);
        ASSERT_TRUE(file.Close());
    }
    VFileDisk file;
    ASSERT_TRUE(file.OpenUpdate(m_path.c_str(), true));
    EXPECT_EQ(10000u, file.GetFileSize());
    // Read the block first, so that a stale cached copy would show.
    Bytes piece(8);
    file.SetPos(4990);
    ASSERT_EQ(8, file.Read(piece.data(), 1, 8));
    uint32_t value = 0xD1D2D3D4;
    file.SetPos(4992);
    // In the bMac mode 0xD1D2D3D4 is stored big-endian, as D1 D2 D3 D4 from position 4992.
    EXPECT_EQ(4, file.Update(&value, 4, 1));
    file.SetPos(4990);
    // The block was read before the Update, so this re-read shows whether a copy of it held from
    // that read was kept up to date.
    ASSERT_EQ(8, file.Read(piece.data(), 1, 8));
    EXPECT_EQ(Bytes({bytes[4990], bytes[4991], 0xD1, 0xD2, 0xD3, 0xD4, bytes[4996], bytes[4997]}),
              piece);
    EXPECT_TRUE(file.Close());

    bytes[4992] = 0xD1;
    bytes[4993] = 0xD2;
    bytes[4994] = 0xD3;
    bytes[4995] = 0xD4;
    EXPECT_EQ(bytes, ReadBytes(m_path));
}

TEST_F(VFileDiskTest, ReadingAFileBeingWrittenKeepsItsTail)
{
    Bytes bytes = Pattern(100, 31);
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
    Append(file, bytes, 100);
    file.SetPos(0);
    Bytes piece(10);
    // Reading from a file open for writing returns 0 here, and the 100 buffered bytes must still
    // reach the file at Close.
    EXPECT_EQ(0, file.Read(piece.data(), 1, 10));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(bytes, ReadBytes(m_path));
}

TEST_F(VFileDiskTest, PositionsStayWithin32Bits)
{
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), false));
    // INT32_MAX - 2 plus 4 bytes would pass the 32-bit range: Write returns -1, the position
    // stays, and Close reports the failure.
    file.SetPos(INT32_MAX - 2);
    Bytes b = {1, 2, 3, 4};
    EXPECT_EQ(-1, file.Write(b.data(), 1, 4));
    EXPECT_EQ(INT32_MAX - 2, file.GetPos());
    EXPECT_FALSE(file.Close());
}

TEST_F(VFileDiskTest, PrintWritesTheText)
{
    VFileDisk file;
    ASSERT_TRUE(file.OpenWrite(m_path.c_str(), true));
    // Print returns 5 for five characters and writes no terminator; the text is not reversed
    // though bMac is set.
    EXPECT_EQ(5, file.Print("<xml>"));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Bytes({'<', 'x', 'm', 'l', '>'}), ReadBytes(m_path));
}

} // namespace
