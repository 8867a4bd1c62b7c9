// Loops converted under Windows through the real decoder DLL beside the test program, as the
// installer converts them: the audio bit for bit as on Linux, data.xml with CR LF line breaks.
#include "WinTestSupport.h"

#include "SageMaker.h"
#include "library/ConvertTest.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace convert;

namespace
{

// Letters outside every single-byte code page.
const char kWideLoop[] = "Caf\xC3\xA9 \xC3\x9F \xE6\x97\xA5\xE6\x9C\xAC";

std::string CrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// Every path below folder, relative to it, sorted; folders end with "\".
std::vector<std::string> Tree(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path base = QorWiden(folder.c_str());
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(base))
    {
        std::string rel = QorNarrow(fs::relative(entry.path(), base).wstring().c_str());
        paths.push_back(entry.is_directory() ? rel + "\\" : rel);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

class Win32ConvertTest : public ::testing::Test
{
  protected:
    // m_tmp is declared before m_programFiles, so the temporary folder exists before its path is
    // stored as ProgramFilesDir. Members are destroyed in reverse order, so the old registry value
    // is put back before the folder is removed.
    Win32ConvertTest() : m_programFiles(m_tmp.Path())
    {
        // The converter's target tree is made in advance below the temporary folder, which stands
        // in the registry as ProgramFilesDir for the whole test. The loops folder receives the
        // input files.
        EXPECT_TRUE(MakeFolders(m_tmp / "Spectrasonics\\SAGE"));
        EXPECT_TRUE(MakeFolders(m_tmp / "loops"));
    }

    std::string Suite() const
    {
        // The trailing backslash lets callers append "data.xml" or a loop folder name directly.
        return m_tmp / "Spectrasonics\\SAGE\\SAGE Libraries\\User Libraries\\Kit\\Suite1\\";
    }

    std::string Write(const std::string& name, const TestLoop& loop)
    {
        // Operator / binds tighter than +, so this is (m_tmp / "loops\\") + name, for example
        // <tmp>\loops\Mono16.rx2.
        const std::string path = m_tmp / "loops\\" + name;
        const loopbytes::Bytes bytes = LoopFile(loop);
        // Writing through the wide-name helper lets a UTF-8 name such as kWideLoop reach the disk
        // as UTF-16.
        EXPECT_TRUE(WriteWide(path, std::string(bytes.begin(), bytes.end())));
        return path;
    }

    void ExpectAudio(const std::string& folder, const TestLoop& loop)
    {
        const Aiff aiff = ParseAiff(ReadWide(folder + "Audio"));
        // ASSERT_TRUE in a void helper returns from this helper only. The caller goes on with its
        // other loops.
        ASSERT_TRUE(aiff.ok) << folder;
        EXPECT_EQ(loop.channels, aiff.channels);
        EXPECT_EQ(loop.depth, aiff.bits);
        EXPECT_EQ(RateBytes(loop.rate), aiff.rate);
        EXPECT_TRUE(aiff.samples == SlicedSamples(loop)) << folder;
    }

    WinTempFolder m_tmp;
    ProgramFilesValue m_programFiles;
};

// The cases cover mono and stereo at 16 and 24 bits, rates from 22050 to 96000, a name with "&"
// and one name with non-Latin letters.
TEST_F(Win32ConvertTest, LoopsOfEveryLayoutConvertBitForBitWithCrLfDescription)
{
    const struct
    {
        const char* name;
        int channels, depth;
        uint32_t rate;
    } cases[] = {{"Mono16", 1, 16, 44100},   {"Stereo16", 2, 16, 48000}, {"Mono24", 1, 24, 96000},
                 {"Stereo24", 2, 24, 22050}, {"Kit & Co", 2, 16, 44100}, {kWideLoop, 1, 16, 32000}};
    SageMaker maker;
    ASSERT_TRUE(maker.InitImport());
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    std::vector<std::pair<std::string, TestLoop>> written;
    // Each loop gets its own seed (1, 2, 3 and so on), so no two loops carry the same audio.
    uint32_t seed = 1;
    for (const auto& c : cases)
    {
        TestLoop loop = EvenLoop(c.channels, c.depth, c.rate, {1000, 2500, 700}, seed++, 5);
        const std::string file = Write(std::string(c.name) + ".rx2", loop);
        ASSERT_TRUE(maker.AddRexFile(file.c_str())) << c.name;
        written.emplace_back(c.name, loop);
    }
    ASSERT_TRUE(maker.CloseSuite());

    // SuiteXml builds the expected description with LF breaks. CrLf turns it into the CR LF form
    // expected on disk.
    EXPECT_EQ(ReadWide(Suite() + "data.xml"), CrLf(SuiteXml("Suite1", written)));
    // The expected tree is data.xml plus, for each loop, its folder and an Audio file in it. Six
    // cases give 1 + 12 = 13 entries.
    std::vector<std::string> expected = {"data.xml"};
    for (const auto& loop : written)
    {
        ExpectAudio(Suite() + loop.first + "\\", loop.second);
        expected.push_back(loop.first + "\\");
        expected.push_back(loop.first + "\\Audio");
    }
    // Sorted the same way as Tree's output, so the comparison does not depend on the order of the
    // loop.
    std::sort(expected.begin(), expected.end());
    // Nothing else: no temporary file is left behind.
    EXPECT_EQ(Tree(Suite()), expected);
}

TEST_F(Win32ConvertTest, SameNameLoopsAndMissingOrDamagedFiles)
{
    const TestLoop loop = EvenLoop(2, 16, 44100, {800, 900}, 7, 0);
    const std::string first = Write("Beat.rx2", loop);
    ASSERT_TRUE(MakeFolders(m_tmp / "loops\\other"));
    // The same file name in a second folder makes the suite need a second loop name.
    const std::string second = Write("other\\Beat.rx2", loop);
    std::string damaged = Write("Damaged.rx2", loop);
    std::string bytes = ReadWide(damaged);
    // XOR with 0x55 changes the middle byte but keeps the file length. AddRexFile must then refuse
    // the file.
    bytes[bytes.size() / 2] ^= 0x55;
    ASSERT_TRUE(WriteWide(damaged, bytes));

    SageMaker maker;
    ASSERT_TRUE(maker.InitImport());
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    EXPECT_TRUE(maker.AddRexFile(first.c_str()));
    EXPECT_TRUE(maker.AddRexFile(second.c_str()));
    EXPECT_FALSE(maker.AddRexFile((m_tmp / "loops\\Missing.rx2").c_str()));
    EXPECT_FALSE(maker.AddRexFile(damaged.c_str()));
    ASSERT_TRUE(maker.CloseSuite());

    // Only the two accepted loops appear: the second Beat is described as "Beat(1)", and the
    // refused files leave no trace.
    EXPECT_EQ(ReadWide(Suite() + "data.xml"),
              CrLf(SuiteXml("Suite1", {{"Beat", loop}, {"Beat(1)", loop}})));
    ExpectAudio(Suite() + "Beat\\", loop);
    ExpectAudio(Suite() + "Beat(1)\\", loop);
    // "Beat(1)\\" sorts before "Beat\\" because '(' (0x28) is below '\\' (0x5C).
    EXPECT_EQ(Tree(Suite()), (std::vector<std::string>{"Beat(1)\\", "Beat(1)\\Audio", "Beat\\",
                                                       "Beat\\Audio", "data.xml"}));
}

} // namespace
