/*
 * Tests a file reader with a block cache: opening and reopening, reads at any position and across
 * cache blocks, failing and short reads at the end, byte order swapping, limits on the buffer
 * size, strings ended by a NUL or a count, address offsets, an allocation table that maps a disc
 * image's file onto its blocks, and walking nested chunks in either byte order. Each test writes
 * its files into a fresh temporary folder, mostly from PatternBytes, whose value depends on the
 * position so that a block read from the wrong place gives a mismatch. Slice cuts the expected
 * bytes; Put32 and PutText build chunk files.
 */
#include "CRawFile.h"

#include "ImportTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The caller keeps from + count within bytes.
std::vector<unsigned char> Slice(const std::vector<unsigned char>& bytes, size_t from, size_t count)
{
    return std::vector<unsigned char>(bytes.begin() + from, bytes.begin() + from + count);
}

void Put32(std::vector<unsigned char>& out, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<unsigned char>(value >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

void PutText(std::vector<unsigned char>& out, const char* text)
{
    // Only the characters go in, with no NUL, as a four-character chunk id has none.
    out.insert(out.end(), text, text + strlen(text));
}
} // namespace

TEST(CRawFile, WholeFileInOneRequestAtEveryBlockSize)
{
    ImportTestFolder folder;
    const std::vector<unsigned char> bytes = PatternBytes(100000);
    const std::string path = folder.Write("whole.bin", bytes);
    // 0 keeps the default buffer size; the others lie within the accepted 4096..65536, 5000 being
    // no power of two. 100000 bytes spans several blocks at each size.
    for (long blockSize : {0L, 4096L, 5000L, 65536L})
    {
        CRawFile file;
        if (blockSize)
            file.SetBufferSize(blockSize);
        ASSERT_TRUE(file.OpenFile(path.c_str()));
        EXPECT_EQ(100000u, file.GetSize());
        std::vector<unsigned char> got(100000);
        ASSERT_TRUE(file.GetNumber(got.data(), 1, 100000)) << blockSize;
        EXPECT_EQ(bytes, got) << blockSize;
        // After the whole file the read position equals its size, and one more byte cannot be
        // read.
        EXPECT_EQ(100000, file.GetReadPos());
        unsigned char more;
        EXPECT_FALSE(file.GetNumber(&more, 1, 1));
    }
}

TEST(CRawFile, ReadsAnywhereInAnyOrder)
{
    ImportTestFolder folder;
    const std::vector<unsigned char> bytes = PatternBytes(100000);
    const std::string path = folder.Write("seek.bin", bytes);
    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    // Block boundaries of the default 32768-byte cache, backward jumps, the last byte.
    const struct
    {
        long pos;
        int count;
    } reads[] = {{0, 1},         {32767, 2},     {32768, 32768}, {10, 20},    {99999, 1},
                 {65530, 34464}, {50000, 50000}, {32766, 3},     {0, 100000}, {98303, 1000},
                 {0, 65536},     {65536, 100},   {0, 32768},     {32768, 67232}, {98304, 1696}};
    // The reads jump backward and forward over the cache's block edges. Two of them end exactly at
    // byte 100000 (32768 + 67232 and 98304 + 1696) and must succeed.
    for (const auto& r : reads)
    {
        file.Rewind(r.pos);
        std::vector<unsigned char> got(static_cast<size_t>(r.count));
        ASSERT_TRUE(file.GetNumber(got.data(), 1, r.count)) << r.pos;
        EXPECT_EQ(Slice(bytes, static_cast<size_t>(r.pos), static_cast<size_t>(r.count)), got)
            << r.pos;
    }
    // Forward moves relative to the current position: 100 + 900 is byte 1000.
    file.Rewind(100);
    file.Forward(900);
    unsigned char one;
    ASSERT_TRUE(file.GetNumber(&one, 1, 1));
    EXPECT_EQ(bytes[1000], one);
}

TEST(CRawFile, ReadsPastTheEndFail)
{
    ImportTestFolder folder;
    const std::vector<unsigned char> bytes = PatternBytes(100);
    const std::string path = folder.Write("short.bin", bytes);
    const struct
    {
        long pos;
        int count;
        bool ok;
    } cases[] = {{0, 200, false}, {0, 100, true},  {99, 1, true},  {100, 1, false},
                 {99, 2, false},  {500, 1, false}, {50, 51, false}};
    // A read fails whenever position + count exceeds 100, e.g. 99 + 2 or 50 + 51, while 99 + 1
    // succeeds. Each case opens its own file, since a failure at the end is shown below to stick.
    for (const auto& c : cases)
    {
        CRawFile file;
        ASSERT_TRUE(file.OpenFile(path.c_str()));
        file.Rewind(c.pos);
        std::vector<unsigned char> got(static_cast<size_t>(c.count), 0xEE);
        EXPECT_EQ(c.ok, file.GetNumber(got.data(), 1, c.count)) << c.pos << "+" << c.count;
    }

    // A short read keeps the bytes it could copy.
    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    file.Rewind(50);
    std::vector<unsigned char> got(60, 0xEE);
    // Bytes 50..99 are copied before the read fails; only those 50 are compared.
    EXPECT_FALSE(file.GetNumber(got.data(), 1, 60));
    EXPECT_EQ(Slice(bytes, 50, 50), Slice(got, 0, 50));

    // So does one of whole blocks, which bypasses the cache.
    const std::vector<unsigned char> large = PatternBytes(100000);
    CRawFile big;
    ASSERT_TRUE(big.OpenFile(folder.Write("long.bin", large).c_str()));
    // From 32768, 98304 bytes are three 32768-byte blocks, but only 67232 remain: the read fails
    // after copying those.
    big.Rewind(32768);
    std::vector<unsigned char> tail(98304, 0xEE);
    EXPECT_FALSE(big.GetNumber(tail.data(), 1, 98304));
    EXPECT_EQ(Slice(large, 32768, 67232), Slice(tail, 0, 67232));

    // Once the end is reached, every further read fails.
    CRawFile whole;
    ASSERT_TRUE(whole.OpenFile(path.c_str()));
    std::vector<unsigned char> all(100);
    // Reading exactly to the end succeeds; each later read fails, which the repeated check shows.
    ASSERT_TRUE(whole.GetNumber(all.data(), 1, 100));
    unsigned char one;
    EXPECT_FALSE(whole.GetNumber(&one, 1, 1));
    EXPECT_FALSE(whole.GetNumber(&one, 1, 1));
}

TEST(CRawFile, AddressesBeyond32BitsDoNotWrapToTheStart)
{
    // A 4 GiB address only fits in a long of 8 bytes.
    if (sizeof(long) < 8)
        GTEST_SKIP() << "a long holds no address of 4 GiB here";
    ImportTestFolder folder;
    const std::string path = folder.Write("short.bin", PatternBytes(100));
    const long long k4GiB = 0x100000000LL;
    // Cut to 32 bits, k4GiB, k4GiB + 10, 3 * k4GiB + 99 and -k4GiB + 10 would name bytes 0, 10, 99
    // and 10 of this 100-byte file; -1 is the plain negative case. All three ways of reading must
    // fail.
    for (long long adr : {k4GiB, k4GiB + 10, 3 * k4GiB + 99, -1LL, -k4GiB + 10})
    {
        CRawFile file;
        ASSERT_TRUE(file.OpenFile(path.c_str()));
        unsigned char one;
        EXPECT_FALSE(file.GetNumberAt(static_cast<long>(adr), &one, 1, 1)) << adr;
        EXPECT_FALSE(file.RawNumberAt(static_cast<long>(adr), &one, 1, 1)) << adr;
        file.Rewind(static_cast<long>(adr));
        EXPECT_FALSE(file.GetNumber(&one, 1, 1)) << adr;
    }
}

TEST(CRawFile, ZeroByteFileOpensEmpty)
{
    ImportTestFolder folder;
    // A file of no bytes still opens, with size 0.
    const std::string path = folder.Write("empty.bin", {});
    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    EXPECT_EQ(0u, file.GetSize());
    unsigned char one;
    EXPECT_FALSE(file.GetNumber(&one, 1, 1));
}

TEST(CRawFile, WhatCannotBeOpenedAsAFile)
{
    ImportTestFolder folder;
    folder.MakeFolder("sub");
    // A path one character too long for the 400-character buffer, whose first 399 characters
    // name an existing file: cutting it would open that file.
    const std::string deep(200, 'd');
    folder.MakeFolder(deep);
    // The name's length makes the whole path exactly 399 characters, one left for the separator,
    // as the assertion checks.
    const std::string name = deep + "/" + std::string(399 - (folder / deep).size() - 1, 'n');
    const std::string existing = folder.Write(name, PatternBytes(10));
    ASSERT_EQ(399u, existing.size());
    const std::string tooLong = existing + "x";
    const struct
    {
        const char* what;
        std::string path;
    } cases[] = {{"missing", folder / "missing.rx2"},
                 {"folder", folder / "sub"},
                 {"path longer than the buffer", tooLong},
                 {"empty path", ""}};
    // Each failing open leaves size 0 and makes reads fail.
    for (const auto& c : cases)
    {
        CRawFile file;
        EXPECT_FALSE(file.OpenFile(c.path.c_str())) << c.what;
        EXPECT_EQ(0u, file.GetSize()) << c.what;
        unsigned char one;
        EXPECT_FALSE(file.GetNumber(&one, 1, 1)) << c.what;
    }
    CRawFile file;
    // The 399-character path itself opens, so the failure above comes from the one extra
    // character.
    EXPECT_TRUE(file.OpenFile(existing.c_str()));
}

TEST(CRawFile, OpeningAnotherFileReplacesTheFirst)
{
    ImportTestFolder folder;
    const std::string a = folder.Write("a.bin", {1, 2, 3, 4, 5, 6});
    const std::string b = folder.Write("b.bin", {9, 8});
    CRawFile file;
    ASSERT_TRUE(file.OpenFile(a.c_str()));
    unsigned char got[4];
    ASSERT_TRUE(file.GetNumber(got, 1, 4));
    // Opening another file starts it at position 0 with its own size; a failing open afterwards
    // leaves no file to read.
    ASSERT_TRUE(file.OpenFile(b.c_str()));
    EXPECT_EQ(2u, file.GetSize());
    EXPECT_EQ(0, file.GetReadPos());
    ASSERT_TRUE(file.GetNumber(got, 1, 2));
    EXPECT_EQ(9, got[0]);
    EXPECT_EQ(8, got[1]);
    EXPECT_FALSE(file.GetNumber(got, 1, 1));
    EXPECT_FALSE(file.OpenFile((folder / "gone").c_str()));
    EXPECT_EQ(0u, file.GetSize());
    EXPECT_FALSE(file.GetNumber(got, 1, 1));
}

TEST(CRawFile, NumbersInTheDeclaredByteOrder)
{
    ImportTestFolder folder;
    const std::string path = folder.Write("order.bin", {0x12, 0x34, 0x56, 0x78});
    const struct
    {
        bool bMac;
        int size;
        int count;
        std::vector<unsigned char> want;
    } cases[] = {
        // Values as stored in the host's order on this little-endian machine.
        {true, 2, 1, {0x34, 0x12}},
        {false, 2, 1, {0x12, 0x34}},
        {true, 2, 2, {0x34, 0x12, 0x78, 0x56}},
        {true, 4, 1, {0x78, 0x56, 0x34, 0x12}},
        {false, 4, 1, {0x12, 0x34, 0x56, 0x78}},
        {true, 1, 4, {0x12, 0x34, 0x56, 0x78}},
        {false, 1, 4, {0x12, 0x34, 0x56, 0x78}},
    };
    // With bMac set, 2- and 4-byte values are swapped into host order on this machine: bytes 12 34
    // read as size 2 are stored as 34 12, the value 0x1234. Size 1 is never swapped, and bMac
    // false keeps the file's order.
    for (const auto& c : cases)
    {
        CRawFile file;
        ASSERT_TRUE(file.OpenFile(path.c_str()));
        file.SetByteOrder(c.bMac);
        std::vector<unsigned char> got(c.want.size());
        ASSERT_TRUE(file.GetNumber(got.data(), c.size, c.count));
        EXPECT_EQ(c.want, got) << c.bMac << " size " << c.size;
    }
    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    file.SetByteOrder(true);
    uint16_t value;
    // The first read takes 12 34 in big-endian order; the next takes 56 78 in little-endian order,
    // giving 0x7856.
    ASSERT_TRUE(file.GetNumber(&value, 2, 1));
    EXPECT_EQ(0x1234, value);
    file.SetByteOrder(false);
    ASSERT_TRUE(file.GetNumber(&value, 2, 1));
    EXPECT_EQ(0x7856, value);
}

TEST(CRawFile, BufferSizesOutsideTheRangeAreIgnored)
{
    const struct
    {
        long size;
        long want;
    } cases[] = {{1000, 32768},  {4095, 32768},   {4096, 4096},   {65536, 65536},
                 {65537, 32768}, {100000, 32768}, {-4096, 32768}, {32768, 32768}};
    // Sizes from 4096 to 65536 inclusive are taken; any other size, negative included, leaves the
    // default 32768.
    for (const auto& c : cases)
    {
        CRawFile file;
        file.SetBufferSize(c.size);
        EXPECT_EQ(c.want, file.GetBufferSize()) << c.size;
    }

    ImportTestFolder folder;
    const std::vector<unsigned char> bytes = PatternBytes(70000);
    const std::string path = folder.Write("sizes.bin", bytes);
    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    // With a file open the size stays 32768, and a read across three blocks still returns the file
    // intact.
    file.SetBufferSize(4096); // ignored while a file is open
    EXPECT_EQ(32768, file.GetBufferSize());
    std::vector<unsigned char> got(70000);
    ASSERT_TRUE(file.GetNumber(got.data(), 1, 70000));
    EXPECT_EQ(bytes, got);
}

TEST(CRawFile, AutoDiscardReportsThePreviousFlag)
{
    CRawFile file;
    // AutoDiscard sets the flag and returns what it was before, false the first time and true
    // after.
    EXPECT_FALSE(file.AutoDiscard());
    EXPECT_TRUE(file.AutoDiscard());
    EXPECT_TRUE(file.AutoDiscard());
}

TEST(CRawFile, StringsEndingAtANulOrAfterACount)
{
    ImportTestFolder folder;
    const std::string path = folder.Write("text.bin", {'a', 'b', 'c', 0, 'd', 'e', 'f', 'g'});
    const struct
    {
        const char* what;
        size_t bufSize;
        int nChar;
        const char* want;
        long posAfter;
        bool ok;
    } cases[] = {
        {"up to the NUL", 16, 0, "abc", 4, true},
        {"negative count reads to the NUL", 16, -1, "abc", 4, true},
        {"fixed count", 16, 3, "abc", 3, true},
        {"fixed count across the NUL", 16, 6, "abc", 6, true},
        {"NUL text cut to the buffer", 3, 0, "ab", 4, true},
        {"fixed count cut to the buffer", 3, 6, "ab", 6, true},
        {"fixed count past the end", 16, 9, "abc", 9, false},
    };
    // nChar 0 or negative reads up to the NUL and consumes it (position 4); a positive count
    // consumes exactly that many bytes (3 or 6) and the text still stops at the NUL. bufSize 3
    // keeps 2 characters and the NUL. A count of 9 in an 8-byte file fails, yet "abc" is kept and
    // the position is 9.
    for (const auto& c : cases)
    {
        CRawFile file;
        ASSERT_TRUE(file.OpenFile(path.c_str()));
        char text[17];
        memset(text, 'X', sizeof(text));
        EXPECT_EQ(c.ok, file.GetString(text, c.bufSize, c.nChar)) << c.what;
        EXPECT_STREQ(c.want, text) << c.what;
        EXPECT_EQ(c.posAfter, file.GetReadPos()) << c.what;
        // The byte at text[bufSize] stays 'X', so nothing is written past the buffer size.
        EXPECT_EQ('X', text[c.bufSize]) << c.what;
    }
    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    file.Rewind(4);
    char text[16];
    // From byte 4, "defg" runs to the end with no NUL: the read fails but text still holds "defg",
    // ended.
    EXPECT_FALSE(file.GetString(text, sizeof(text), 0)); // no NUL before the end
    EXPECT_STREQ("defg", text);
}

TEST(CRawFile, AddressOffsetsApplyToRewindAndNumberAt)
{
    ImportTestFolder folder;
    const std::vector<unsigned char> bytes = PatternBytes(310000);
    const std::string path = folder.Write("image.bin", bytes);
    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    unsigned char one;
    // The offset is added to Rewind's address (5 to 15) and to GetNumberAt's (100 to 110).
    file.SetAdrOffset(10);
    file.Rewind(5);
    EXPECT_EQ(15, file.GetReadPos());
    ASSERT_TRUE(file.GetNumber(&one, 1, 1));
    EXPECT_EQ(bytes[15], one);
    ASSERT_TRUE(file.GetNumberAt(100, &one, 1, 1));
    EXPECT_EQ(bytes[110], one);
    // With SetNero, address 100 reads byte 307310, 307200 past the offset address 110, and the
    // read position moves past that byte.
    file.SetNero();
    ASSERT_TRUE(file.GetNumberAt(100, &one, 1, 1));
    EXPECT_EQ(bytes[307310], one);
    EXPECT_EQ(307311, file.GetReadPos());
    // RawNumberAt ignores both.
    ASSERT_TRUE(file.RawNumberAt(100, &one, 1, 1));
    EXPECT_EQ(bytes[100], one);
}

namespace
{
// A disc image: a 16-bit allocation table at 0, data blocks of 512 bytes from 1024 on.
struct Image
{
    static constexpr long kBlock = 512;
    static constexpr long kData = 1024;
    static constexpr int kBlocks = 6;
    std::vector<unsigned char> bytes;

    // next[b]: the block after data block b in its chain (-1: end of chain, -2: reserved entry).
    explicit Image(const std::vector<int>& next)
    {
        // The table has two leading entries left 0; data block b's entry is at index b + 2, and a
        // link to block n is stored as n + 2. 0xFFFF ends a chain and 0xFFF0 is the reserved
        // entry. Each entry is written low byte first, and the 16 bytes are padded with zeros up
        // to kData.
        std::vector<uint16_t> table(kBlocks + 2, 0);
        for (size_t b = 0; b < next.size(); b++)
            table[b + 2] = next[b] == -1 ? 0xFFFF : next[b] == -2 ? 0xFFF0 : next[b] + 2;
        for (uint16_t entry : table)
        {
            bytes.push_back(static_cast<unsigned char>(entry));
            bytes.push_back(static_cast<unsigned char>(entry >> 8));
        }
        bytes.resize(kData, 0);
        for (int b = 0; b < kBlocks; b++)
            for (long i = 0; i < kBlock; i++)
                bytes.push_back(static_cast<unsigned char>(b * 40 + i % 37));
    }

    std::vector<unsigned char> Block(int b, long from = 0, long count = kBlock) const
    {
        // Data block b starts at 1024 + 512 * b.
        const size_t at = static_cast<size_t>(kData + b * kBlock + from);
        return std::vector<unsigned char>(bytes.begin() + at, bytes.begin() + at + count);
    }
};

std::vector<unsigned char> Join(std::initializer_list<std::vector<unsigned char>> parts)
{
    std::vector<unsigned char> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}
} // namespace

TEST(CRawFile, AllocationTableMapsAFileOntoItsBlocks)
{
    // A file starting in block 2, chained 2 → 0 → 3; block 4 runs on into 5 by reserved entries.
    const Image image({3, -1, 0, -1, -2, -1});
    ImportTestFolder folder;
    const std::string path = folder.Write("disc.img", image.bytes);
    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    // The table is at address 0 with 8 entries for blocks of 512 bytes.
    ASSERT_TRUE(file.LoadFat(0, Image::kBlocks + 2, Image::kBlock));
    const long start = Image::kData + 2 * Image::kBlock;
    // The file's data starts at block 2; positions from start on follow the chain 2, 0, 3.
    file.SetFileDataAddress(start, Image::kData);

    const struct
    {
        const char* what;
        long pos;
        long count;
        std::vector<unsigned char> want;
    } cases[] = {
        {"the whole chain", 0, 3 * Image::kBlock,
         Join({image.Block(2), image.Block(0), image.Block(3)})},
        {"inside one block", 700, 100, image.Block(0, 188, 100)},
        {"across a link", 500, 30, Join({image.Block(2, 500, 12), image.Block(0, 0, 18)})},
        {"the last block", 2 * Image::kBlock, 10, image.Block(3, 0, 10)},
    };
    // Position 700 is offset 188 of the second block, block 0; 500 + 30 takes 12 bytes from block
    // 2 and 18 from block 0; 1024 is the start of block 3.
    for (const auto& c : cases)
    {
        file.Rewind(start + c.pos);
        std::vector<unsigned char> got(static_cast<size_t>(c.count));
        ASSERT_TRUE(file.GetNumber(got.data(), 1, static_cast<int>(c.count))) << c.what;
        EXPECT_EQ(c.want, got) << c.what;
        // The read position counts the file's own bytes from start, not physical addresses in the
        // image.
        EXPECT_EQ(start + c.pos + c.count, file.GetReadPos()) << c.what;
    }

    // Reserved entries continue with the next block.
    const long run = Image::kData + 4 * Image::kBlock;
    // From block 4, position 500 + 24 reads the last 12 bytes of block 4 and then 12 of block 5.
    file.SetFileDataAddress(run, Image::kData);
    file.Rewind(run + 500);
    std::vector<unsigned char> got(24);
    ASSERT_TRUE(file.GetNumber(got.data(), 1, 24));
    EXPECT_EQ(Join({image.Block(4, 500, 12), image.Block(5, 0, 12)}), got);

    // A chain that leaves the table fails instead of reading beyond it.
    file.SetFileDataAddress(Image::kData + 5 * Image::kBlock, Image::kData);
    // Block 5 ends its chain, so three blocks into it lies beyond the chain and the read fails.
    file.Rewind(Image::kData + 5 * Image::kBlock + 3 * Image::kBlock);
    EXPECT_FALSE(file.GetNumber(got.data(), 1, 1));
}

TEST(CRawFile, AllocationTablesThatCannotBeLoaded)
{
    const Image image({-1, -1, -1, -1, -1, -1});
    ImportTestFolder folder;
    const std::string path = folder.Write("disc.img", image.bytes);
    const struct
    {
        const char* what;
        long adr, size, block;
    } cases[] = {{"no entries", 0, 0, 512},
                 {"block size 0", 0, 8, 0},
                 {"larger than the file", 0, 100000, 512},
                 {"past the end", static_cast<long>(image.bytes.size()) - 4, 8, 512}};
    // The cases: no entries, block size 0, a table of 100000 entries longer than the file, and one
    // starting 4 bytes before the end.
    for (const auto& c : cases)
    {
        CRawFile file;
        ASSERT_TRUE(file.OpenFile(path.c_str()));
        EXPECT_FALSE(file.LoadFat(c.adr, c.size, c.block)) << c.what;
        unsigned char one;
        file.Rewind(3);
        // A failed LoadFat leaves plain reads: byte 3 reads as stored in the file.
        ASSERT_TRUE(file.GetNumber(&one, 1, 1)) << c.what; // still a plain file
        EXPECT_EQ(image.bytes[3], one);
    }
}

TEST(CRawFile, WalksTheChunksOfARiffFile)
{
    std::vector<unsigned char> wav;
    PutText(wav, "RIFF");
    // The RIFF size counts everything after its own 8 bytes: WAVE, fmt with 16 bytes, data with 5
    // plus a pad byte, and LIST holding INFO and INAM.
    Put32(wav, 4 + 8 + 16 + 8 + 6 + 8 + 4 + 8 + 4, false);
    PutText(wav, "WAVE");
    PutText(wav, "fmt ");
    Put32(wav, 16, false);
    for (int i = 0; i < 16; i++)
        wav.push_back(static_cast<unsigned char>(i + 1));
    PutText(wav, "data");
    Put32(wav, 5, false);
    PutText(wav, "12345");
    // The data chunk's size 5 is odd; ForceEvenSize makes the walk skip this pad byte to reach
    // LIST.
    wav.push_back(0); // pad byte
    PutText(wav, "LIST");
    Put32(wav, 4 + 8 + 4, false);
    PutText(wav, "INFO");
    PutText(wav, "INAM");
    Put32(wav, 4, false);
    PutText(wav, "name");
    ImportTestFolder folder;
    const std::string path = folder.Write("walk.wav", wav);

    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    file.SetByteOrder(false);
    file.ForceEvenSize();
    file.RewindRiff();
    // OpenChunk(0) opens the top chunk and leaves the read position after its id, size and form
    // type, at 12. ChunkCmp with nullptr checks only the id.
    ASSERT_TRUE(file.OpenChunk(0));
    EXPECT_TRUE(file.ChunkCmp("RIFF", "WAVE"));
    EXPECT_TRUE(file.ChunkCmp("RIFF", nullptr));
    EXPECT_FALSE(file.ChunkCmp("RIFF", "AIFF"));
    EXPECT_EQ(12, file.GetReadPos());

    // Each OpenChunk(1) opens the next chunk on level 1: fmt, then data, then LIST.
    ASSERT_TRUE(file.OpenChunk(1));
    EXPECT_TRUE(file.ChunkCmp("fmt ", nullptr));
    EXPECT_EQ(16u, file.ChunkSize());
    unsigned char first;
    ASSERT_TRUE(file.GetNumber(&first, 1, 1));
    EXPECT_EQ(1, first);

    ASSERT_TRUE(file.OpenChunk(1));
    EXPECT_TRUE(file.ChunkCmp("data", nullptr));
    EXPECT_EQ(5u, file.ChunkSize());
    char text[8];
    ASSERT_TRUE(file.GetString(text, sizeof(text), 2));
    // RewindChunk goes back to the start of the data chunk's contents after 2 bytes were read, so
    // 5 more give "12345".
    file.RewindChunk();
    ASSERT_TRUE(file.GetString(text, sizeof(text), 5));
    EXPECT_STREQ("12345", text);

    ASSERT_TRUE(file.OpenChunk(1));
    EXPECT_TRUE(file.ChunkCmp("LIST", "INFO"));
    // Level 2 opens inside LIST. After INAM no level has another chunk, and level 4 fails because
    // level 3 was never opened.
    ASSERT_TRUE(file.OpenChunk(2));
    EXPECT_TRUE(file.ChunkCmp("INAM", nullptr));
    ASSERT_TRUE(file.GetString(text, sizeof(text), 4));
    EXPECT_STREQ("name", text);
    EXPECT_FALSE(file.OpenChunk(2));
    EXPECT_FALSE(file.OpenChunk(1));
    EXPECT_FALSE(file.OpenChunk(0));
    EXPECT_FALSE(file.OpenChunk(4)); // its parent level was never opened
    // No chunk claims more than the file holds.
    EXPECT_FALSE(file.ChunkError());

    // A second walk starts again at the top.
    file.RewindRiff();
    EXPECT_FALSE(file.ChunkCmp("RIFF", nullptr));
    EXPECT_FALSE(file.OpenChunk(1));
    ASSERT_TRUE(file.OpenChunk(0));
    EXPECT_TRUE(file.ChunkCmp("RIFF", "WAVE"));
}

TEST(CRawFile, WalksBigEndianChunksAndFlagsOverruns)
{
    std::vector<unsigned char> aiff;
    PutText(aiff, "FORM");
    // The form claims 122 bytes, but SSND holds only 1 of its declared 100.
    Put32(aiff, 4 + 8 + 2 + 8 + 100, true);
    PutText(aiff, "AIFF");
    PutText(aiff, "COMM");
    Put32(aiff, 2, true);
    aiff.push_back(0x01);
    aiff.push_back(0x02);
    PutText(aiff, "SSND");
    Put32(aiff, 100, true); // runs past the file's end
    aiff.push_back(7);
    ImportTestFolder folder;
    const std::string path = folder.Write("walk.aif", aiff);

    CRawFile file;
    ASSERT_TRUE(file.OpenFile(path.c_str()));
    file.SetByteOrder(true);
    file.RewindRiff();
    ASSERT_TRUE(file.OpenChunk(0));
    EXPECT_TRUE(file.ChunkCmp("FORM", "AIFF"));
    // The error is flagged on opening the form, yet its chunks can still be opened.
    EXPECT_TRUE(file.ChunkError()); // the form claims more than the file holds
    ASSERT_TRUE(file.OpenChunk(1));
    EXPECT_TRUE(file.ChunkCmp("COMM", nullptr));
    uint16_t channels;
    ASSERT_TRUE(file.GetNumber(&channels, 2, 1));
    // Read big-endian, bytes 01 02 give 0x0102.
    EXPECT_EQ(0x0102, channels);
    ASSERT_TRUE(file.OpenChunk(1));
    EXPECT_TRUE(file.ChunkCmp("SSND", nullptr));
    EXPECT_EQ(100u, file.ChunkSize());
    // SSND reports its declared size 100, and no chunk follows it.
    EXPECT_FALSE(file.OpenChunk(1));
}
