// quenzar-tool pack --detect and info --png, run as a program: slices start at the attacks of
// generated hits (clicks, decaying tones, hits of the Debian kit), never late; the picture has
// the size asked for and its slice lines where the slices start.
#include "tools/ToolRun.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

using namespace toolrun;

namespace
{
// Sample rate of every file written here, in Hz; the tolerances below come from it: kRate / 100 is
// 441 frames (10 ms) and kRate / 500 is 88 frames, since integer division drops the .2.
const int kRate = 44100;

// A hit: its samples at full scale 1.0 and where its sound begins.
struct Sound
{
    std::vector<double> audio;
    // Index into audio of the first sample of the sound; the generated sounds leave it at 0
    // because they sound from their first sample.
    size_t attack = 0;
};

// Noise within plus or minus 0.8 under an envelope that falls by a factor of e every 200 samples,
// 2000 samples in all (about 45 ms); the fixed seed 3 makes every run write the same click.
Sound Click()
{
    Sound s;
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i)
        s.audio.push_back(std::exp(-i / 200.0) *
                          std::uniform_real_distribution<double>(-0.8, 0.8)(rng));
    return s;
}

// A 330 Hz sine at 0.6 whose envelope falls by e every 6000 samples, 30000 samples long (about
// 0.68 s), so tones placed 0.15 to 0.45 s apart start over the tails of earlier ones.
Sound DecayingTone()
{
    Sound s;
    for (int i = 0; i < 30000; ++i)
        s.audio.push_back(0.6 * std::exp(-i / 6000.0) * std::sin(2 * M_PI * 330 * i / kRate));
    return s;
}

// A hit of the recorded kit that scripts/bootstrap installs, from its first sound.
Sound KitHit(const std::string& name)
{
    Sound s;
    SF_INFO info = {};
    SNDFILE* file =
        sf_open(("/usr/share/hydrogen/data/drumkits/GMRockKit/" + name).c_str(), SFM_READ, &info);
    // An unreadable file gives an empty Sound, which the test stops on with ASSERT_FALSE.
    if (!file)
        return s;
    s.audio.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_double(file, s.audio.data(), info.frames);
    sf_close(file);
    double peak = 0;
    for (double v : s.audio)
        peak = std::max(peak, std::fabs(v));
    // The attack is the first sample that reaches 2% of the peak, e.g. a threshold of 0.01 for a
    // peak of 0.5; for an all-silent file the threshold is 0, nothing is below it, and the attack
    // stays 0.
    while (s.attack < s.audio.size() && std::fabs(s.audio[s.attack]) < 0.02 * peak)
        ++s.attack;
    return s;
}

// The first frame of every slice, from info --json (pack lays the slices end to end from 0).
std::vector<long> SliceStarts(const std::string& json)
{
    // Each "frames": key adds one start, namely the sum of the frame counts before it; atol reads
    // the number just past the 9-character key, so counts 96000, 96000, 96000 give starts 0, 96000
    // and 192000, and the last count adds no start.
    std::vector<long> starts;
    long at = 0;
    for (size_t p = json.find("\"frames\":"); p != std::string::npos;
         p = json.find("\"frames\":", p + 1))
    {
        starts.push_back(at);
        at += atol(json.c_str() + p + 9);
    }
    return starts;
}

struct Case
{
    const char* what;
    // Called once per case to make the hit that is placed at every entry of seconds.
    Sound (*sound)();
    std::vector<double> seconds; // placements; the first at 0
    // Mixed at half gain and cut off at the two-second end of the mix.
    Sound (*bed)() = nullptr;    // sounding from 0 under them all
};

Sound Kick()
{
    return KitHit("Kick-Hard.wav");
}
Sound Snare()
{
    return KitHit("Snare-Med.wav");
}
Sound Hat()
{
    return KitHit("HatClosed-Soft.wav");
}
// Its foot sounds, faint and dark, some 15 ms before the hats close.
Sound PedalledHat()
{
    return KitHit("HatPedal-Med.wav");
}
Sound RideWash()
{
    return KitHit("Ride-Hard.wav");
}
} // namespace

TEST(PackDetect, SlicesStartFromTenMillisecondsBeforeToTwoAfterEachAttack)
{
    const Case cases[] = {
        {"clicks in silence", Click, {0, 0.25, 0.5, 0.625, 1.0, 1.4375}},
        {"decaying tones over each other", DecayingTone, {0, 0.3, 0.45, 0.9, 1.2, 1.65}},
        {"kicks", Kick, {0, 0.5, 0.75, 1.25, 1.5}},
        {"snares", Snare, {0, 0.375, 0.8, 1.2}},
        {"hats off the grid", Hat, {0, 0.13, 0.41, 0.52, 0.97, 1.33, 1.71}},
        {"pedalled hats over a ride's wash", PedalledHat, {0, 0.3, 0.55, 0.9, 1.2}, RideWash},
    };
    for (const Case& c : cases)
    {
        // Labels every failure below with the case's name.
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const Sound sound = c.sound();
        ASSERT_FALSE(sound.audio.empty());
        // Two seconds of mono, passed to pack as exactly one bar with --bars 1.
        std::vector<double> mix(size_t(2 * kRate), 0.0);
        if (c.bed)
        {
            const Sound bed = c.bed();
            ASSERT_FALSE(bed.audio.empty());
            for (size_t i = 0; i < bed.audio.size() && i < mix.size(); ++i)
                mix[i] += bed.audio[i] * 0.5;
        }
        std::vector<long> attacks;
        for (double at : c.seconds)
        {
            // Rounded to the nearest frame, e.g. 0.625 s gives 27562.5, which lround takes to
            // 27563.
            const size_t first = size_t(std::lround(at * kRate));
            // Each hit is added at half gain, and the part that would run past the two seconds is
            // dropped.
            for (size_t i = 0; i < sound.audio.size() && first + i < mix.size(); ++i)
                mix[first + i] += sound.audio[i] * 0.5;
            // The expected attack is the placement plus the sound's own lead-in, e.g. a kick's
            // quiet first samples.
            attacks.push_back(long(first + sound.attack));
        }
        WriteAudio<double>(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, mix);
        const ProgramResult pack =
            RunTool({"pack", dir / "in.wav", "-o", dir / "out.rx2", "--detect", "--bars", "1"});
        ASSERT_EQ(0, pack.status) << pack.err;
        const ProgramResult info = RunTool({"info", dir / "out.rx2", "--json"});
        ASSERT_EQ(0, info.status) << info.err;
        const std::vector<long> starts = SliceStarts(info.out);
        // One slice per placement; since the first placement is at 0, the first slice must start
        // at frame 0.
        ASSERT_EQ(attacks.size(), starts.size()) << info.out;
        EXPECT_EQ(0, starts[0]);
        for (size_t i = 1; i < starts.size(); ++i)
        {
            // Each start must lie from 441 frames before to 88 after its attack, e.g. 21609 to
            // 22138 for an attack at 22050.
            EXPECT_GE(starts[i], attacks[i] - kRate / 100) << "slice " << i + 1 << " early";
            EXPECT_LE(starts[i], attacks[i] + kRate / 500) << "slice " << i + 1 << " late";
        }
    }
}

TEST(PackDetect, EstimatesTheTempoAndSaysWhatItChose)
{
    TempFolder dir;
    // Eight clicks a beat apart at 100 BPM: 4.8 s, 8 beats.
    const Sound click = Click();
    // 8 beats of 0.6 s (60 / 100 BPM) each; no --bars is given, so pack has to work out the length
    // in beats itself.
    std::vector<double> mix(size_t(4.8 * kRate), 0.0);
    for (int beat = 0; beat < 8; ++beat)
        for (size_t i = 0; i < click.audio.size(); ++i)
            mix[size_t(beat * 0.6 * kRate) + i] += click.audio[i];
    WriteAudio<double>(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, mix);
    const ProgramResult pack = RunTool({"pack", dir / "in.wav", "-o", dir / "out.rx2", "--detect"});
    ASSERT_EQ(0, pack.status) << pack.err;
    EXPECT_NE(std::string::npos, pack.err.find("taken as 8 beats")) << pack.err;
    const ProgramResult info = RunTool({"info", dir / "out.rx2", "--json"});
    // The tempo is given in thousandths of a BPM, and 122880 is 8 beats of 15360 ticks.
    EXPECT_NE(std::string::npos, info.out.find("\"tempo\":100000,\"ppqLength\":122880"))
        << info.out;
}

TEST(PackDetect, SnapsToTheGridWithinTheSnapDistanceOnly)
{
    TempFolder dir;
    const Sound click = Click();
    // A bar of 2 s at 120 BPM, grid of 8: lines every 0.25 s. Hits 5 ms and 40 ms off lines.
    std::vector<double> mix(size_t(2 * kRate), 0.0);
    // 0.505 s lies 5 ms after the grid line at 0.5 s and 0.79 s lies 40 ms after the one at 0.75
    // s; --snap 20 falls between the two.
    for (double at : {0.0, 0.505, 0.79})
        for (size_t i = 0; i < click.audio.size(); ++i)
            mix[size_t(std::lround(at * kRate)) + i] += click.audio[i];
    WriteAudio<double>(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, mix);
    ASSERT_EQ(0, RunTool({"pack", dir / "in.wav", "-o", dir / "out.rx2", "--detect", "--grid", "8",
                          "--snap", "20", "--bars", "1"})
                     .status);
    const std::vector<long> starts = SliceStarts(RunTool({"info", dir / "out.rx2", "--json"}).out);
    ASSERT_EQ(3u, starts.size());
    // Moved exactly onto the line: frame 22050.
    EXPECT_EQ(kRate / 2, starts[1]) << "5 ms off: snapped";
    // Left within 441 frames of 34839, its own place.
    EXPECT_NEAR(0.79 * kRate, double(starts[2]), kRate / 100.0) << "40 ms off: left";
}

TEST(PackDetect, RefusesWhatDoesNotGoTogether)
{
    TempFolder dir;
    const struct
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--detect", "--slices", "0"}, "--slices or --detect"},
        {{"--sensitivity", "0.5", "--tempo", "120"}, "go with --detect"},
        {{"--detect", "--snap", "10"}, "--snap needs --grid"},
        {{"--detect", "--sensitivity", "2"}, "--sensitivity"},
        {{"--detect", "--min-gap", "0"}, "--min-gap"},
        {{"--detect", "--material", "piano"}, "--material: drums or melodic"},
        {{"--material", "drums", "--tempo", "120"}, "go with --detect"},
    };
    for (const auto& c : cases)
    {
        // in.wav is never written, and every case must still end with status 2 and its message, so
        // the arguments have to be refused before any audio is read.
        std::vector<std::string> args = {"pack", "in.wav", "-o", dir / "x.rx2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProgramResult r = RunTool(args);
        EXPECT_EQ(2, r.status) << c.message;
        EXPECT_NE(std::string::npos, r.err.find(c.message)) << r.err;
    }
}

TEST(InfoPicture, HasTheSizeAskedForAndItsSliceLinesWhereTheSlicesStart)
{
    TempFolder dir;
    // One second of a quiet tone, slices at 0, 0.25 s and 0.6 s.
    std::vector<short> tone(kRate);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = short(3000 * std::sin(2 * M_PI * 200 * double(i) / kRate));
    WriteAudio<short>(dir / "in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, tone);
    // Slice starts at frames 0, 11025 (0.25 s) and 26460 (0.6 s).
    ASSERT_EQ(0, RunTool({"pack", dir / "in.wav", "-o", dir / "l.rx2", "--slices", "0,11025,26460",
                          "--tempo", "120"})
                     .status);
    const ProgramResult r = RunTool(
        {"info", dir / "l.rx2", "--png", dir / "l.png", "--width", "400", "--height", "120"});
    ASSERT_EQ(0, r.status) << r.err;

    cairo_surface_t* png = cairo_image_surface_create_from_png((dir / "l.png").c_str());
    ASSERT_EQ(CAIRO_STATUS_SUCCESS, cairo_surface_status(png));
    EXPECT_EQ(400, cairo_image_surface_get_width(png));
    EXPECT_EQ(120, cairo_image_surface_get_height(png));
    const unsigned char* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // Reads a pixel as a native-endian 32-bit value in cairo's image layout, with red in bits 16
    // to 23; it counts as red when red is above 0xC0 and green and blue are below 0x40.
    auto red = [&](int x, int y)
    {
        const uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        return ((px >> 16) & 0xFF) > 0xC0 && ((px >> 8) & 0xFF) < 0x40 && (px & 0xFF) < 0x40;
    };
    // Slice lines at 400 x frame / 44100: columns 0, 100 and 240, over the whole height.
    for (int x = 0; x < 400; ++x)
    {
        // 400 × 11025 / 44100 = 100 and 400 × 26460 / 44100 = 240.
        const bool line = x == 0 || x == 100 || x == 240;
        // Near the bottom row, only the three columns may be red, so each line is one pixel wide.
        EXPECT_EQ(line, red(x, 118)) << "column " << x;
        if (line)
        {
            // Rows 20 and 60 show that the line also runs up through the picture.
            EXPECT_TRUE(red(x, 20) && red(x, 60)) << "column " << x;
        }
    }
    cairo_surface_destroy(png);

    // A width of 9 and a --height without --png must both end with status 2.
    EXPECT_EQ(2, RunTool({"info", dir / "l.rx2", "--png", dir / "m.png", "--width", "9"}).status);
    EXPECT_EQ(2, RunTool({"info", dir / "l.rx2", "--height", "100"}).status);
}
