// quenzar-tool make-product, run as a program on folders of audio files with awkward names: the
// product it makes passes check, and the installer's script reader and converter install every
// loop of it under the names the folders and files have.
#include "InstallScript.h"
#include "SageMaker.h"
#include "TestInstrument.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace toolrun;
namespace fs = std::filesystem;

namespace
{
// One second of four clicks, 16 bits mono.
void WriteClicks(const std::string& path)
{
    // Four bursts start every 11025 samples, a quarter second apart. Each lasts 800 samples and
    // decays with a time constant of 100 samples. Its level cycles through seven steps from −1 to
    // 1 scaled by 20000, which stays inside the 16-bit range.
    std::vector<short> audio(44100, 0);
    for (int beat = 0; beat < 4; ++beat)
        for (int i = 0; i < 800; ++i)
            audio[size_t(beat * 11025 + i)] =
                short(20000 * std::exp(-i / 100.0) * ((i % 7) - 3) / 3);
    WriteAudio<short>(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, audio);
}

// A program folder holding the decoder library and a stand-in for the program: enough for
// check and the converter.
std::string ProgramFolder(const TempFolder& dir)
{
    const std::string folder = dir / "program";
    fs::create_directories(folder);
    // Opening with "w" creates the file and fclose releases it at once, so the quenzar file is
    // left empty.
    fclose(fopen((folder + "/quenzar").c_str(), "w"));
    // With default options, fs::copy_file throws if the target already exists, so ProgramFolder
    // can run only once per temporary folder. That is why the first test's second run reuses dir /
    // "program".
    fs::copy_file(REXSHARED_PATH, folder + "/" + fs::path(REXSHARED_PATH).filename().string());
    return folder;
}

// The installer's run over the product: every loop's AddRexFile result, suite by suite.
std::vector<std::pair<std::string, std::vector<bool>>>
Install(const std::string& product, const TempFolder& dir, std::string& productName)
{
    // The instrument is rooted at dir / "support", and the caller's path checks find the installed
    // loops beneath it.
    const TestInstrument instrument(dir / "support");
    EXPECT_TRUE(instrument.Ready());
    std::vector<std::pair<std::string, std::vector<bool>>> results;
    InstallScript script;
    // The script is read from the product's Installer folder, where make-product writes
    // install.xml.
    EXPECT_TRUE(script.LoadScriptFrom((product + "/Installer/").c_str(), nullptr));
    productName = script.ProductName();
    SageMaker maker;
    EXPECT_TRUE(maker.InitFolder());
    EXPECT_TRUE(maker.InitImport());
    List1<SageSuite>& list = script.SuiteList();
    // Suites are handled in the script's order. CreateSuite opens each one, every file goes
    // through AddRexFile with its result recorded, and CloseSuite ends the suite before the next
    // begins. An entry is pushed for each suite even if creating it fails.
    for (int i = 0; i < list.Count(); i++)
    {
        results.push_back({list.GetName(i), {}});
        EXPECT_TRUE(maker.CreateSuite(script.ProductName(), list.GetName(i)));
        for (int j = 0; j < list.GetData(i)->FileCount(); j++)
            results.back().second.push_back(maker.AddRexFile(list.GetData(i)->FilePath(j)));
        EXPECT_TRUE(maker.CloseSuite());
    }
    return results;
}
} // namespace

TEST(MakeProduct, AwkwardNamesMakeAProductThatChecksAndInstalls)
{
    TempFolder dir;
    const std::string src = dir / "src";
    // The names mix ampersands, apostrophes, angle brackets, a semicolon, a literal &amp, a name
    // with non-ASCII bytes and double quotes. Everything but the double quotes must reach the
    // script, the page and the installed folders unchanged.
    const char* const files[] = {"Drums & Fills/Rock 'n' <Roll>.wav",
                                 "Drums & Fills/Caf\xC3\xA9.wav", "Bass's \"Line\"/Deep; &amp.wav"};
    for (const char* f : files)
    {
        fs::create_directories(fs::path(src + "/" + f).parent_path());
        WriteClicks(src + "/" + f);
    }
    // A suite whose folder name is refused: a double quote cannot stand in the script.
    ProgramResult r = RunTool(
        {"make-product", src, "-o", dir / "p0", "--name", "X", "--installer", ProgramFolder(dir)});
    // The refused run exits 1 and names the double quote. The folder is then renamed so the same
    // sources can make a product.
    EXPECT_EQ(1, r.status);
    EXPECT_NE(std::string::npos, r.err.find("double quote")) << r.err;
    fs::rename(src + "/Bass's \"Line\"", src + "/Bass's Line");

    fs::create_directories(dir / "text");
    {
        FILE* f = fopen((dir / "licence.txt").c_str(), "w");
        fputs("Use these <loops> & enjoy\nthem.\n", f);
        fclose(f);
    }
    // --installer points at dir / "program", made for the refused run above. --png adds a picture
    // per loop, placed beside the loops as the Rock 'n' <Roll>.png check shows.
    r = RunTool({"make-product", src, "-o", dir / "product", "--name",
                 "Tessary's B\xC3\xA9\x61ts & Co", "--licence", dir / "licence.txt", "--installer",
                 dir / "program", "--png"});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    // The summary must report no errors and no warnings, and the separate check command on the
    // result must exit 0.
    EXPECT_NE(std::string::npos, r.out.find("0 errors, 0 warnings")) << r.out;
    EXPECT_TRUE(fs::exists(dir / "product/index.html"));
    EXPECT_TRUE(fs::exists(dir / "product/Loops/Drums & Fills/Rock 'n' <Roll>.png"));
    EXPECT_EQ(0, RunTool({"check", dir / "product"}).status);

    std::string name;
    const auto installed = Install(dir / "product", dir, name);
    EXPECT_EQ("Tessary's B\xC3\xA9\x61ts & Co", name);
    // Two suites come back, Bass's Line before Drums & Fills, with one and two loops, and every
    // AddRexFile returns true.
    ASSERT_EQ(2u, installed.size());
    EXPECT_EQ("Bass's Line", installed[0].first);
    EXPECT_EQ(std::vector<bool>{true}, installed[0].second);
    EXPECT_EQ("Drums & Fills", installed[1].first);
    EXPECT_EQ((std::vector<bool>{true, true}), installed[1].second);
    const std::string library = dir / "support/Spectrasonics/SAGE/SAGE Libraries/User Libraries/"
                                      "Tessary's B\xC3\xA9\x61ts & Co/";
    // Each loop becomes a folder named after its file without the extension, under the product's
    // name. The literal &amp stays as typed and is not read as an entity.
    EXPECT_TRUE(fs::exists(library + "Drums & Fills/Rock 'n' <Roll>/Audio"));
    EXPECT_TRUE(fs::exists(library + "Drums & Fills/Caf\xC3\xA9/Audio"));
    EXPECT_TRUE(fs::exists(library + "Bass's Line/Deep; &amp/Audio"));
    const std::string html = ReadFile(dir / "product/index.html");
    // The page must hold no script element and must show apostrophes and angle brackets of file
    // names as HTML entities.
    EXPECT_EQ(std::string::npos, html.find("<script"));
    EXPECT_NE(std::string::npos, html.find("Rock &#39;n&#39; &lt;Roll&gt;")) << html;
}

TEST(MakeProduct, WritesOneLicencePerLanguageAfterTheUnmarkedOne)
{
    TempFolder dir;
    fs::create_directories(dir / "src/A");
    WriteClicks(dir / "src/A/a.wav");
    // ja is given before --licence and pt-BR after it. Even so, the script lists the unmarked
    // licence first, then ja and pt-BR in command-line order, right after </product>. Each text
    // loses its trailing newline.
    ASSERT_TRUE(WriteFile(dir / "en.txt", "Terms\n"));
    ASSERT_TRUE(WriteFile(dir / "ja.txt", "\xE5\xA5\x91\xE7\xB4\x84\n"));
    ASSERT_TRUE(WriteFile(dir / "br.txt", "Termos\n"));
    const ProgramResult r =
        RunTool({"make-product", dir / "src", "-o", dir / "product", "--name", "N",
                 "--installer", ProgramFolder(dir), "--grid", "4", "--tempo", "240",
                 "--licence-lang", "ja=" + dir / "ja.txt", "--licence", dir / "en.txt",
                 "--licence-lang", "pt-BR=" + dir / "br.txt"});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("0 errors, 0 warnings")) << r.out;
    const std::string script = ReadFile(dir / "product/Installer/install.xml");
    EXPECT_NE(std::string::npos,
              script.find("</product>\n<License>Terms</License>\n<License lang='ja'>\xE5\xA5\x91"
                          "\xE7\xB4\x84</License>\n<License lang='pt-BR'>Termos</License>\n"))
        << script;
}

TEST(MakeProduct, SplitsASuiteOfMoreThan64FilesAndSaysSo)
{
    TempFolder dir;
    fs::create_directories(dir / "src/Hits");
    // The names run from Hit 00 to Hit 64, which is 65 files, one more than a single suite takes.
    for (int i = 0; i < 65; ++i)
    {
        char name[32];
        snprintf(name, sizeof name, "Hit %02d.wav", i);
        WriteClicks(dir / ("src/Hits/" + std::string(name)));
    }
    const ProgramResult r =
        RunTool({"make-product", dir / "src", "-o", dir / "product", "--name", "Many",
                 "--installer", ProgramFolder(dir), "--grid", "4", "--tempo", "240"});
    ASSERT_EQ(0, r.status) << r.out << r.err;
    // The split is announced on stderr while the run still exits 0. The first 64 files fill Hits
    // 1, and the last, Hit 64, goes alone to Hits 2.
    EXPECT_NE(std::string::npos, r.err.find("split into the suites \"Hits 1\" to \"Hits 2\""))
        << r.err;
    EXPECT_NE(std::string::npos, r.out.find("Suite \"Hits 1\": 64 files")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Suite \"Hits 2\": 1 file,")) << r.out;
    EXPECT_TRUE(fs::exists(dir / "product/Loops/Hits 2/Hit 64.rx2"));
}

// The tempo, length and time signature given to make-product reach every loop, detected or
// gridded: one second of one bar of 3/4 is 180 BPM.
TEST(MakeProduct, PassesTheTimingOptionsToEveryLoop)
{
    TempFolder dir;
    fs::create_directories(dir / "src/S");
    WriteClicks(dir / "src/S/a.wav");
    WriteClicks(dir / "src/S/b.wav");
    const std::string program = ProgramFolder(dir);
    // The first product is gridded into three slices and the second has its slices detected; both
    // must carry the same signature and tempo.
    const std::vector<std::string> slicings[] = {{"--grid", "3"}, {}};
    int n = 0;
    for (const auto& slicing : slicings)
    {
        const std::string product = dir / ("product" + std::to_string(n++));
        std::vector<std::string> args = {"make-product", dir / "src", "-o",          product,
                                         "--name",       "Waltz",     "--installer", program,
                                         "--bars",       "1",         "--sig",       "3/4"};
        args.insert(args.end(), slicing.begin(), slicing.end());
        const ProgramResult r = RunTool(args);
        ASSERT_EQ(0, r.status) << r.out << r.err;
        for (const char* loop : {"a", "b"})
        {
            // One bar of 3/4 is three beats in one second, so 3 × 60 = 180 BPM must reach each
            // loop, as info reports it.
            const ProgramResult info = RunTool({"info", product + "/Loops/S/" + loop + ".rx2"});
            EXPECT_NE(std::string::npos, info.out.find("time signature  3/4")) << info.out;
            EXPECT_NE(std::string::npos, info.out.find("tempo           180.000 BPM")) << info.out;
        }
    }
}

TEST(MakeProduct, RefusesWhatCannotMakeAProduct)
{
    TempFolder dir;
    fs::create_directories(dir / "src/A");
    WriteClicks(dir / "src/A/a.wav");
    WriteClicks(dir / "src/A/a.flac");
    const std::string program = ProgramFolder(dir);
    const struct
    {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"--name", std::string(64, 'n'), "--installer", program}, 2, "1 to 63 bytes"},
        {{"--name", "N", "--installer", program, "--grid", "4"}, 2, "--grid needs --tempo"},
        {{"--name", "N", "--installer", program}, 1, "would both be the loop \"a\""},
        {{"--name", "N", "--installer", dir / "src"}, 1, "holds no installer program"},
        {{"--name", "N", "--installer", program, "--licence-lang", "xx=" + dir / "l.txt"}, 2,
         "unknown language 'xx'"},
        {{"--name", "N", "--installer", program, "--licence-lang", "de=" + dir / "l.txt",
          "--licence-lang", "DE=" + dir / "l.txt"},
         2, "'DE' given twice"},
        {{"--name", "N", "--installer", program, "--licence-lang", "de"}, 2, "needs LANG=FILE"},
        {{"--name", "N", "--installer", program, "--licence-lang", "de=" + dir / "empty.txt"}, 1,
         "empty"},
    };
    // empty.txt holds only a line break, which the last case must treat as an empty licence.
    ASSERT_TRUE(WriteFile(dir / "empty.txt", "\n"));
    for (const auto& c : cases)
    {
        std::vector<std::string> args = {"make-product", dir / "src", "-o", dir / "out"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult r = RunTool(args);
        EXPECT_EQ(c.status, r.status) << c.message;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    }
}
