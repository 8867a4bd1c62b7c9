#pragma once
// The fixture of the loop converter's tests: a library of the test's own, loop files made from
// descriptions, and the audio they must give.
#include "CImportRex.h"
#include "LibraryTest.h"
#include "QorPath.h"
#include "SageMaker.h"
#include "TestInstrument.h"
#include "library/ConvertTest.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace sagemakerconvert
{
using namespace convert;

struct Maker : SageMaker
{
    Maker() { EXPECT_TRUE(InitImport()); }
    // The stand-in decoder library instead of the one beside the program.
    void UseLibrary(const char* path) { static_cast<CImportRex*>(m_pImport.get())->SetLibraryPath(path); }
    using SageMaker::m_pImport;
};

inline TestLoop Loop(int channels, int depth, std::vector<uint32_t> frames, uint32_t seed = 1)
{
    TestLoop loop;
    loop.channels = channels;
    loop.depth = depth;
    loop.frames = frames;
    for (size_t i = 0; i < frames.size(); i++)
        loop.ticks.push_back(uint32_t(i) * 3840);
    loop.length = uint32_t(frames.size() + 1) * 3840;
    loop.seed = seed;
    return loop;
}

// The path with the platform's delimiter in place of "/", as the converter is given paths.
inline std::string Native(std::string path)
{
    std::replace(path.begin(), path.end(), '/', kQorPathDelim);
    return path;
}

class SageMakerConvertTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_instrument.Ready());
        ASSERT_TRUE(MakeFolders(m_folder / "loops"));
    }

    // The instrument's libraries, and a suite in them; "/" between the levels below, which the
    // file system takes on every platform.
    std::string Root() const { return m_instrument.Libraries(); }
    std::string Suite(const std::string& product = "Kit", const std::string& suite = "Suite1")
    {
        return Root() + "User Libraries/" + product + "/" + suite + "/";
    }
    // The path of a loop file, with the platform's delimiter as the converter is given it.
    std::string LoopPath(const std::string& name) const
    {
        return Native(m_folder / "loops/" + name);
    }

    std::string Write(const std::string& name, const TestLoop& loop)
    {
        const std::string path = LoopPath(name);
        EXPECT_TRUE(MakeFolders(path.substr(0, path.rfind(kQorPathDelim))));
        const loopbytes::Bytes bytes = LoopFile(loop);
        EXPECT_TRUE(WriteFile(path, std::string(bytes.begin(), bytes.end())));
        return path;
    }
    std::string WriteText(const std::string& name, const std::string& text)
    {
        const std::string path = LoopPath(name);
        EXPECT_TRUE(MakeFolders(path.substr(0, path.rfind(kQorPathDelim))));
        EXPECT_TRUE(WriteFile(path, text));
        return path;
    }

    // The loop's folder holds its audio: the slices laid end to end, bit for bit.
    void ExpectAudio(const std::string& folder, const TestLoop& loop)
    {
        const std::string bytes = ReadFile(folder + "Audio");
        const Aiff aiff = ParseAiff(bytes);
        ASSERT_TRUE(aiff.ok) << folder;
        const std::vector<int32_t> expected = SlicedSamples(loop);
        EXPECT_EQ(loop.channels, aiff.channels);
        EXPECT_EQ(loop.depth, aiff.bits);
        EXPECT_EQ(RateBytes(loop.rate), aiff.rate);
        EXPECT_EQ(expected.size() / size_t(loop.channels), aiff.frames);
        EXPECT_TRUE(aiff.samples == expected) << folder;
    }

    TempFolder m_folder;
    TestInstrument m_instrument{m_folder / "share"};
};
} // namespace sagemakerconvert
