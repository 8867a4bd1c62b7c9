// The library must hold exactly what the loop files say: data.xml byte for byte (in text mode:
// CR LF on Windows), every "Audio" file's samples bit for bit, nothing of the loops that failed,
// no temporary file.
#include "ConvertProductTest.h"

#include "QorPath.h"

#include <algorithm>

namespace convertproduct
{
namespace
{
using namespace convert;

TEST_F(ConvertProductTest, TheLibraryHoldsWhatTheLoopFilesSay)
{
    const std::vector<std::vector<bool>> results = Convert();
    ASSERT_EQ(m_plan.size(), results.size());

    const std::string delim(1, kQorPathDelim);
    std::vector<std::string> expectedTree;
    for (size_t s = 0; s < m_plan.size(); s++)
    {
        const SuitePlan& suite = m_plan[s];
        SCOPED_TRACE(suite.folder);
        const std::string folder = Library() + suite.folder + delim;
        expectedTree.push_back(suite.folder + "/");
        expectedTree.push_back(suite.folder + "/data.xml");
        std::vector<std::pair<std::string, TestLoop>> loops;
        ASSERT_EQ(suite.entries.size(), results[s].size());
        for (size_t i = 0; i < suite.entries.size(); i++)
        {
            const Entry& e = suite.entries[i];
            EXPECT_EQ(!e.name.empty(), results[s][i]) << e.file;
            if (e.name.empty())
                continue;
            loops.push_back({e.name, e.loop});
            expectedTree.push_back(suite.folder + "/" + e.name + "/");
            expectedTree.push_back(suite.folder + "/" + e.name + "/Audio");

            const std::string audio = folder + e.name + delim + "Audio";
            const Aiff aiff = ParseAiff(ReadFile(audio));
            ASSERT_TRUE(aiff.ok) << audio;
            if (e.loop.frames.empty())
            {
                // Nothing says otherwise: 2 channels, 16 bits, 44100 Hz, no frame.
                EXPECT_EQ(2, aiff.channels);
                EXPECT_EQ(16, aiff.bits);
                EXPECT_EQ(RateBytes(44100), aiff.rate);
                EXPECT_EQ(0u, aiff.frames);
                continue;
            }
            EXPECT_EQ(e.loop.channels, aiff.channels) << audio;
            EXPECT_EQ(e.loop.depth, aiff.bits) << audio;
            EXPECT_EQ(RateBytes(e.loop.rate), aiff.rate) << audio;
            EXPECT_EQ(AudioFrames(e.loop) - e.loop.gap * (uint32_t(e.loop.frames.size()) + 1),
                      aiff.frames)
                << audio;
            EXPECT_TRUE(aiff.samples == SlicedSamples(e.loop)) << audio;
        }
        EXPECT_EQ(TextModeBytes(SuiteXml(suite.folder, loops)), ReadFile(folder + "data.xml"));
    }
    std::sort(expectedTree.begin(), expectedTree.end());
    // Nothing else: no folder of a failed loop, no temporary file.
    EXPECT_EQ(expectedTree, Tree(Library()));
}
} // namespace
} // namespace convertproduct
