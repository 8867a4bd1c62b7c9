// The loop converter: suites, loops, names and failures, against what the loop files say the
// library must hold (data.xml as a text-mode file of the platform). The decoder library is the
// real one beside the test program, or the stand-in one where a test needs a render to fail.
#include "QevUtils.h"
#include "RexLoader.h"
#include "SampleConversion.h"
#include "library/SageMakerConvertTest.h"
#include "library/WorkedExample.h"

#include "import/RexFakeLibrary.h"

#include <cstdint>
#include <cstring>

namespace sagemakerconvert
{
namespace
{
TEST_F(SageMakerConvertTest, WorkedExample)
{
    // The slice lengths of 22050 frames each, ticks 0 and 30720 and length 61440 reproduce the
    // loop of SageFile's worked example, so the converter's data.xml must match it exactly.
    TestLoop loop = Loop(2, 16, {22050, 22050});
    loop.ticks = {0, 30720};
    loop.length = 61440;
    const std::string path = Write("Loop1.rx2", loop);

    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(path.c_str()));
    ASSERT_TRUE(maker.CloseSuite());

    // TextModeBytes turns the expected text into what a text-mode write produces on this platform,
    // since data.xml is written that way.
    EXPECT_EQ(ReadFile(Suite() + "data.xml"), TextModeBytes(WorkedExampleXml()));
    // The Audio file is a 54-byte header followed by 44100 frames of 2 channels at 2 bytes each:
    // 54 + 44100 × 4 bytes.
    EXPECT_EQ(54u + 44100 * 4, fs::file_size(Suite() + "Loop1/Audio"));
    ExpectAudio(Suite() + "Loop1/", loop);
    // Tree lists paths relative to the suite, with folders ending in "/"; no temporary file may
    // remain after CloseSuite.
    EXPECT_EQ(Tree(Suite()), (std::vector<std::string>{"Loop1/", "Loop1/Audio", "data.xml"}));
}

TEST_F(SageMakerConvertTest, LayoutsDepthsAndRates)
{
    struct Case
    {
        int channels;
        int depth;
        uint32_t rate;
        uint32_t tempo;
        uint32_t num, den;
        uint32_t gap;
    };
    // The cases cross mono and stereo, 16 and 24 bits, rates from 11025 to 192000 Hz, tempos in
    // thousandths (120000 becoming 120.0, as TempoAsOnMacOsX shows), time signatures and gaps, all
    // in one suite.
    const Case cases[] = {
        {1, 16, 44100, 120000, 4, 4, 0}, {2, 16, 48000, 90000, 3, 4, 5},
        {1, 24, 96000, 123456, 7, 8, 0}, {2, 24, 22050, 174321, 6, 8, 17},
        {1, 16, 11025, 60000, 5, 16, 3}, {2, 24, 192000, 1, 4, 4, 0},
    };
    std::vector<std::pair<std::string, TestLoop>> expected;
    std::vector<std::string> paths;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
    {
        const Case& c = cases[i];
        // The last slice length and the fourth argument vary with i, so no two loops produce the
        // same audio, and a mix-up between loop folders would show in ExpectAudio.
        TestLoop loop = Loop(c.channels, c.depth, {300, 7, 1000 + uint32_t(i)}, uint32_t(i + 3));
        loop.rate = c.rate;
        loop.tempo = c.tempo;
        loop.num = c.num;
        loop.den = c.den;
        loop.gap = c.gap;
        loop.ticks = {5, 900, 2000};
        // The names contain a space, so folders such as "Loop 0" must be created exactly as
        // written.
        const std::string name = "Loop " + std::to_string(i);
        paths.push_back(Write(name + ".rx2", loop));
        expected.push_back({name, loop});
    }
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    for (const std::string& path : paths)
        EXPECT_TRUE(maker.AddRexFile(path.c_str())) << path;
    ASSERT_TRUE(maker.CloseSuite());
    // The expected description is built from the same TestLoop values, so every loop's rate,
    // tempo, signature and slices must reach data.xml in the order the loops were added.
    EXPECT_EQ(ReadFile(Suite() + "data.xml"), TextModeBytes(SuiteXml("Suite1", expected)));
    for (const auto& loop : expected)
        ExpectAudio(Suite() + loop.first + "/", loop.second);
}

TEST_F(SageMakerConvertTest, ALoopWithoutSlices)
{
    TestLoop loop = Loop(1, 24, {});
    loop.rate = 48000;
    loop.gap = 10;
    const std::string path = Write("Empty.rx2", loop);
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(path.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    // With no slice the loop's STOP is -1, as SageFile writes for a loop without slices.
    EXPECT_EQ(ReadFile(Suite() + "data.xml"), TextModeBytes(SuiteXml("Suite1", {{"Empty", loop}})));
    EXPECT_NE(std::string::npos, ReadFile(Suite() + "data.xml").find("STOP = \"-1\""));
    // No slice to say otherwise: 2 channels, 16 bits, 44100 Hz, 0 frames.
    const std::string bytes = ReadFile(Suite() + "Empty/Audio");
    // 54 bytes is the header alone: with 0 frames, 54 + frames × bytes per frame leaves nothing
    // after it.
    ASSERT_EQ(54u, bytes.size());
    const Aiff aiff = ParseAiff(bytes);
    ASSERT_TRUE(aiff.ok);
    EXPECT_EQ(2, aiff.channels);
    EXPECT_EQ(16, aiff.bits);
    EXPECT_EQ(0u, aiff.frames);
    // The rate is compared in its encoded header form, as RateBytes produces it.
    EXPECT_EQ(RateBytes(44100), aiff.rate);
}

TEST_F(SageMakerConvertTest, SlicesLongerThanOneBlockFollowEachOther)
{
    // One slice in each loop, the first mono slice and the last stereo slice, is hundreds of
    // thousands of frames long beside a few-frame neighbour. ExpectAudio must still find every
    // frame of both loops in order.
    const TestLoop mono = Loop(1, 16, {1000003, 2}, 7);
    const TestLoop stereo = Loop(2, 16, {3, 500001}, 8);
    const std::string monoPath = Write("Mono.rx2", mono);
    const std::string stereoPath = Write("Stereo.rx2", stereo);
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(monoPath.c_str()));
    ASSERT_TRUE(maker.AddRexFile(stereoPath.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    ExpectAudio(Suite() + "Mono/", mono);
    ExpectAudio(Suite() + "Stereo/", stereo);
    EXPECT_EQ(ReadFile(Suite() + "data.xml"),
              TextModeBytes(SuiteXml("Suite1", {{"Mono", mono}, {"Stereo", stereo}})));
}

TEST_F(SageMakerConvertTest, BaseLoopNames)
{
    const std::string a62(62, 'a');
    // The cases show the rule. The last four bytes are dropped when the file name is longer than
    // four bytes, whatever they are: "abcde" gives "a", while "a.rx" and ".rx2" stay whole. The
    // result is then cut to 63 bytes at a UTF-8 character boundary. For example, a62 plus the
    // three-byte euro sign is 65 bytes and loses the whole sign, leaving 62.
    const struct
    {
        std::string path;
        std::string name;
    } cases[] = {
        {"/l/Break 02.rex", "Break 02"},
        {"/l/ab.rx2", "ab"},
        {"/l/abcde", "a"},
        {"/l/a.rx", "a.rx"},
        {"/l/.rx2", ".rx2"},
        {"/l/Café.rx2", "Café"},
        {"/l/Sub/Deep/Funk & Soul.rcy", "Funk & Soul"},
        {"/l/" + std::string(70, 'b') + ".rx2", std::string(63, 'b')},
        {"/l/" + a62 + "c.rx2", a62 + "c"},
        // An "é" at bytes 63 and 64 is not cut in two.
        {"/l/" + a62 + "\xC3\xA9.rx2", a62},
        {"/l/" + a62 + "\xE2\x82\xAC.rx2", a62},
        // The extension cut falls inside the euro sign: its lead byte goes too.
        {"/l/\xE2\x82\xAC"
         "abc",
         ""},
    };
    for (const auto& c : cases)
    {
        char name[SageMaker::kLoopNameSize];
        SageMaker::BaseLoopName(Native(c.path).c_str(), name);
        EXPECT_EQ(c.name, name) << c.path;
    }
}

TEST_F(SageMakerConvertTest, SameNamesInOneSuiteGetNumbers)
{
    // 61 'n' plus the two-byte "é" make exactly 63 bytes, the longest name that fits without a
    // number.
    const std::string long63 = std::string(61, 'n') + "\xC3\xA9";
    // An "é" at bytes 60 and 61, where "(1)" has to begin.
    const std::string straddle = std::string(59, 'n') + "\xC3\xA9" + "nn";
    // A repeated name gets "(n)" with the lowest n whose name is not yet taken in this suite. The
    // second Funk becomes Funk(1), the file named Funk(2) keeps its own name, and the next Funk
    // skips to Funk(3). When the name with its number would pass 63 bytes, the base is shortened:
    // long63 with "(1)" keeps 60 'n', and straddle keeps only 59.
    const struct
    {
        std::string file;
        std::string name;
    } cases[] = {
        {"A/Funk.rx2", "Funk"},
        {"B/Funk.rx2", "Funk(1)"},
        {"C/Funk(2).rx2", "Funk(2)"},
        {"D/Funk.rex", "Funk(3)"},
        // Another name where the file system tells case apart; a number where it does not.
        {"E/funk.rx2", QevSameFileName("funk", "Funk") ? "funk(4)" : "funk"},
        {"F/" + long63 + ".rx2", long63},
        // The base gives way to the number, never in the middle of a character.
        {"G/" + long63 + ".rx2", std::string(60, 'n') + "(1)"},
        {"H/" + long63 + ".rx2", std::string(60, 'n') + "(2)"},
        {"I/" + straddle + ".rx2", straddle},
        {"J/" + straddle + ".rx2", std::string(59, 'n') + "(1)"},
    };
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    std::vector<std::pair<std::string, TestLoop>> expected;
    uint32_t seed = 1;
    for (const auto& c : cases)
    {
        const TestLoop loop = Loop(1, 16, {50, 60}, seed++);
        char name[SageMaker::kLoopNameSize];
        const std::string path = Write(c.file, loop);
        // LoopName gives the name the next AddRexFile will use without adding anything; the final
        // description checks that AddRexFile agrees.
        maker.LoopName(path.c_str(), name);
        EXPECT_EQ(c.name, name);
        EXPECT_TRUE(maker.AddRexFile(path.c_str())) << c.file;
        expected.push_back({c.name, loop});
    }
    ASSERT_TRUE(maker.CloseSuite());
    EXPECT_EQ(ReadFile(Suite() + "data.xml"), TextModeBytes(SuiteXml("Suite1", expected)));
    // No loop's audio replaced another's.
    for (const auto& loop : expected)
        ExpectAudio(Suite() + loop.first + "/", loop.second);

    // Another suite starts with no name taken.
    const std::string again = Write("Z/Funk.rx2", Loop(1, 16, {5}));
    // CreateSuite for Suite2 starts with no names taken, so the same base name is used again as
    // plain Funk.
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite2"));
    ASSERT_TRUE(maker.AddRexFile(again.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    EXPECT_TRUE(fs::exists(Suite("Kit", "Suite2") + "Funk/Audio"));
}

TEST_F(SageMakerConvertTest, FailedLoopsLeaveNoTraceAndKeepNoName)
{
    TestLoop good = Loop(2, 24, {100, 200}, 5);
    loopbytes::Bytes damaged = LoopFile(good);
    // One bit in the file's last bytes is flipped, which the expected reason reports as a checksum
    // mismatch.
    damaged[damaged.size() - 3] ^= 0x40;
    const std::string damagedPath = LoopPath("X/Funk.rx2");
    ASSERT_TRUE(MakeFolders(LoopPath("X")));
    ASSERT_TRUE(WriteFile(damagedPath, std::string(damaged.begin(), damaged.end())));

    // The ..rx2 file loses its last four bytes, leaving ".", and the euro case leaves an empty
    // name, as in BaseLoopName; no folder can take either name. Each failure's text from
    // FailureReason is compared exactly.
    const struct
    {
        const char* what;
        std::string path;
        const char* reason;
    } failures[] = {
        {"missing", LoopPath("Gone/Funk.rx2"), "file missing"},
        {"damaged", damagedPath, "damaged loop file: checksum mismatch: the audio is corrupt"},
        {"not a loop", WriteText("Y/Funk.rx2", "just some text"),
         "not a loop file: does not begin with FORM"},
        {"a folder", LoopPath("X"), "file unreadable: not a regular file"},
        {"a name no folder can have", Write("..rx2", good), "a name the file system cannot hold"},
        {"an empty name",
         Write("\xE2\x82\xAC"
               "abc",
               good),
         "a name the file system cannot hold"},
        {"a path the importer cannot hold", Native(m_folder / std::string(300, 'p')),
         "path too long"},
    };
    const std::string goodPath = Write("Good/Funk.rx2", good);
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    for (const auto& f : failures)
    {
        EXPECT_FALSE(maker.AddRexFile(f.path.c_str())) << f.what;
        EXPECT_EQ(maker.FailureReason(), f.reason) << f.what;
        // No earlier suite exists here, so KeepEarlierLoop has nothing to keep for any failed
        // path.
        EXPECT_FALSE(maker.KeepEarlierLoop(f.path.c_str())) << f.what;
        // After each failure the suite folder holds only SageFile's temporary, so no loop folder
        // is left behind.
        EXPECT_EQ(Tree(Suite()), std::vector<std::string>{"data.xml.quenzar-tmp"}) << f.what;
    }
    // The good loop is named Funk although every failed file was also a Funk, so failed loops take
    // no name.
    ASSERT_TRUE(maker.AddRexFile(goodPath.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    EXPECT_EQ(ReadFile(Suite() + "data.xml"), TextModeBytes(SuiteXml("Suite1", {{"Funk", good}})));
    ExpectAudio(Suite() + "Funk/", good);
    EXPECT_EQ(Tree(Suite()), (std::vector<std::string>{"Funk/", "Funk/Audio", "data.xml"}));
}

TEST_F(SageMakerConvertTest, LoopsNamedLikeTheSuitesOwnFilesAreRenamed)
{
    const TestLoop a = Loop(1, 16, {10}, 1);
    const TestLoop b = Loop(2, 16, {12}, 2);
    // The loop names data.xml and data.xml.quenzar-tmp would collide with the suite's own
    // description and its temporary, so both get "(1)" although no loop took those names before.
    const std::string first = Write("data.xml.rx2", a);
    const std::string second = Write("data.xml.quenzar-tmp.rx2", b);
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(first.c_str()));
    ASSERT_TRUE(maker.AddRexFile(second.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    EXPECT_EQ(
        ReadFile(Suite() + "data.xml"),
        TextModeBytes(SuiteXml("Suite1", {{"data.xml(1)", a}, {"data.xml.quenzar-tmp(1)", b}})));
    ExpectAudio(Suite() + "data.xml(1)/", a);
    ExpectAudio(Suite() + "data.xml.quenzar-tmp(1)/", b);
}

TEST_F(SageMakerConvertTest, AReinstallationKeepsTheLoopsThatFailThisTime)
{
    const TestLoop a = Loop(1, 16, {10, 20}, 1);
    const TestLoop b = Loop(2, 24, {30}, 2);
    const TestLoop c = Loop(1, 16, {5}, 3);
    const TestLoop b2 = Loop(2, 24, {31}, 4);
    // A name that the description has to escape; Windows refuses quotes and angle brackets.
    const std::string bName = QorNameAllowed("B&\"<") ? "B&\"<" : "B&";
    const std::vector<std::string> paths = {Write("A.rx2", a), Write(bName + ".rx2", b),
                                            Write("C.rx2", c), Write("X/" + bName + ".rx2", b2)};
    {
        // The first run installs A, B, C and the second B under its "(1)" name; the Maker is
        // destroyed before the second run begins.
        Maker maker;
        ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
        for (const std::string& path : paths)
            ASSERT_TRUE(maker.AddRexFile(path.c_str()));
        ASSERT_TRUE(maker.CloseSuite());
    }
    const std::string installed = ReadFile(Suite() + "data.xml");
    // This audio is kept so that the test can later confirm that keeping the earlier loop leaves
    // its file untouched.
    const std::string audioB = ReadFile(Suite() + bName + "(1)/Audio");

    // This time the first B is damaged, the second B is gone, and so is C's audio.
    WriteText(bName + ".rx2", "damaged");
    fs::remove(paths[3]);
    fs::remove(Suite() + "C/Audio");
    WriteText("C.rx2", "damaged");
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    EXPECT_TRUE(maker.AddRexFile(paths[0].c_str()));
    EXPECT_FALSE(maker.AddRexFile(paths[1].c_str()));
    // After AddRexFile fails, KeepEarlierLoop returns true, and the loop's earlier entry and audio
    // stay in the suite under its earlier name.
    EXPECT_TRUE(maker.KeepEarlierLoop(paths[1].c_str()));
    EXPECT_FALSE(maker.AddRexFile(paths[2].c_str()));
    EXPECT_FALSE(maker.KeepEarlierLoop(paths[2].c_str())); // its audio is gone
    EXPECT_FALSE(maker.AddRexFile(paths[3].c_str()));
    // The loop file is gone, yet its earlier entry is kept, so keeping depends on the earlier
    // suite, not on the loop file.
    EXPECT_TRUE(maker.KeepEarlierLoop(paths[3].c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    // C, whose audio was removed, is dropped from the new description, while A is written anew and
    // both B entries keep their earlier contents.
    EXPECT_EQ(ReadFile(Suite() + "data.xml"),
              TextModeBytes(SuiteXml("Suite1", {{"A", a}, {bName, b}, {bName + "(1)", b2}})));
    ExpectAudio(Suite() + bName + "(1)/", b2);
    EXPECT_EQ(audioB, ReadFile(Suite() + bName + "(1)/Audio"));
    EXPECT_NE(installed, ReadFile(Suite() + "data.xml"));

    // A suite whose earlier data.xml is not ours keeps nothing.
    ASSERT_TRUE(WriteFile(Suite() + "data.xml", "<LOOP NAME = \"A\">"));
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    EXPECT_FALSE(maker.AddRexFile(paths[2].c_str()));
    EXPECT_FALSE(maker.KeepEarlierLoop(paths[2].c_str()));
    ASSERT_TRUE(maker.CloseSuite());
}

TEST_F(SageMakerConvertTest, ALoopFolderBlockedByAFileFails)
{
    const TestLoop loop = Loop(1, 16, {10});
    fs::create_directories(Suite());
    ASSERT_TRUE(WriteFile(Suite() + "Funk", "in the way"));
    const std::string path = Write("Funk.rx2", loop);
    const std::string next = Write("Next.rx2", loop);
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    // A file where the loop folder should go makes this loop fail, leaves that file untouched and
    // does not stop the next loop.
    EXPECT_FALSE(maker.AddRexFile(path.c_str()));
    EXPECT_TRUE(maker.AddRexFile(next.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    EXPECT_EQ(ReadFile(Suite() + "Funk"), "in the way");
    EXPECT_EQ(ReadFile(Suite() + "data.xml"), TextModeBytes(SuiteXml("Suite1", {{"Next", loop}})));
}

TEST_F(SageMakerConvertTest, ADecoderFailureLeavesNoLoop)
{
    fs::create_directories(Suite() + "Old");
    ASSERT_TRUE(WriteFile(Suite() + "Old/Audio", "an earlier run's audio"));
    // These text files are read through the library at REXFAKE_PATH, chosen by UseLibrary below.
    // The first two must fail, and the third, 600003 frames over two slices, must succeed.
    const std::string failing = WriteText("Bad.rx2", "FAKE\nslices=100@0,50@10\nrenderfail=1\n");
    const std::string failingOld =
        WriteText("Old.rx2", "FAKE\nchannels=2\nslices=10@0\nrenderfail=0\n");
    const std::string good = WriteText("Good.rx2", "FAKE\nchannels=2\nslices=600000@0,3@7680\n");
    Maker maker;
    maker.UseLibrary(REXFAKE_PATH);
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    EXPECT_FALSE(maker.AddRexFile(failing.c_str()));
    EXPECT_FALSE(maker.AddRexFile(failingOld.c_str()));
    EXPECT_TRUE(maker.AddRexFile(good.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    // Neither failing loop leaves a folder, and the earlier run's Old folder, named like the
    // second failing loop, is neither removed nor overwritten.
    EXPECT_EQ(Tree(Suite()),
              (std::vector<std::string>{"Good/", "Good/Audio", "Old/", "Old/Audio", "data.xml"}));
    EXPECT_EQ(ReadFile(Suite() + "Old/Audio"), "an earlier run's audio");
    const std::string xml = ReadFile(Suite() + "data.xml");
    EXPECT_EQ(std::string::npos, xml.find("\"Bad\""));
    EXPECT_EQ(std::string::npos, xml.find("\"Old\""));
    // STOP is the last frame: slices of 600000 and 3 frames give 600003 frames, so STOP is 600002.
    EXPECT_NE(std::string::npos, xml.find("<LOOP START = \"0\" STOP = \"600002\" "
                                          "AUDIOFILENAME = \"Good\" NAME = \"Good\">"));

    // The good loop's frames, across the block boundary at 500,000 stereo frames.
    const Aiff aiff = ParseAiff(ReadFile(Suite() + "Good/Audio"));
    ASSERT_TRUE(aiff.ok);
    ASSERT_EQ(600003u * 2, aiff.samples.size());
    bool same = true;
    for (long f = 0; f < 600003 && same; f++)
    {
        // Frames 0 to 599999 belong to slice 0 at their own index; frame 600001, for example, is
        // slice 1 at position 1.
        const long slice = f < 600000 ? 0 : 1;
        const long at = slice ? f - 600000 : f;
        // Each stereo frame holds two interleaved samples, each compared with FakeSample converted
        // to 16 bits; the loop stops at the first mismatch.
        for (int c = 0; c < 2; c++)
            same = same &&
                   aiff.samples[size_t(2 * f + c)] == SampleFromFloat(FakeSample(slice, at, c), 16);
    }
    EXPECT_TRUE(same);
}

TEST_F(SageMakerConvertTest, AnEarlierRunsFolderIsReplaced)
{
    fs::create_directories(Suite() + "Funk");
    // The earlier run's Funk audio and data.xml must be replaced by the new loop's, not kept
    // beside them.
    ASSERT_TRUE(WriteFile(Suite() + "Funk/Audio", "old audio"));
    ASSERT_TRUE(WriteFile(Suite() + "data.xml", "old description"));
    const TestLoop loop = Loop(2, 16, {40, 41});
    const std::string path = Write("Funk.rx2", loop);
    Maker maker;
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    ASSERT_TRUE(maker.AddRexFile(path.c_str()));
    ASSERT_TRUE(maker.CloseSuite());
    ExpectAudio(Suite() + "Funk/", loop);
    EXPECT_EQ(ReadFile(Suite() + "data.xml"), TextModeBytes(SuiteXml("Suite1", {{"Funk", loop}})));
}

TEST_F(SageMakerConvertTest, ASuiteThatCannotBeEnteredWritesNothing)
{
    const std::string loop = Write("Funk.rx2", Loop(1, 16, {10}));
    // Each case makes CreateSuite fail. The causes are a suite or product name that is not a
    // single plain folder name, a file where the product or suite folder goes, or a folder where
    // the temporary description must be created.
    const struct
    {
        const char* what;
        std::string product;
        std::string suite;
        std::function<void()> prepare;
    } cases[] = {
        {"suite name ..", "Kit", "..", [] {}},
        {"empty suite name", "Kit", "", [] {}},
        {"suite name with a slash", "Kit", "a/b", [] {}},
        {"product name .", ".", "Suite1", [] {}},
        {"product folder is a file", "Kit", "Suite1",
         [&]
         {
             fs::create_directories(Root() + "User Libraries");
             ASSERT_TRUE(WriteFile(Root() + "User Libraries/Kit", "file"));
         }},
        {"suite folder is a file", "Kit", "Suite1",
         [&]
         {
             fs::create_directories(Root() + "User Libraries/Kit");
             ASSERT_TRUE(WriteFile(Root() + "User Libraries/Kit/Suite1", "file"));
         }},
        {"data.xml cannot be started", "Kit", "Suite1",
         [&] { fs::create_directories(Suite() + "data.xml.quenzar-tmp/full"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Root is emptied before each case, so one case's folders cannot hide another case's
        // failure.
        fs::remove_all(Root());
        fs::create_directories(Root());
        c.prepare();
        const std::vector<std::string> before = Tree(Root());
        Maker maker;
        EXPECT_FALSE(maker.CreateSuite(c.product.c_str(), c.suite.c_str()));
        // After a failed CreateSuite, AddRexFile and CloseSuite also return false.
        EXPECT_FALSE(maker.AddRexFile(loop.c_str()));
        EXPECT_FALSE(maker.CloseSuite());
        // At most the folders on the way to the suite are new.
        for (const std::string& path : Tree(Root()))
        {
            if (std::find(before.begin(), before.end(), path) != before.end())
                continue;
            // Only the product folders on the way to the suite may be created; the suite folder
            // itself must not be.
            EXPECT_TRUE(path == "User Libraries/" || path == "User Libraries/Kit/") << path;
        }
    }
}

TEST_F(SageMakerConvertTest, NoInstrumentNoSuite)
{
    // Without this folder under share, CreateSuite fails and creates nothing there.
    fs::remove_all(fs::u8path(m_folder / "share/Spectrasonics"));
    Maker maker;
    EXPECT_FALSE(maker.CreateSuite("Kit", "Suite1"));
    EXPECT_TRUE(Tree(m_folder / "share").empty());
}

TEST_F(SageMakerConvertTest, CloseSuiteTellsWhetherDataXmlIsInPlace)
{
    Maker maker;
    // CloseSuite returns true only for an open suite whose data.xml is put in place: it is false
    // before CreateSuite and false again after the first close.
    EXPECT_FALSE(maker.CloseSuite());
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    EXPECT_TRUE(maker.CloseSuite());
    EXPECT_EQ(ReadFile(Suite() + "data.xml"), TextModeBytes(SuiteXml("Suite1", {})));
    EXPECT_FALSE(maker.CloseSuite());

    // A folder in data.xml's place cannot be replaced by it.
    fs::remove(Suite() + "data.xml");
    fs::create_directories(Suite() + "data.xml/inside");
    ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
    // A folder named data.xml cannot be replaced, so CloseSuite fails, the folder stays and the
    // temporary is removed.
    EXPECT_FALSE(maker.CloseSuite());
    EXPECT_EQ(Tree(Suite()), (std::vector<std::string>{"data.xml/", "data.xml/inside/"}));
}

TEST_F(SageMakerConvertTest, TempoAsOnMacOsX)
{
    const struct
    {
        int32_t tempo;
        uint32_t bits;
    } cases[] = {{120000, 0x42f00000},
                 {90000, 0x42b40000},
                 {123456, 0x42f6e979},
                 {1, 0x3a83126f},
                 {60000, 0x42700000}};
    for (const auto& c : cases)
    {
        // The cases show the tempo in thousandths: 120000 becomes 120.0, with bits 42f00000, and 1
        // becomes about 0.001, with bits 3a83126f.
        const float tempo = SageMaker::LoopTempo(c.tempo);
        uint32_t bits;
        memcpy(&bits, &tempo, sizeof bits);
        EXPECT_EQ(c.bits, bits) << c.tempo;
    }
}

TEST_F(SageMakerConvertTest, TheLibraryIsLoadedByTheFirstLoop)
{
    const std::string path = WriteText("A.rx2", "FAKE\nslices=10@0\n");
    // The loader's bindings answer without a library.
    const auto loaded = []
    {
        REXInfo info;
        // The DLL-not-loaded error from REXGetInfo means the bindings have no library; any other
        // answer counts as loaded.
        return REXGetInfo(0, sizeof info, &info) != kREXImplError_DLLNotLoaded;
    };
    {
        Maker maker;
        maker.UseLibrary(REXFAKE_PATH);
        // InitImport succeeds without loading the library; only the first AddRexFile loads it.
        EXPECT_TRUE(maker.InitImport());
        ASSERT_TRUE(maker.CreateSuite("Kit", "Suite1"));
        EXPECT_FALSE(loaded());
        EXPECT_TRUE(maker.AddRexFile(path.c_str()));
        EXPECT_TRUE(loaded());
        EXPECT_TRUE(maker.CloseSuite());
    }
    // Destroying the Maker unloads the library again.
    EXPECT_FALSE(loaded());
}
} // namespace
} // namespace sagemakerconvert
