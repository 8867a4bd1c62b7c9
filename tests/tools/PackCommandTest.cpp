// quenzar-tool pack, run as a program: the format's example byte for byte (and read back by
// info), the musical arithmetic, and every refusal with its exit status.
#include "rexlib/LoopBytes.h"
#include "tools/ToolRun.h"

#include <gtest/gtest.h>

using namespace toolrun;

namespace
{
// The example of the format: a mono 16-bit 44100 Hz WAV of the four samples.
std::string WriteExampleWav(const TempFolder& dir)
{
    // The four samples include the most negative and the most positive 16-bit values.
    const std::string path = dir / "example.wav";
    WriteAudio<short>(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, {0, -32768, 32767, 256});
    return path;
}

// A silent mono 16-bit WAV of `frames` frames at `rate`.
std::string WriteSilence(const TempFolder& dir, long frames, int rate, int channels = 1)
{
    // The name carries frames, rate and channels, so silences in one folder never overwrite each
    // other. It also lets a case name its file in advance, as the bars-below-range case does.
    const std::string path = dir / ("silence-" + std::to_string(frames) + "-" +
                                    std::to_string(rate) + "-" + std::to_string(channels) + ".wav");
    WriteAudio<short>(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate,
                      std::vector<short>(size_t(frames * channels), 0));
    return path;
}

uint32_t Be32At(const std::vector<uint8_t>& b, size_t at)
{
    // Reads four bytes at an offset as a big-endian 32-bit value, the order in which the chunk
    // fields are checked.
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}

bool OneLine(const std::string& text)
{
    // True only for exactly one line ending in a newline: the first newline must also be the last
    // character.
    return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1;
}
} // namespace

TEST(PackCommand, WritesTheFormatsExampleByteForByte)
{
    TempFolder dir;
    // Two slices at frames 0 and 2, tempo 120 and half a bar must yield exactly the bytes of
    // loopbytes::ExampleFile, with stderr left empty.
    const ProgramResult r = RunTool({"pack", WriteExampleWav(dir), "-o", dir / "example.rx2",
                                     "--slices", "0,2", "--tempo", "120", "--bars", "0.5"});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    EXPECT_EQ(loopbytes::ExampleFile(), ReadBytes(dir / "example.rx2"));

    // Reading the file back with info --json must print exactly kExampleJson.
    const ProgramResult info = RunTool({"info", dir / "example.rx2", "--json"});
    ASSERT_EQ(0, info.status) << info.err;
    EXPECT_EQ(kExampleJson, info.out);
}

TEST(PackCommand, WritesMetaOnlyForTextOptionsAfterHead)
{
    TempFolder dir;
    const std::string wav = WriteExampleWav(dir);
    // --url comes before --name on the command line, yet name is written first, and META lands
    // between HEAD and SLCE.
    ASSERT_EQ(0, RunTool({"pack", wav, "-o", dir / "m.rx2", "--tempo", "120", "--url", "uv",
                          "--name", "N\xC3\xA9"})
                     .status);
    const std::vector<uint8_t> b = ReadBytes(dir / "m.rx2");
    // FORM header (12), HEAD (8 + 24), then META.
    ASSERT_GT(b.size(), 44u + 16u);
    EXPECT_EQ("META", std::string(b.begin() + 44, b.begin() + 48));
    const uint32_t size = Be32At(b, 48);
    // The payload is 5 + 3 + 1 + 6 = 15 bytes. That is odd, so one zero byte pads it and SLCE
    // starts at 52 + 15 + 1 = 68.
    EXPECT_EQ("name=N\xC3\xA9\nurl=uv", std::string(b.begin() + 52, b.begin() + 52 + size));
    EXPECT_EQ(0, b[52 + size]) << "odd META padded";
    EXPECT_EQ("SLCE", std::string(b.begin() + 53 + size, b.begin() + 57 + size));
}

// Tempo, length and slice positions as pack computes them, read back from the file.
TEST(PackCommand, ComputesTempoLengthAndPositionsExactly)
{
    TempFolder dir;
    const struct
    {
        const char* what;
        long frames;
        int rate;
        std::vector<std::string> options;
        // Tempo is in thousandths of a BPM and length in ticks, at 15360 per quarter note. For
        // example, 0.3 bars of 7/8 is 0.3 × 3.5 = 1.05 quarters, or 16128 ticks. 119.9995 BPM is
        // 119999.5 thousandths and rounds half away to 120000; 119.9994999 gives 119999.
        uint32_t tempo, length, num, den;
        // A position is the slice's first frame × length / frame count, rounded half away: 1 × 3 /
        // 2 = 1.5 gives 2, and 10 × 61440 / 100 gives 6144. Grid starts are i × frames / 3 rounded
        // down (0, 3, 6 for 10 frames), so the last slice takes 4. Frames before the first slice
        // belong to none.
        std::vector<uint32_t> positions, firstFrames, lengths;
    } cases[] = {
        {"tempo alone: four beats",
         88200,
         44100,
         {"--tempo", "120"},
         120000,
         61440,
         4,
         4,
         {0},
         {0},
         {88200}},
        {"bars alone give the tempo",
         88200,
         44100,
         {"--bars", "1"},
         120000,
         61440,
         4,
         4,
         {0},
         {0},
         {88200}},
        {"bars alone, 3/4",
         66150,
         44100,
         {"--bars", "1", "--sig", "3/4"},
         120000,
         46080,
         3,
         4,
         {0},
         {0},
         {66150}},
        {"tempo and bars both as given",
         1000,
         48000,
         {"--tempo", "90.5", "--bars", "0.3", "--sig", "7/8"},
         90500,
         16128,
         7,
         8,
         {0},
         {0},
         {1000}},
        {"tempo rounded half away",
         48000,
         48000,
         {"--tempo", "119.9995"},
         120000,
         30720,
         4,
         4,
         {0},
         {0},
         {48000}},
        {"tempo thousandths below half",
         48000,
         48000,
         {"--tempo", "119.9994999"},
         119999,
         30720,
         4,
         4,
         {0},
         {0},
         {48000}},
        {"grid of 3 over 10 frames",
         10,
         1000,
         {"--tempo", "60", "--grid", "3"},
         60000,
         154,
         4,
         4,
         {0, 46, 92},
         {0, 3, 6},
         {3, 3, 4}},
        {"position rounded half away",
         2,
         1000,
         {"--tempo", "5.859", "--slices", "0,1"},
         5859,
         3,
         4,
         4,
         {0, 2},
         {0, 1},
         {1, 1}},
        {"frames before the first slice",
         100,
         1000,
         {"--tempo", "60", "--bars", "1", "--slices", "10,60"},
         60000,
         61440,
         4,
         4,
         {6144, 36864},
         {10, 60},
         {50, 40}},
        {"bars of sixty-fourths",
         44100,
         44100,
         {"--bars", "64", "--sig", "4/64"},
         960000,
         245760,
         4,
         64,
         {0},
         {0},
         {44100}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string out = dir / "loop.rx2";
        // Every case overwrites loop.rx2. No text option is given, so no META shifts the fixed
        // offsets read below.
        std::vector<std::string> args = {"pack", WriteSilence(dir, c.frames, c.rate), "-o", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProgramResult r = RunTool(args);
        ASSERT_EQ(0, r.status) << r.err;
        const std::vector<uint8_t> b = ReadBytes(out);
        // HEAD data at 20: tempo at +12, length at +16, signature at +20.
        EXPECT_EQ(c.tempo, Be32At(b, 32));
        EXPECT_EQ(c.length, Be32At(b, 36));
        // The signature is two 16-bit big-endian fields, numerator then denominator.
        EXPECT_EQ(c.num, uint32_t(b[40] << 8 | b[41]));
        EXPECT_EQ(c.den, uint32_t(b[42] << 8 | b[43]));
        // SLCE follows HEAD (no META): count at 52, then 12 bytes per slice.
        ASSERT_EQ(c.positions.size(), Be32At(b, 52));
        for (size_t i = 0; i < c.positions.size(); ++i)
        {
            // Each 12-byte record holds position, first frame and length, in that order.
            EXPECT_EQ(c.positions[i], Be32At(b, 56 + 12 * i)) << "slice " << i;
            EXPECT_EQ(c.firstFrames[i], Be32At(b, 60 + 12 * i)) << "slice " << i;
            EXPECT_EQ(c.lengths[i], Be32At(b, 64 + 12 * i)) << "slice " << i;
        }
    }
}

TEST(PackCommand, BadUsageExitsTwoWithOneLine)
{
    TempFolder dir;
    const std::string wav = WriteExampleWav(dir);
    const std::string out = dir / "out.rx2";
    // Each case breaks one rule of the command line. Ten fraction digits exceed what the parser
    // takes. Slices must rise strictly and stay below the example's four frames, and grid 0 or a
    // grid finer than the frame count is refused. Signatures 0/4, 4/3 and 4/128 are refused. A
    // name may not span two lines, hold bytes that are not UTF-8, or reach 256 bytes.
    const struct
    {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"no command", {}},
        {"unknown command", {"unpack"}},
        {"no input", {"pack", "-o", out, "--tempo", "120"}},
        {"two inputs", {"pack", wav, wav, "-o", out, "--tempo", "120"}},
        {"no output", {"pack", wav, "--tempo", "120"}},
        {"neither tempo nor bars", {"pack", wav, "-o", out}},
        {"tempo not a number", {"pack", wav, "-o", out, "--tempo", "fast"}},
        {"negative tempo", {"pack", wav, "-o", out, "--tempo", "-120"}},
        {"tempo with 10 decimals", {"pack", wav, "-o", out, "--tempo", "120.0000000001"}},
        {"bars not a number", {"pack", wav, "-o", out, "--bars", "1/2"}},
        {"signature 4/3", {"pack", wav, "-o", out, "--tempo", "120", "--sig", "4/3"}},
        {"signature 0/4", {"pack", wav, "-o", out, "--tempo", "120", "--sig", "0/4"}},
        {"signature 4/128", {"pack", wav, "-o", out, "--tempo", "120", "--sig", "4/128"}},
        {"slices descending", {"pack", wav, "-o", out, "--tempo", "120", "--slices", "2,1"}},
        {"slices repeated", {"pack", wav, "-o", out, "--tempo", "120", "--slices", "1,1"}},
        {"slice at the frame count", {"pack", wav, "-o", out, "--tempo", "120", "--slices", "0,4"}},
        {"slice not a number", {"pack", wav, "-o", out, "--tempo", "120", "--slices", "0,x"}},
        {"grid 0", {"pack", wav, "-o", out, "--tempo", "120", "--grid", "0"}},
        {"grid above the frame count", {"pack", wav, "-o", out, "--tempo", "120", "--grid", "5"}},
        {"slices and grid",
         {"pack", wav, "-o", out, "--tempo", "120", "--grid", "2", "--slices", "0"}},
        {"unknown option", {"pack", wav, "-o", out, "--tempo", "120", "--swing", "3"}},
        {"option twice", {"pack", wav, "-o", out, "--tempo", "120", "--tempo", "130"}},
        {"option without value", {"pack", wav, "-o", out, "--tempo"}},
        {"name of two lines", {"pack", wav, "-o", out, "--tempo", "120", "--name", "a\nb"}},
        {"name not UTF-8", {"pack", wav, "-o", out, "--tempo", "120", "--name", "\xC3\x28"}},
        {"name of 256 bytes",
         {"pack", wav, "-o", out, "--tempo", "120", "--name", std::string(256, 'n')}},
        {"info without file", {"info"}},
        {"info, two files", {"info", wav, wav}},
        {"info, unknown option", {"info", wav, "--xml"}},
    };
    for (const auto& c : cases)
    {
        const ProgramResult r = RunTool(c.args);
        EXPECT_EQ(2, r.status) << c.what;
        EXPECT_TRUE(OneLine(r.err)) << c.what << ": " << r.err;
        EXPECT_EQ("", r.out) << c.what;
    }
    // Checked once after all the cases, so no refused run may leave an output file behind.
    EXPECT_EQ(-1, access(out.c_str(), F_OK)) << "nothing written";
}

TEST(PackCommand, BadInputExitsOneNamingTheFile)
{
    TempFolder dir;
    const std::string out = dir / "out.rx2";
    const std::string wav = WriteExampleWav(dir);
    const std::string threeChannels = WriteSilence(dir, 10, 44100, 3);
    // 999 Hz sits one below the 1000 Hz that the timing test accepts.
    const std::string slowRate = WriteSilence(dir, 10, 999);
    const std::string preciseRate = WriteSilence(dir, 10, 65537);
    const std::string empty = WriteSilence(dir, 0, 44100);
    const std::string notAudio = dir / "notes.txt";
    ASSERT_TRUE(WriteFile(notAudio, "not audio\n"));
    // These cases pass the usage checks but fail on the audio, the arithmetic or the file system.
    // They exit 1, and the message must start with the offending path and a colon.
    const struct
    {
        const char* what;
        std::vector<std::string> args;
        std::string file;
    } cases[] = {
        {"missing input",
         {"pack", dir / "missing.wav", "-o", out, "--tempo", "120"},
         dir / "missing.wav"},
        {"not audio", {"pack", notAudio, "-o", out, "--tempo", "120"}, notAudio},
        {"three channels", {"pack", threeChannels, "-o", out, "--tempo", "120"}, threeChannels},
        {"rate 999", {"pack", slowRate, "-o", out, "--tempo", "120"}, slowRate},
        {"rate 65537", {"pack", preciseRate, "-o", out, "--tempo", "120"}, preciseRate},
        {"no audio", {"pack", empty, "-o", out, "--tempo", "120"}, empty},
        {"tempo 0", {"pack", wav, "-o", out, "--tempo", "0"}, wav},
        {"tempo above the range", {"pack", wav, "-o", out, "--tempo", "2147484"}, wav},
        {"tempo from bars below the range",
         {"pack", WriteSilence(dir, 1000000, 1000), "-o", out, "--bars", "0.000000001"},
         dir / "silence-1000000-1000-1.wav"},
        {"length 0", {"pack", wav, "-o", out, "--tempo", "120", "--bars", "0"}, wav},
        {"length above the range",
         {"pack", wav, "-o", out, "--tempo", "120", "--bars", "999999999"},
         wav},
        {"positions collide",
         {"pack", wav, "-o", out, "--tempo", "120", "--bars", "0.00002", "--slices", "0,1"},
         wav},
        {"position at the length",
         {"pack", wav, "-o", out, "--tempo", "120", "--bars", "0.00002", "--slices", "0,3"},
         wav},
        {"unwritable output",
         {"pack", wav, "-o", dir / "no/such/folder.rx2", "--tempo", "120"},
         dir / "no/such/folder.rx2"},
        {"info on a missing file", {"info", dir / "missing.rx2"}, dir / "missing.rx2"},
    };
    // Some worked values: 2147484 BPM is 2147484000 thousandths, above 2147483647. A billionth of
    // a bar over 1000 s gives a tempo that rounds to 0. 0.00002 bars of 4/4 is 0.00002 × 61440 ≈
    // 1.23, so the length is 1 tick. Frame 1 of 4 then lands at 0.25, rounded to 0, on top of
    // slice 0, and frame 3 lands at 0.75, rounded to 1, the length itself.
    for (const auto& c : cases)
    {
        const ProgramResult r = RunTool(c.args);
        EXPECT_EQ(1, r.status) << c.what;
        EXPECT_TRUE(OneLine(r.err)) << c.what << ": " << r.err;
        // The named path is the input, or the output for the unwritable folder, or the file given
        // to info.
        EXPECT_NE(std::string::npos, r.err.find(c.file + ": ")) << c.what << ": " << r.err;
    }
    EXPECT_EQ(-1, access(out.c_str(), F_OK)) << "nothing written";
}

TEST(PackCommand, EveryCommandHasHelp)
{
    TempFolder dir;
    // --help prints usage on stdout, exits 0 and leaves stderr empty, even when it follows an
    // input path.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"},
                                                 {"pack", "--help"},
                                                 {"info", "--help"},
                                                 {"pack", "in.wav", "--help"}})
    {
        const ProgramResult r = RunTool(args);
        EXPECT_EQ(0, r.status) << args[0];
        EXPECT_NE(std::string::npos, r.out.find("usage: quenzar-tool")) << args[0];
        EXPECT_EQ("", r.err);
    }
}
