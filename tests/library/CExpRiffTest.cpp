/*
 * Tests CExpRiff, a writer of nested chunk files, by building files with it and comparing every
 * byte read back against sizes worked out by hand. A file is opened big- or little-endian. Each
 * CreateChunk writes an id and an optional type. Add* calls append items to the chunks that are
 * open, and CloseChunk fills in the size of the innermost open chunk. The tests also pin down id
 * padding, optional even padding, the nesting limit, reopening, and calls made while no file is
 * open.
 */
#include "CExpRiff.h"
#include "LibraryTest.h"

#include <cstdint>

namespace
{

// The expected size fields are built with these helpers, in the byte order chosen at OpenRiff.
std::string Be32(uint32_t v)
{
    return Bytes({int(v >> 24), int((v >> 16) & 0xff), int((v >> 8) & 0xff), int(v & 0xff)});
}

std::string Le32(uint32_t v)
{
    return Bytes({int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff), int(v >> 24)});
}

class CExpRiffTest : public ::testing::Test
{
  protected:
    // Each test writes its file at one path in its own temporary folder, and writing there again
    // replaces the file.
    std::string Path() const { return m_folder.Dir() + "chunks"; }
    TempFolder m_folder;
};

TEST_F(CExpRiffTest, NestedChunksBigEndian)
{
    CExpRiff riff;
    ASSERT_TRUE(riff.OpenRiff(Path().c_str(), true));
    ASSERT_TRUE(riff.CreateChunk("FORM", "TEST"));
    ASSERT_TRUE(riff.CreateChunk("ABCD", nullptr));
    riff.AddShort(0x1234);
    riff.AddLong(0x01020304);
    riff.CloseChunk("ABCD", nullptr);
    // That is 26 bytes: the FORM header (8), the type "TEST" (4), the ABCD header (8) and 6 data
    // bytes.
    EXPECT_EQ(riff.GetCurrentFilePos(), 26);
    riff.CloseChunk();
    ASSERT_TRUE(riff.CloseRiff());
    // The FORM size of 18 counts its type field and everything nested in it: 4 + 8 + 6.
    EXPECT_EQ(ReadFile(Path()),
              "FORM" + Be32(18) + "TEST" + "ABCD" + Be32(6) + Bytes({0x12, 0x34, 1, 2, 3, 4}));
}

TEST_F(CExpRiffTest, NestedChunksLittleEndian)
{
    CExpRiff riff;
    ASSERT_TRUE(riff.OpenRiff(Path().c_str(), false));
    riff.CreateChunk("RIFF", "WAVE");
    // The three-letter id comes out as "fmt ", padded with a space to four bytes.
    riff.CreateChunk("fmt", nullptr);
    riff.AddShort(0x1234);
    riff.AddLong(0x01020304);
    riff.CloseChunk();
    riff.CloseChunk();
    ASSERT_TRUE(riff.CloseRiff());
    EXPECT_EQ(ReadFile(Path()),
              "RIFF" + Le32(18) + "WAVE" + "fmt " + Le32(6) + Bytes({0x34, 0x12, 4, 3, 2, 1}));
}

TEST_F(CExpRiffTest, EveryItemIsCountedInItsChunk)
{
    struct Case
    {
        const char* what;
        std::function<void(CExpRiff&)> add;
        std::string bytes;
    };
    // Padding an item writes counts toward the chunk, so each expected string holds every byte.
    // AddSamples with width 3 reverses each sample's bytes. AddValidString writes at most 511
    // characters plus a terminator and fills its field with zeros, or pads the text to even length
    // when the field is 0. AddPString writes a count byte capped at 255, fills with spaces up to
    // its field, and with -1 adds a space when the total would be odd.
    const Case cases[] = {
        {"char", [](CExpRiff& r) { r.AddChar(-2); }, Bytes({0xfe})},
        {"uchar", [](CExpRiff& r) { r.AddUChar(0x80); }, Bytes({0x80})},
        {"short", [](CExpRiff& r) { r.AddShort(-2); }, Bytes({0xff, 0xfe})},
        {"ushort", [](CExpRiff& r) { r.AddUShort(0xabcd); }, Bytes({0xab, 0xcd})},
        {"long", [](CExpRiff& r) { r.AddLong(-2); }, Bytes({0xff, 0xff, 0xff, 0xfe})},
        {"long keeps 32 bits", [](CExpRiff& r) { r.AddLong(long(0x123456789aLL)); },
         Bytes({0x34, 0x56, 0x78, 0x9a})},
        {"ulong", [](CExpRiff& r) { r.AddULong(0xdeadbeefUL); }, Bytes({0xde, 0xad, 0xbe, 0xef})},
        {"float", [](CExpRiff& r) { r.AddFloat(1.0f); }, Bytes({0x3f, 0x80, 0, 0})},
        {"double", [](CExpRiff& r) { r.AddDouble(-2.0); }, Bytes({0xc0, 0, 0, 0, 0, 0, 0, 0})},
        {"byte array", [](CExpRiff& r) { r.AddByteArray("\x01\x02\x03", 3); }, Bytes({1, 2, 3})},
        {"3-byte samples",
         [](CExpRiff& r)
         {
             const unsigned char s[6] = {1, 2, 3, 4, 5, 6};
             r.AddSamples(s, 3, 2);
         },
         Bytes({3, 2, 1, 6, 5, 4})},
        {"dummy", [](CExpRiff& r) { r.AddDummy(3); }, std::string(3, '\0')},
        {"long dummy", [](CExpRiff& r) { r.AddDummy(700); }, std::string(700, '\0')},
        {"even string", [](CExpRiff& r) { r.AddString("abcd", 4); }, "abcd"},
        {"odd string", [](CExpRiff& r) { r.AddString("abc", 3); }, std::string("abc\0", 4)},
        {"valid string in a field", [](CExpRiff& r) { r.AddValidString("hi", 4); },
         std::string("hi\0\0", 4)},
        {"valid string cut by its field", [](CExpRiff& r) { r.AddValidString("hello", 3); },
         std::string("hel\0", 4)},
        {"valid string odd with zero", [](CExpRiff& r) { r.AddValidString("abc", 0); },
         std::string("abc\0", 4)},
        {"valid string even with zero", [](CExpRiff& r) { r.AddValidString("ab", 0); },
         std::string("ab\0\0", 4)},
        {"valid string wider than 512", [](CExpRiff& r) { r.AddValidString("x", 601); },
         "x" + std::string(601, '\0')},
        {"valid string longer than 511",
         [](CExpRiff& r) { r.AddValidString(std::string(600, 'y').c_str(), 0); },
         std::string(511, 'y') + std::string(1, '\0')},
        {"pstring", [](CExpRiff& r) { r.AddPString("abc", 0); },
         "\x03"
         "abc"},
        {"pstring filled", [](CExpRiff& r) { r.AddPString("abc", 5); },
         "\x05"
         "abc  "},
        {"pstring cut", [](CExpRiff& r) { r.AddPString("abcdef", 3); },
         "\x03"
         "abc"},
        {"pstring even text", [](CExpRiff& r) { r.AddPString("ab", -1); },
         "\x03"
         "ab "},
        {"pstring odd text", [](CExpRiff& r) { r.AddPString("abc", -1); },
         "\x03"
         "abc"},
        {"pstring of 300", [](CExpRiff& r) { r.AddPString(std::string(300, 'z').c_str(), 0); },
         "\xff" + std::string(255, 'z')},
    };
    // Every case uses a fresh writer and rewrites the same file, so no case sees another's bytes.
    for (const Case& c : cases)
    {
        CExpRiff riff;
        ASSERT_TRUE(riff.OpenRiff(Path().c_str(), true));
        riff.CreateChunk("DATA", nullptr);
        c.add(riff);
        riff.CloseChunk();
        ASSERT_TRUE(riff.CloseRiff());
        // The DATA size must equal the expected byte count, so any pad byte an item adds lies
        // inside the chunk.
        EXPECT_EQ(ReadFile(Path()), "DATA" + Be32(uint32_t(c.bytes.size())) + c.bytes) << c.what;
    }
}

TEST_F(CExpRiffTest, EvenSizePadsOddChunksForTheirParent)
{
    CExpRiff riff;
    // ForceEvenSize is called before OpenRiff.
    riff.ForceEvenSize();
    ASSERT_TRUE(riff.OpenRiff(Path().c_str(), true));
    riff.CreateChunk("FORM", "AIFF");
    riff.CreateChunk("ODD", nullptr);
    riff.AddByteArray("abc", 3);
    riff.CloseChunk();
    riff.CreateChunk("EVEN", nullptr);
    riff.AddShort(1);
    riff.CloseChunk();
    riff.CloseChunk();
    ASSERT_TRUE(riff.CloseRiff());
    // ODD keeps its own size of 3, but its zero pad byte counts in FORM: 4 + (8 + 3 + 1) + (8 + 2)
    // = 26.
    EXPECT_EQ(ReadFile(Path()), "FORM" + Be32(26) + "AIFF" + "ODD " + Be32(3) + "abc" +
                                     Bytes({0}) + "EVEN" + Be32(2) + Bytes({0, 1}));
}

TEST_F(CExpRiffTest, OddChunksAreNotPaddedByDefault)
{
    CExpRiff riff;
    ASSERT_TRUE(riff.OpenRiff(Path().c_str(), true));
    riff.CreateChunk("FORM", nullptr);
    riff.CreateChunk("ODD ", nullptr);
    riff.AddChar('x');
    riff.CloseChunk();
    riff.CloseChunk();
    ASSERT_TRUE(riff.CloseRiff());
    // Without ForceEvenSize nothing follows "x". With a null type, FORM has no type field, so its
    // size is 8 + 1 = 9.
    EXPECT_EQ(ReadFile(Path()), "FORM" + Be32(9) + "ODD " + Be32(1) + "x");
}

TEST_F(CExpRiffTest, SizePatchedIntoABlockAlreadyOnDisk)
{
    CExpRiff riff;
    ASSERT_TRUE(riff.OpenRiff(Path().c_str(), true));
    riff.CreateChunk("BIG ", nullptr);
    // Its size field comes 9000 bytes before the point where CloseChunk fills it in.
    riff.AddDummy(9000);
    riff.CloseChunk();
    // With every chunk closed, this byte sits at top level and counts in no size.
    riff.AddChar(1);
    ASSERT_TRUE(riff.CloseRiff());
    EXPECT_EQ(ReadFile(Path()), "BIG " + Be32(9000) + std::string(9000, '\0') + Bytes({1}));
}

TEST_F(CExpRiffTest, FiftyFirstChunkIsRefused)
{
    CExpRiff riff;
    ASSERT_TRUE(riff.OpenRiff(Path().c_str(), true));
    for (int i = 0; i < CExpRiff::kMaxChunks; i++)
        ASSERT_TRUE(riff.CreateChunk("NEST", nullptr)) << i;
    long pos = riff.GetCurrentFilePos();
    // The refused chunk writes neither its header nor "MORE", so the position stays the same.
    EXPECT_FALSE(riff.CreateChunk("NEST", "MORE"));
    EXPECT_EQ(riff.GetCurrentFilePos(), pos);
    riff.AddChar(7);
    for (int i = 0; i < CExpRiff::kMaxChunks; i++)
        riff.CloseChunk();
    // A CloseChunk with no chunk open changes no byte, as the expected file shows.
    riff.CloseChunk();
    ASSERT_TRUE(riff.CloseRiff());

    std::string expected = Bytes({7});
    for (int i = 0; i < CExpRiff::kMaxChunks; i++)
        expected = "NEST" + Be32(uint32_t(expected.size())) + expected;
    EXPECT_EQ(ReadFile(Path()), expected);
}

TEST_F(CExpRiffTest, ReopeningStartsWithNoChunkOpen)
{
    CExpRiff riff;
    ASSERT_TRUE(riff.OpenRiff(Path().c_str(), true));
    riff.CreateChunk("LEFT", nullptr);
    riff.AddChar(1);
    // Reopening the path starts a new file. LEFT and its byte are gone, and the following
    // CloseChunk has no chunk to close.
    ASSERT_TRUE(riff.OpenRiff(Path().c_str(), true));
    riff.AddChar(2);
    riff.CloseChunk();
    ASSERT_TRUE(riff.CloseRiff());
    EXPECT_EQ(ReadFile(Path()), Bytes({2}));
}

TEST_F(CExpRiffTest, ClosedWriterWritesNothing)
{
    CExpRiff riff;
    // Calls made before any file is opened write nothing anywhere.
    riff.AddLong(1);
    riff.CloseChunk();
    // The folder does not exist, so the open fails and the writer stays closed for the calls that
    // follow.
    EXPECT_FALSE(riff.OpenRiff((m_folder.Dir() + "missing/chunks").c_str(), true));
    riff.CreateChunk("FORM", "AIFF");
    riff.AddShort(1);
    riff.CloseChunk();
    EXPECT_TRUE(Listing(m_folder.Path()).empty());
}

} // namespace
