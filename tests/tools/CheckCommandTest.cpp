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
// Each test gets its own product folder P, with Installer and Loops below it, inside a fresh
// temporary folder that is deleted afterwards.
class CheckCommandTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The canonical form resolves links in the temporary folder's path, so expected paths
        // built from m_product have the form the tool prints.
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
        // One channel, with one entry in frames and in ticks: each loop adds its frames value to
        // its suite's frame count, so 63 loops of 10 make 630.
        convert::TestLoop loop;
        loop.channels = 1;
        loop.frames = {frames};
        loop.ticks = {0};
        const loopbytes::Bytes bytes = convert::LoopFile(loop);
        const std::string path = m_product + "/Loops/" + name;
        // Missing folders are made first, so names such as "A/Funk.rx2" work, and
        // "../../Outside.rx2" lands beside P.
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

    TempFolder m_dir;
    std::string m_product;
};

// The "suites" part of check's JSON, from its key to the end.
std::string SuitesPart(const std::string& json)
{
    // Without the key the whole text is returned, so a failed comparison shows all of it.
    const size_t at = json.find("\"suites\":");
    return at == std::string::npos ? json : json.substr(at);
}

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
        const ProgramResult r = RunTool(c.args);
        // The last argument names the failing case.
        EXPECT_EQ(c.status, r.status) << c.args.back();
        if (c.status == 2)
        {
            // Every usage error must carry the command's prefix on stderr.
            EXPECT_NE(std::string::npos, r.err.find("quenzar-tool check: ")) << r.err;
        }
    }
    EXPECT_NE(std::string::npos, RunTool({"--help"}).out.find("check"));
    const ProgramResult version = RunTool({"--version"});
    EXPECT_EQ(0, version.status);
    // regex_match covers the whole output: three dotted numbers and one newline, nothing more.
    EXPECT_TRUE(
        std::regex_match(version.out, std::regex("quenzar-tool [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
}

TEST_F(CheckCommandTest, NoScriptIsAnError)
{
    // The folder without a script, the script's path before it exists, and a path that is not
    // there all fail the same way.
    for (const std::string& path :
         {m_product, m_product + "/Installer/install.xml", m_product + "/nowhere"})
    {
        const ProgramResult r = RunTool({"check", path, "--json"});
        EXPECT_EQ(1, r.status) << path;
        // The JSON report is still printed, empty and with one error.
        EXPECT_EQ("{\"product\":\"\",\"errors\":1,\"warnings\":0,\"findings\":[],\"suites\":[]}\n",
                  r.out);
        EXPECT_FALSE(r.err.empty());
    }
    // Another file than the script is not taken for it.
    Script("<product name='P'><suite name='S'/></product>");
    Text("other.xml", "<product name='P'/>");
    // The tool takes the script's own path, but refuses another file even when it holds a product
    // element.
    EXPECT_EQ(1, RunTool({"check", m_product + "/Loops/other.xml"}).status);
    EXPECT_EQ(0, RunTool({"check", m_product + "/Installer/install.xml"}).status);
}

TEST_F(CheckCommandTest, TheScriptsLimitsAndRefusedNames)
{
    std::string items;
    std::vector<std::string> paths;
    // 66 loops, plus the overlong item after the fourth, make 67 items in Big. The first 64 places
    // go to items 0 to 3, the long one and items 4 to 62, so paths[63] to paths[65] are beyond 64.
    for (int i = 0; i < 66; i++)
    {
        const std::string name = "L" + std::to_string(100 + i) + ".rx2";
        paths.push_back(Loop(name));
        items += "<item>Loops/" + name + "</item>";
        if (i == 3)
            items += "<item>Loops/" + std::string(600, 'x') + ".rx2</item>";
    }
    // "..rx2" without its extension leaves "." as the loop name.
    Loop("..rx2");
    Script("<product name='Kit'>\n<suite name='Big'>" + items +
           "</suite>\n<suite name='a/b'><item>Loops/L100.rx2</item></suite>\n"
           "<suite name='Dots'><item>Loops/..rx2</item></suite>\n</product>\n");
    const ProgramResult r = RunTool({"check", m_product, "--json"});
    EXPECT_EQ(1, r.status);
    // The too long item is cut where the installer cuts it; it takes one of the 64 places.
    const std::string cut = m_product + "/Loops/" + std::string(511 - 6, 'x');
    // Six errors: one missing item, three beyond 64, the refused name "a/b" and the failed
    // "..rx2".
    EXPECT_NE(std::string::npos, r.out.find("{\"product\":\"Kit\",\"errors\":6,\"warnings\":0,"));
    // Byte counts vary with the output, so each is replaced by # before comparing. a/b's loop
    // exists but its suite is refused, so it adds no frames.
    EXPECT_EQ("\"suites\":["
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
              std::regex_replace(SuitesPart(r.out), std::regex("\"bytes\":[0-9]+"), "\"bytes\":#"));
    // 63 audio files of 10 mono 16-bit frames and their data.xml; nothing for the others.
    std::smatch bytes;
    ASSERT_TRUE(std::regex_search(r.out, bytes, std::regex("\"bytes\":([0-9]+)")));
    // The 20 is 10 frames of 2 bytes; the total must exceed 63 files of this size.
    EXPECT_GT(std::stoll(bytes[1]), 63 * (54 + 20));
    // a/b is the suite just before Dots; being refused, it writes nothing.
    EXPECT_NE(std::string::npos, r.out.find("\"bytes\":0},{\"name\":\"Dots\""));

    const ProgramResult text = RunTool({"check", m_product});
    EXPECT_EQ(1, text.status);
    EXPECT_TRUE(std::regex_search(
        text.out, std::regex("\ninstall\\.xml:3:[0-9]+: error: beyond the 64 files a suite holds: "
                             "not installed: [^\n]*/L165\\.rx2\n")))
        << text.out;
    EXPECT_NE(std::string::npos,
              text.out.find("install.xml:4:1: error: no folder can be named \"a/b\""));
    EXPECT_NE(std::string::npos, text.out.find("6 errors, 0 warnings"));
}

TEST_F(CheckCommandTest, AProductWithoutNameHasNoFolder)
{
    Loop("A.rx2");
    // With no name attribute, the product's folder name is "".
    Script("<product><suite name='S'><item>Loops/A.rx2</item></suite></product>\n");
    const ProgramResult r = RunTool({"check", m_product, "--json"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.out.find("\"refused\":[\"\"],\"frames\":0,\"bytes\":0}"));
    EXPECT_NE(
        std::string::npos,
        RunTool({"check", m_product})
            .out.find("install.xml:2:1: error: no folder can be named \"\" (the product's name)"));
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
    const ProgramResult r = RunTool({"check", m_product, "--json"});
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.out.find("{\"product\":\"Kit\",\"errors\":2,\"warnings\":0,"));
    // Only A decodes, so the 120 frames are all A's.
    const std::string expected =
        "\"suites\":[{\"name\":\"S\",\"files\":3,"
        "\"missing\":[],\"beyond64\":[],\"failed\":[{\"path\":\"" +
        m_product + "/Loops/B.rx2\",\"reason\":\"out of memory\"},{\"path\":\"" + m_product +
        "/Loops/Real.rx2\",\"reason\":\"not a loop file: does not begin with FORM\"}],"
        "\"renamed\":[],\"refused\":[],\"frames\":120,\"bytes\":";
    // The comparison stops before the bytes value, which depends on what gets written.
    EXPECT_EQ(expected, SuitesPart(r.out).substr(0, expected.size()));
}

TEST_F(CheckCommandTest, RenamedLoopsAreWarningsOnly)
{
    // Two loops named Funk in one suite, plus a name of 70 characters: renamings give warnings, so
    // the status stays 0.
    Loop("A/Funk.rx2", 30);
    Loop("B/Funk.rx2", 40);
    const std::string longName = std::string(70, 'n') + ".rx2";
    Loop(longName);
    Script("<product name='Kit'><suite name='S'><item>Loops/A/Funk.rx2</item>"
           "<item>Loops/B/Funk.rx2</item><item>Loops/" +
           longName + "</item></suite></product>\n");
    const ProgramResult r = RunTool({"check", m_product});
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find("install.xml:2:66: warning: installed as \"Funk(1)\" (another loop of the "
                         "suite has its name): " +
                         m_product + "/Loops/B/Funk.rx2\n"))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("install.xml:2:95: warning: installed as \"" +
                                            std::string(63, 'n') + "\" (its name is cut to fit)"))
        << r.out;
    // 30 and 40 from the Funk loops, and 10 from the long-named loop.
    EXPECT_NE(std::string::npos, r.out.find("(80 frames)"));
    // No decoder library is in the product's Installer folder, so the report names the one beside
    // the tool.
    EXPECT_NE(std::string::npos, r.out.find("Decoder library beside quenzar-tool"));
    EXPECT_NE(std::string::npos, r.out.find("0 errors, 2 warnings"));
}
TEST_F(CheckCommandTest, EachFindingAtItsPlace)
{
    // Files some cases need: a loop, a loop without slices, a file of 2 GiB (sparse), a folder
    // where a loop should be, a loop outside the product and a link to it, a deep path.
    Loop("A.rx2");
    // A TestLoop left at its defaults gives a loop with no slices.
    convert::TestLoop empty;
    const loopbytes::Bytes noSlices = convert::LoopFile(empty);
    std::ofstream(m_product + "/Loops/Empty.rx2", std::ios::binary)
        .write(reinterpret_cast<const char*>(noSlices.data()), std::streamsize(noSlices.size()));
    Loop("data.xml.rx2");
    Text("Text.rx2", "no loop");
    // Resizing to 2 GiB makes a sparse file without writing its bytes.
    fs::resize_file(Text("Huge.rx2", ""), 0x80000000ULL);
    fs::create_directories(m_product + "/Loops/Folder.rx2");
    Loop("../../Outside.rx2");
    // The link leads to Outside.rx2 beside P, outside the product folder.
    fs::create_symlink(fs::path(m_product).parent_path() / "Outside.rx2",
                       m_product + "/Loops/Link.rx2");
    // Three levels of 100 characters give a path that exists on disk but is too long for the loop
    // to be installed.
    const std::string deep = "Loops/" + std::string(100, 'd') + "/" + std::string(100, 'e') + "/" +
                             std::string(100, 'f') + ".rx2";
    fs::create_directories(fs::path(m_product + "/" + deep).parent_path());
    fs::copy_file(m_product + "/Loops/A.rx2", m_product + "/" + deep);

    // ok is 24 characters, so an item after it on the same line starts at column 25, as in the 2
    // GiB case.
    const std::string ok = "<item>Loops/A.rx2</item>";
    // Seventy <n> inside <a> under the product nest past the 64-level limit.
    const std::string deepNest = std::string("<a>") + []
    {
        std::string s;
        for (int i = 0; i < 70; i++)
            s += "<n>";
        return s;
    }();
    const struct
    {
        const char* what;
        std::string script;  // the whole of install.xml
        std::string finding; // the finding's line, from its start, up to here
        bool asIs = false;   // else the script is closed and given a licence
    } cases[] = {
        // errors of a damaged script: nothing installs
        {"tag too long", "<product name='P'>\n<suite name='S'>\n<" + std::string(5000, 'x') + ">",
         "install.xml:3:5002: error: the script cannot be read: a tag longer than 4094", true},
        {"nested too deep", "<product name='P'>\n" + deepNest,
         "install.xml:2:192: error: the script cannot be read: elements nested more than 64", true},
        {"end inside a tag", "<product name='P'>\n<suite name='S'>\n<item",
         "install.xml:3:5: error: the script cannot be read: the file ends inside a tag", true},
        {"NUL byte", "<product name='P'>\n<suite name='S'>\n  " + std::string(1, '\0') + ok,
         "install.xml:3:3: error: the script cannot be read: a NUL byte"},
        {"empty", "", "install.xml: error: the script is empty"},
        {"no product", "<License>L</License>", "install.xml: error: no product element"},
        // errors of one loop or suite
        {"absolute item", "<product name='P'>\n<suite name='S'>\n  <item>/Loops/A.rx2</item>",
         "install.xml:3:3: error: absolute item path \"/Loops/A.rx2\""},
        {"missing file", "<product name='P'><suite name='S'>\n\n<item>Loops/B.rx2</item>",
         "install.xml:3:1: error: file missing: " + m_product + "/Loops/B.rx2"},
        {"not a loop", "<product name='P'><suite name='S'>\n<item>Loops/Text.rx2</item>",
         "install.xml:2:1: error: the loop cannot be installed: not a loop file: fewer than 12"},
        {"2 GiB", "<product name='P'><suite name='S'>\n" + ok + "<item>Loops/Huge.rx2</item>",
         "install.xml:2:25: error: the loop cannot be installed: file of 2 GiB or more"},
        {"path too long", "<product name='P'><suite name='S'>\n<item>" + deep + "</item>",
         "install.xml:2:1: error: the loop cannot be installed: path too long"},
        {"a folder", "<product name='P'><suite name='S'>\n<item>Loops/Folder.rx2</item>",
         "install.xml:2:1: error: the loop cannot be installed: file unreadable: not a regular"},
        {"refused suite", "<product name='P'>\n <suite name='a/b'>" + ok,
         "install.xml:2:2: error: no folder can be named \"a/b\""},
        {"beyond 64",
         "<product name='P'><suite name='S'>\n" +
             [&]
             {
                 std::string items;
                 for (int i = 0; i < 64; i++)
                     items += ok + "\n";
                 return items;
             }() +
             "  <item>Loops/A.rx2</item>",
         "install.xml:66:3: error: beyond the 64 files a suite holds"},
        // warnings
        {"merged suites",
         "<product name='P'><suite name='S'>" + ok + "</suite>\n<suite name='S'>" + ok,
         "install.xml:2:1: warning: suite \"S\" repeats the suite of line 1"},
        {"named like data.xml",
         "<product name='P'><suite name='S'>\n<item>Loops/data.xml.rx2</item>",
         "install.xml:2:1: warning: installed as \"data.xml(1)\" (its name is that of a file"},
        {"double quotes", "<product name='P'>\n<suite name=\"S\">" + ok,
         "install.xml:2:13: warning: an attribute value in double quotes"},
        {"not UTF-8", "<product name='P'>\n<suite name='Caf\xE9'>" + ok,
         "install.xml:2:17: warning: bytes that are not UTF-8"},
        {"literal &", "<product name='P & Q'>\n<suite name='S'>" + ok,
         "install.xml:1:18: warning: an \"&\" that begins no entity reference"},
        {"leads outside",
         "<product name='P'><suite name='S'>\n<item>Loops/../../Outside.rx2</item>",
         "install.xml:2:1: warning: the item leads outside the product folder"},
        {"link outside", "<product name='P'><suite name='S'>\n<item>Loops/Link.rx2</item>",
         "install.xml:2:1: warning: the item leads outside the product folder"},
        {"no slices", "<product name='P'><suite name='S'>\n<item>Loops/Empty.rx2</item>",
         "install.xml:2:1: warning: a loop without slices: installed as an empty Audio"},
        {"no License", "<product name='P'><suite name='S'>" + ok + "</suite></product>",
         "install.xml: warning: no License element: the installer shows its built-in licence"},
        {"unknown language tag",
         "<product name='P'><suite name='S'>" + ok +
             "</suite></product>\n<License>L</License><License lang='xx'>X</License>",
         "install.xml:2:21: error: unknown language tag 'xx'"},
        {"repeated language",
         "<product name='P'><suite name='S'>" + ok +
             "</suite></product>\n<License lang='pt-BR'>A</License>\n<License "
             "lang='pt_br'>B</License>",
         "install.xml:3:1: error: a second licence 'pt_br'"},
        {"two unmarked licences",
         "<product name='P'><suite name='S'>" + ok +
             "</suite></product>\n<License>A</License>\n<License>B</License>",
         "install.xml:3:1: error: a second unmarked licence"},
        {"empty licence",
         "<product name='P'><suite name='S'>" + ok +
             "</suite></product>\n<License>A</License>\n<License lang='fr'> </License>",
         "install.xml:3:1: error: the licence 'fr' is empty"},
        {"product name cut", "<product name='" + std::string(70, 'p') + "'><suite name='S'>\n" + ok,
         "install.xml:1:1: warning: the product name is cut to 63 bytes"},
        {"standard XML reads otherwise", "<product name='P'>\n<suite>" + ok,
         "install.xml:2:1: warning: standard XML reads a suite's name as \"\", the installer as "
         "\"P\""},
        {"standard XML rejects", "<product name='P'>\n<suite name='S'>\n<item>Loops/A.rx2</itm>",
         "install.xml:3:"},
    };
    for (const auto& c : cases)
    {
        std::string script = c.script;
        // Closed and given a licence unless the case is about the end of the file or licence.
        if (!c.asIs && c.script.find("<product") != std::string::npos &&
            c.script.find("</product>") == std::string::npos)
            script += "</suite>\n</product>\n<License>L</License>\n";
        // Binary mode writes the line breaks and the NUL byte as given, so line and column numbers
        // hold on every platform.
        std::ofstream(m_product + "/Installer/install.xml", std::ios::binary) << script;
        const ProgramResult r = RunTool({"check", m_product});
        // The leading "\n" makes the finding start a line of the output.
        EXPECT_NE(std::string::npos, r.out.find("\n" + c.finding)) << c.what << "\n" << r.out;
        // Only errors fix the status; for other findings the status is not checked.
        const bool error = c.finding.find(": error: ") != std::string::npos;
        if (error)
        {
            EXPECT_EQ(1, r.status) << c.what;
        }
        // The JSON form carries the same finding with its place.
        const ProgramResult json = RunTool({"check", m_product, "--json"});
        std::smatch place;
        // Findings without both line and column, such as the empty script's or "install.xml:3:",
        // are checked in text form only.
        if (std::regex_search(c.finding, place, std::regex("^install\\.xml:([0-9]+):([0-9]+):")))
        {
            // In JSON a finding begins with its line, column and severity, in that order.
            EXPECT_NE(std::string::npos,
                      json.out.find("{\"line\":" + place[1].str() +
                                    ",\"column\":" + place[2].str() + ",\"severity\":\"" +
                                    (error ? "error" : "warning") + "\""))
                << c.what << "\n"
                << json.out;
        }
    }
}
} // namespace
