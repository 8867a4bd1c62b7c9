// quenzar-tool check on products built here: the script's limits and refused names, loops that
// fail to decode through the product's own decoder library, usage and exit status.
#include "library/ConvertTest.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace toolrun;

namespace
{
class CheckCommandTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_product = fs::canonical(m_dir.Path()).string() + "/P";
        fs::create_directories(m_product + "/Installer");
        fs::create_directories(m_product + "/Loops");
    }

    void Script(const std::string& body)
    {
        std::ofstream(m_product + "/Installer/install.xml") << "<?xml version=\"1.0\"?>\n"
                                                            << body << "<License>L</License>\n";
    }
    // A small valid loop of the real format.
    std::string Loop(const std::string& name, uint32_t frames = 10)
    {
        convert::TestLoop loop;
        loop.channels = 1;
        loop.frames = {frames};
        loop.ticks = {0};
        const loopbytes::Bytes bytes = convert::LoopFile(loop);
        const std::string path = m_product + "/Loops/" + name;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::string Text(const std::string& name, const std::string& text)
    {
        const std::string path = m_product + "/Loops/" + name;
        std::ofstream(path) << text;
        return path;
    }

    ScratchDir m_dir;
    std::string m_product;
};

TEST_F(CheckCommandTest, Usage)
{
    const struct
    {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"check"}, 2},
        {{"check", "--bogus", "x"}, 2},
        {{"check", "a", "b"}, 2},
        {{"check", "--help"}, 0},
    };
    for (const auto& c : cases)
    {
        const Result r = RunTool(c.args, m_dir);
        EXPECT_EQ(c.status, r.status) << c.args.back();
        if (c.status == 2)
        {
            EXPECT_NE(std::string::npos, r.err.find("quenzar-tool check: ")) << r.err;
        }
    }
    EXPECT_NE(std::string::npos, RunTool({"--help"}, m_dir).out.find("check"));
}

TEST_F(CheckCommandTest, NoScriptIsAnError)
{
    for (const std::string& path :
         {m_product, m_product + "/Installer/install.xml", m_product + "/nowhere"})
    {
        const Result r = RunTool({"check", path, "--json"}, m_dir);
        EXPECT_EQ(1, r.status) << path;
        EXPECT_EQ("{\"product\":\"\",\"errors\":1,\"warnings\":0,\"suites\":[]}\n", r.out);
        EXPECT_FALSE(r.err.empty());
    }
    // Another file than the script is not taken for it.
    Script("<product name='P'><suite name='S'/></product>");
    Text("other.xml", "<product name='P'/>");
    EXPECT_EQ(1, RunTool({"check", m_product + "/Loops/other.xml"}, m_dir).status);
    EXPECT_EQ(0, RunTool({"check", m_product + "/Installer/install.xml"}, m_dir).status);
}

TEST_F(CheckCommandTest, TheScriptsLimitsAndRefusedNames)
{
    std::string items;
    std::vector<std::string> paths;
    for (int i = 0; i < 66; i++)
    {
        const std::string name = "L" + std::to_string(100 + i) + ".rx2";
        paths.push_back(Loop(name));
        items += "<item>Loops/" + name + "</item>";
        if (i == 3)
            items += "<item>Loops/" + std::string(600, 'x') + ".rx2</item>";
    }
    Loop("..rx2");
    Script("<product name='Kit'>\n<suite name='Big'>" + items +
           "</suite>\n<suite name='a/b'><item>Loops/L100.rx2</item></suite>\n"
           "<suite name='Dots'><item>Loops/..rx2</item></suite>\n</product>\n");
    const Result r = RunTool({"check", m_product, "--json"}, m_dir);
    EXPECT_EQ(1, r.status);
    // The too long item is cut where the installer cuts it; it takes one of the 64 places.
    const std::string cut = m_product + "/Loops/" + std::string(511 - 6, 'x');
    EXPECT_EQ("{\"product\":\"Kit\",\"errors\":6,\"warnings\":0,\"suites\":["
              "{\"name\":\"Big\",\"files\":67,\"missing\":[\"" +
                  cut + "\"],\"beyond64\":[\"" + paths[63] + "\",\"" + paths[64] + "\",\"" +
                  paths[65] +
                  "\"],\"failed\":[],\"renamed\":[],\"refused\":[],\"frames\":630,\"bytes\":#},"
                  "{\"name\":\"a/b\",\"files\":1,\"missing\":[],\"beyond64\":[],\"failed\":[],"
                  "\"renamed\":[],\"refused\":[\"a/b\"],\"frames\":0,\"bytes\":#},"
                  "{\"name\":\"Dots\",\"files\":1,\"missing\":[],\"beyond64\":[],"
                  "\"failed\":[{\"path\":\"" +
                  m_product +
                  "/Loops/..rx2\",\"reason\":\"the loop name \\\".\\\" cannot be a folder "
                  "name\"}],\"renamed\":[],\"refused\":[],\"frames\":0,\"bytes\":#}]}\n",
              std::regex_replace(r.out, std::regex("\"bytes\":[0-9]+"), "\"bytes\":#"));
    // 63 audio files of 10 mono 16-bit frames and their data.xml; nothing for the others.
    std::smatch bytes;
    ASSERT_TRUE(std::regex_search(r.out, bytes, std::regex("\"bytes\":([0-9]+)")));
    EXPECT_GT(std::stoll(bytes[1]), 63 * (54 + 20));
    EXPECT_NE(std::string::npos, r.out.find("\"bytes\":0},{\"name\":\"Dots\""));

    const Result text = RunTool({"check", m_product}, m_dir);
    EXPECT_EQ(1, text.status);
    EXPECT_NE(std::string::npos,
              text.out.find("  error: beyond the 64 files of a suite: " + paths[65] + "\n"));
    EXPECT_NE(std::string::npos, text.out.find("  error: no folder can be named \"a/b\""));
    EXPECT_NE(std::string::npos, text.out.find("6 errors, 0 warnings"));
}

TEST_F(CheckCommandTest, AProductWithoutNameHasNoFolder)
{
    Loop("A.rx2");
    Script("<product><suite name='S'><item>Loops/A.rx2</item></suite></product>\n");
    const Result r = RunTool({"check", m_product, "--json"}, m_dir);
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.out.find("\"refused\":[\"\"],\"frames\":0,\"bytes\":0}"));
}

TEST_F(CheckCommandTest, TheProductsOwnDecoderLibraryDecides)
{
    // The stand-in library under the decoder's name: it reads text "loops" and fails one render.
    fs::copy_file(REXFAKE_PATH, m_product + "/Installer/librexshared.so");
    Text("A.rx2", "FAKE\nchannels=2\nslices=100@0,20@7680\n");
    Text("B.rx2", "FAKE\nslices=100@0,50@10\nrenderfail=1\n");
    Loop("Real.rx2");
    Script("<product name='Kit'><suite name='S'><item>Loops/A.rx2</item><item>Loops/B.rx2</item>"
           "<item>Loops/Real.rx2</item></suite></product>\n");
    const Result r = RunTool({"check", m_product, "--json"}, m_dir);
    EXPECT_EQ(1, r.status);
    const std::string expected =
        "{\"product\":\"Kit\",\"errors\":2,\"warnings\":0,\"suites\":[{\"name\":\"S\",\"files\":3,"
        "\"missing\":[],\"beyond64\":[],\"failed\":[{\"path\":\"" +
        m_product + "/Loops/B.rx2\",\"reason\":\"out of memory\"},{\"path\":\"" + m_product +
        "/Loops/Real.rx2\",\"reason\":\"not a loop file (does not begin with FORM)\"}],"
        "\"renamed\":[],\"refused\":[],\"frames\":120,\"bytes\":";
    EXPECT_EQ(expected, r.out.substr(0, expected.size()));
}

TEST_F(CheckCommandTest, RenamedLoopsAreWarningsOnly)
{
    Loop("A/Funk.rx2", 30);
    Loop("B/Funk.rx2", 40);
    const std::string longName = std::string(70, 'n') + ".rx2";
    Loop(longName);
    Script("<product name='Kit'><suite name='S'><item>Loops/A/Funk.rx2</item>"
           "<item>Loops/B/Funk.rx2</item><item>Loops/" +
           longName + "</item></suite></product>\n");
    const Result r = RunTool({"check", m_product}, m_dir);
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("  warning: installed as \"Funk(1)\": " + m_product +
                                            "/Loops/B/Funk.rx2\n"));
    EXPECT_NE(std::string::npos,
              r.out.find("  warning: installed as \"" + std::string(63, 'n') + "\": "));
    EXPECT_NE(std::string::npos, r.out.find("(80 frames)"));
    EXPECT_NE(std::string::npos, r.out.find("Decoder library beside quenzar-tool"));
    EXPECT_NE(std::string::npos, r.out.find("0 errors, 2 warnings"));
}
} // namespace
