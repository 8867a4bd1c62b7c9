// quenzar-tool info, run as a program: what it prints for valid and damaged loop files, and what
// it says without its decoder library.
#include "rexlib/LoopBytes.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace toolrun;

namespace
{
// Writes the bytes to name inside dir, records a non-fatal failure if the write fails, and returns
// the path so that tests can compare it with what info prints.
std::string WriteLoop(const TempFolder& dir, const std::string& name, const loopbytes::Bytes& b)
{
    const std::string path = dir / name;
    EXPECT_TRUE(WriteFile(path, std::string(b.begin(), b.end())));
    return path;
}
} // namespace

TEST(InfoCommand, DescribesTheExample)
{
    TempFolder dir;
    const std::string path = WriteLoop(dir, "example.rx2", loopbytes::ExampleFile());
    const ProgramResult r = RunTool({"info", path});
    ASSERT_EQ(0, r.status) << r.err;
    // Two slices of 2 frames each give the 4 frames in slices; 30720 ticks are 2 beats of 15360,
    // which at 120 BPM last 1.000 s.
    EXPECT_EQ(path + "\n"
                     "  channels        1 (mono)\n"
                     "  sample rate     44100 Hz\n"
                     "  bit depth       16\n"
                     "  tempo           120.000 BPM\n"
                     "  time signature  4/4\n"
                     "  length          30720 ticks = 0 bars 2 beats\n"
                     "  duration        1.000 s at the tempo; 4 frames in slices (0.000 s)\n"
                     "  slices          2\n"
                     "      #       ticks  bar.beat.tick     frames\n"
                     "      1           0  1.1.0                  2\n"
                     "      2       15360  1.2.0                  2\n"
                     "  creator         none\n",
              r.out);
    // A successful run writes nothing to stderr.
    EXPECT_EQ("", r.err);
}

TEST(InfoCommand, JsonOfTheExample)
{
    TempFolder dir;
    const std::string path = WriteLoop(dir, "example.rx2", loopbytes::ExampleFile());
    const ProgramResult r = RunTool({"info", "--json", path});
    ASSERT_EQ(0, r.status) << r.err;
    // The whole of stdout must equal the expected JSON text kExampleJson, newline included.
    EXPECT_EQ(kExampleJson, r.out);
}

TEST(InfoCommand, ReadsWhatPackWrote)
{
    TempFolder dir;
    const std::string wav = dir / "in.wav";
    // Three seconds of 24-bit stereo silence at 96 kHz: 2 × 96000 × 3 samples.
    WriteAudio<int>(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 96000,
                    std::vector<int>(2 * 96000 * 3, 0));
    const std::string loop = dir / "in.rx2";
    // Without --detect, --grid 3 cuts the three seconds into three equal slices of 96000 frames.
    ASSERT_EQ(0, RunTool({"pack", wav, "-o", loop, "--bars", "2.25", "--sig", "6/8", "--grid", "3",
                          "--name", "Groove", "--copyright", "(c) Tessary", "--url",
                          "https://example.com"})
                     .status);
    const ProgramResult json = RunTool({"info", loop, "--json"});
    ASSERT_EQ(0, json.status) << json.err;
    // 2.25 bars of 6/8 = 6.75 quarters in 3 s: 135 BPM; 103680 ticks.
    EXPECT_EQ("{\"channels\":2,\"sampleRate\":96000,\"bitDepth\":24,\"tempo\":135000,"
              "\"ppqLength\":103680,\"timeSigNum\":6,\"timeSigDen\":8,\"slices\":["
              "{\"ppqPos\":0,\"frames\":96000},{\"ppqPos\":34560,\"frames\":96000},"
              "{\"ppqPos\":69120,\"frames\":96000}]}\n",
              json.out);
    const ProgramResult text = RunTool({"info", loop});
    ASSERT_EQ(0, text.status) << text.err;
    // Slice 2 starts at 34560 ticks, which is 4.5 eighths of 7680 ticks, so it is printed as beat
    // 5 of bar 1 plus 3840 ticks.
    for (const char* line :
         {"  channels        2 (stereo)\n", "  tempo           135.000 BPM\n",
          "  length          103680 ticks = 2 bars 1 beat 3840 ticks\n",
          "  duration        3.000 s at the tempo; 288000 frames in slices (3.000 s)\n",
          "      2       34560  1.5.3840           96000\n", "  name            Groove\n",
          "  copyright       (c) Tessary\n", "  url             https://example.com\n"})
        EXPECT_NE(std::string::npos, text.out.find(line)) << line << "in\n" << text.out;
}

TEST(InfoCommand, DamagedFileNamesFileAndFault)
{
    TempFolder dir;
    loopbytes::Bytes corrupt = loopbytes::ExampleFile();
    corrupt[105] ^= 1; // audio no longer matches CSUM
    loopbytes::Bytes cut = loopbytes::ExampleFile();
    // 60 bytes, fewer than the FORM header's size field announces.
    cut.resize(60);
    const struct
    {
        const char* name;
        loopbytes::Bytes bytes;
        const char* message;
    } cases[] = {
        {"corrupt.rx2", corrupt, "checksum mismatch: the audio is corrupt"},
        {"cut.rx2", cut, "truncated: shorter than its FORM size says"},
        {"empty.rx2", {}, "too short to be a loop file"},
        {"riff.rx2",
         {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'},
         "not a loop file (does not begin with FORM)"},
    };
    for (const auto& c : cases)
    {
        const std::string path = WriteLoop(dir, c.name, c.bytes);
        const ProgramResult r = RunTool({"info", path});
        // A damaged file gives status 1 and one stderr line naming the tool, the path and the
        // fault, with nothing on stdout.
        EXPECT_EQ(1, r.status) << c.name;
        EXPECT_EQ("quenzar-tool info: " + path + ": " + c.message + "\n", r.err);
        EXPECT_EQ("", r.out) << c.name;
    }
}

TEST(InfoCommand, SaysSoWithoutItsLibrary)
{
    TempFolder dir;
    // A copy of the tool alone in the temporary folder, with no librexshared.so beside it; it must
    // stop with status 1 and the message below.
    const std::string lonely = dir / "quenzar-tool";
    ASSERT_TRUE(std::filesystem::copy_file(QZ_TOOL_PATH, lonely));
    const std::string path = WriteLoop(dir, "example.rx2", loopbytes::ExampleFile());
    const ProgramResult r = RunProgram(lonely, {"info", path});
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("quenzar-tool info: librexshared.so: decoder library not found\n", r.err);
}
