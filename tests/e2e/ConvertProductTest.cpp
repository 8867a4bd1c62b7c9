// A whole product converted without a display: its script read as the installer reads it, every
// loop file converted into a temporary library through the converter the way the installer's
// run does (CreateSuite, AddRexFile for each file, CloseSuite). The library must hold exactly
// what the loop files say: data.xml byte for byte, every "Audio" file's samples bit for bit as
// libsndfile reads them, nothing of the loops that failed, no temporary file. quenzar-tool check
// must have foreseen all of it.
#include "InstallScript.h"
#include "SageMaker.h"
#include "library/ConvertTest.h"
#include "tools/ToolRun.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace convert;

namespace
{
TestLoop Loop(int channels, int depth, uint32_t rate, std::vector<uint32_t> frames, uint32_t seed)
{
    return EvenLoop(channels, depth, rate, std::move(frames), seed, 11);
}

// One item of the script: the loop file it names (none for a missing one), and the name it is
// installed under (empty when it must fail).
struct Entry
{
    std::string item; // as written in install.xml
    std::string file; // below the product folder
    bool exists;
    bool damaged;
    TestLoop loop;
    std::string name;
};

struct SuitePlan
{
    std::string name; // as written in install.xml
    std::string folder;
    std::vector<Entry> entries;
};

std::vector<SuitePlan> Product()
{
    TestLoop mono16 = Loop(1, 16, 44100, {1200, 800, 1500}, 1);
    mono16.gap = 3;
    TestLoop noSlices = Loop(1, 24, 48000, {}, 5);
    noSlices.gap = 40;
    TestLoop stereo24 = Loop(2, 24, 96000, {700, 900}, 2);
    stereo24.tempo = 97531;
    stereo24.num = 7;
    stereo24.den = 8;
    return {
        {"Drums",
         "Drums",
         {
             {"Loops/Mono16.rx2", "Loops/Mono16.rx2", true, false, mono16, "Mono16"},
             {"Loops/Stereo24.rx2", "Loops/Stereo24.rx2", true, false, stereo24, "Stereo24"},
             {"Loops/Mono24 48k.rex", "Loops/Mono24 48k.rex", true, false,
              Loop(1, 24, 48000, {333, 334, 335}, 3), "Mono24 48k"},
             {"Loops/Stereo16 22k.rcy", "Loops/Stereo16 22k.rcy", true, false,
              Loop(2, 16, 22050, {4000}, 4), "Stereo16 22k"},
             {"Loops/NoSlices.rx2", "Loops/NoSlices.rx2", true, false, noSlices, "NoSlices"},
             {"Loops/gone.rx2", "Loops/gone.rx2", false, false, TestLoop(), ""},
             {"Loops/Long.rx2", "Loops/Long.rx2", true, false, Loop(1, 16, 44100, {1000001, 10}, 6),
              "Long"},
             {"Loops/Damaged.rx2", "Loops/Damaged.rx2", true, true, Loop(2, 16, 44100, {50}, 7),
              ""},
         }},
        {"Keys &amp; Pads",
         "Keys & Pads",
         {
             {"Loops/Rock &amp; Roll.rx2", "Loops/Rock & Roll.rx2", true, false,
              Loop(2, 16, 44100, {512, 256}, 8), "Rock & Roll"},
             {"Loops/A/Twin.rx2", "Loops/A/Twin.rx2", true, false, Loop(2, 24, 44100, {90}, 9),
              "Twin"},
             {"Loops/B/Twin.rx2", "Loops/B/Twin.rx2", true, false, Loop(1, 16, 32000, {91}, 10),
              "Twin(1)"},
             {"Loops/Mono16.rx2", "Loops/Mono16.rx2", true, false, mono16, "Mono16"},
         }},
        {"Empty", "Empty", {}},
    };
}

// Every path below folder, relative to it, sorted; folders end with "/".
std::vector<std::string> Tree(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string rel = fs::relative(entry.path(), folder).string();
        paths.push_back(entry.is_directory() ? rel + "/" : rel);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ConvertProductTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_product = m_scratch / "Product";
        m_support = m_scratch / "support";
        fs::create_directories(m_product + "/Installer");
        fs::create_directories(m_support + "/Spectrasonics/SAGE");
        setenv("XDG_DATA_HOME", m_support.c_str(), 1);
        fs::copy_file(REXSHARED_PATH, m_product + "/Installer/librexshared.so");

        std::string script = "<?xml version=\"1.0\"?>\n<product name='Tessary Grooves'>\n";
        for (const SuitePlan& suite : m_plan)
        {
            script += "  <suite name='" + suite.name + "'>\n";
            for (const Entry& e : suite.entries)
            {
                script += "    <item>" + e.item + "</item>\n";
                if (!e.exists)
                    continue;
                const std::string path = m_product + "/" + e.file;
                fs::create_directories(fs::path(path).parent_path());
                loopbytes::Bytes bytes = LoopFile(e.loop);
                if (e.damaged)
                    bytes[bytes.size() - 2] ^= 0x10;
                FILE* f = fopen(path.c_str(), "wb");
                ASSERT_NE(nullptr, f);
                fwrite(bytes.data(), 1, bytes.size(), f);
                fclose(f);
            }
            script += "  </suite>\n";
        }
        script += "</product>\n<License>Terms.</License>\n";
        FILE* f = fopen((m_product + "/Installer/install.xml").c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fputs(script.c_str(), f);
        fclose(f);
    }

    std::string Library() const
    {
        return m_support + "/Spectrasonics/SAGE/SAGE Libraries/User Libraries/Tessary Grooves/";
    }

    // The installer's run over the product: the results of AddRexFile, suite by suite.
    std::vector<std::vector<bool>> Convert()
    {
        std::vector<std::vector<bool>> results;
        InstallScript script;
        EXPECT_TRUE(script.LoadScriptFrom((m_product + "/Installer").c_str(), nullptr));
        EXPECT_STREQ("Tessary Grooves", script.ProductName());
        SageMaker maker;
        EXPECT_TRUE(maker.InitFolder());
        EXPECT_TRUE(maker.InitImport());
        List1<SageSuite>& list = script.SuiteList();
        for (int i = 0; i < list.Count(); i++)
        {
            results.emplace_back();
            SageSuite* suite = list.GetData(i);
            EXPECT_TRUE(maker.CreateSuite(script.ProductName(), list.GetName(i)));
            for (int j = 0; j < suite->FileCount(); j++)
                results.back().push_back(maker.AddRexFile(suite->FilePath(j)));
            EXPECT_TRUE(maker.CloseSuite());
        }
        return results;
    }

    toolrun::ScratchDir m_scratch;
    std::string m_product;
    std::string m_support;
    const std::vector<SuitePlan> m_plan = Product();
};

// The samples of an "Audio" file as libsndfile reads them, at their own width.
std::vector<int32_t> ReadAudio(const std::string& path, const TestLoop& loop, SF_INFO& info)
{
    info = SF_INFO();
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(nullptr, file) << path << ": " << sf_strerror(nullptr);
    if (!file)
        return {};
    std::vector<int> raw(size_t(info.frames * info.channels));
    EXPECT_EQ(info.frames, sf_readf_int(file, raw.data(), info.frames));
    sf_close(file);
    std::vector<int32_t> samples;
    for (int v : raw)
        samples.push_back(v >> (32 - loop.depth));
    return samples;
}

TEST_F(ConvertProductTest, TheLibraryHoldsWhatTheLoopFilesSay)
{
    const std::vector<std::vector<bool>> results = Convert();
    ASSERT_EQ(m_plan.size(), results.size());

    std::vector<std::string> expectedTree;
    for (size_t s = 0; s < m_plan.size(); s++)
    {
        const SuitePlan& suite = m_plan[s];
        SCOPED_TRACE(suite.folder);
        const std::string folder = Library() + suite.folder + "/";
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

            const std::string audio = folder + e.name + "/Audio";
            SF_INFO info;
            const std::vector<int32_t> samples = ReadAudio(audio, e.loop, info);
            if (e.loop.frames.empty())
            {
                // Nothing says otherwise: 2 channels, 16 bits, 44100 Hz.
                EXPECT_EQ(2, info.channels);
                EXPECT_EQ(44100, info.samplerate);
                EXPECT_EQ(SF_FORMAT_AIFF | SF_FORMAT_PCM_16, info.format);
                EXPECT_EQ(0, info.frames);
                EXPECT_EQ(54u, fs::file_size(audio));
                continue;
            }
            EXPECT_EQ(e.loop.channels, info.channels) << audio;
            EXPECT_EQ(int(e.loop.rate), info.samplerate) << audio;
            EXPECT_EQ(SF_FORMAT_AIFF | (e.loop.depth == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16),
                      info.format)
                << audio;
            EXPECT_TRUE(samples == SlicedSamples(e.loop)) << audio;
        }
        const std::string xml = toolrun::ReadText(folder + "data.xml");
        EXPECT_EQ(SuiteXml(suite.folder, loops), xml);
    }
    std::sort(expectedTree.begin(), expectedTree.end());
    // Nothing else: no folder of a failed loop, no temporary file.
    EXPECT_EQ(expectedTree, Tree(Library()));
}

TEST_F(ConvertProductTest, CheckForesawTheInstallation)
{
    const toolrun::Result r = toolrun::RunTool({"check", m_product, "--json"}, m_scratch);
    Convert();
    EXPECT_EQ(1, r.status) << r.err;

    // What the library now holds, suite by suite.
    std::string expected =
        "{\"product\":\"Tessary Grooves\",\"errors\":2,\"warnings\":1,\"suites\":[";
    for (size_t s = 0; s < m_plan.size(); s++)
    {
        const SuitePlan& suite = m_plan[s];
        const std::string folder = Library() + suite.folder + "/";
        long long frames = 0;
        long long bytes = 0;
        for (const std::string& rel : Tree(folder))
        {
            if (rel.back() == '/')
                continue;
            bytes += (long long)fs::file_size(folder + rel);
            if (rel.size() > 6 && rel.compare(rel.size() - 6, 6, "/Audio") == 0)
                frames += Be32(toolrun::ReadText(folder + rel), 22);
        }
        std::string missing, failed, renamed;
        for (const Entry& e : suite.entries)
        {
            const std::string path = fs::canonical(m_product).string() + "/" + e.file;
            if (!e.exists)
                missing += (missing.empty() ? "\"" : ",\"") + path + "\"";
            else if (e.damaged)
                failed += (failed.empty() ? "" : ",") + std::string("{\"path\":\"") + path +
                          "\",\"reason\":\"checksum mismatch: the audio is corrupt\"}";
            else if (e.name == "Twin(1)")
                renamed += "{\"path\":\"" + path + "\",\"as\":\"Twin(1)\"}";
        }
        expected += std::string(s ? "," : "") + "{\"name\":\"" + suite.folder +
                    "\",\"files\":" + std::to_string(suite.entries.size()) + ",\"missing\":[" +
                    missing + "],\"beyond64\":[],\"failed\":[" + failed + "],\"renamed\":[" +
                    renamed + "],\"refused\":[],\"frames\":" + std::to_string(frames) +
                    ",\"bytes\":" + std::to_string(bytes) + "}";
    }
    EXPECT_EQ(expected + "]}\n", r.out);
}
} // namespace
