// The detector on one small loop of each family, played by fluidsynth from the General MIDI
// SoundFont that scripts/bootstrap installs (or made from the Debian kit's hits): enough of its
// note starts found, the right material heard and the loop's whole number of beats heard.
#include "MelodicLoops.h"
#include "OnsetDetector.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
const char kSoundFont[] = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// A hit of the Debian kit, mono, from its first frame.
std::vector<float> KitHit(const std::string& name)
{
    SF_INFO info = {};
    SNDFILE* file =
        sf_open(("/usr/share/hydrogen/data/drumkits/GMRockKit/" + name).c_str(), SFM_READ, &info);
    if (!file)
        return {};
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    std::vector<float> mono(size_t(info.frames), 0.0f);
    for (size_t f = 0; f < mono.size(); ++f)
        for (int c = 0; c < info.channels; ++c)
            mono[f] += frames[f * size_t(info.channels) + size_t(c)] / float(info.channels);
    return mono;
}

// Two bars at 100 BPM of kick, snare and 8th hats; attacks where each step's first hit begins.
BenchLoop DrumsWithBass(FluidRenderer& synth)
{
    BenchLoop loop;
    loop.bpm = 100;
    loop.beats = 8;
    loop.audio.assign(size_t(4.8 * kBenchRate), 0.0f);
    const std::vector<float> kick = KitHit("Kick-Hard.wav"), snare = KitHit("Snare-Hard.wav"),
                             hat = KitHit("HatClosed-Med.wav");
    for (int step = 0; step < 16; ++step)
    {
        const std::vector<const std::vector<float>*> here = {step % 4 == 0   ? &kick
                                                             : step % 4 == 2 ? &snare
                                                                             : &hat,
                                                             &hat};
        const size_t at = size_t(step) * size_t(0.3 * kBenchRate);
        size_t attack = loop.audio.size();
        for (const auto* h : here)
        {
            size_t first = 0;
            while (first < h->size() && std::fabs((*h)[first]) < 0.02f)
                ++first;
            attack = std::min(attack, at + first);
            for (size_t i = 0; i < h->size() && at + i < loop.audio.size(); ++i)
                loop.audio[at + i] += 0.4f * (*h)[i];
        }
        loop.attacks.push_back(double(attack) / kBenchRate);
        loop.names.push_back("drums");
    }
    AddBassLine(synth, 5, 0.5f, loop);
    return loop;
}

// F-measure of the slice starts against the loop's note starts at +-tolerance seconds.
double FMeasure(const BenchLoop& loop, const std::vector<uint64_t>& starts, double tolerance)
{
    std::vector<bool> used(starts.size(), false);
    int matched = 0;
    for (double t : loop.attacks)
    {
        for (size_t k = 0; k < starts.size(); ++k)
        {
            if (!used[k] && std::fabs(double(starts[k]) / kBenchRate - t) <= tolerance)
            {
                used[k] = true;
                ++matched;
                break;
            }
        }
    }
    const double precision = starts.empty() ? 0 : double(matched) / double(starts.size());
    const double recall = loop.attacks.empty() ? 0 : double(matched) / double(loop.attacks.size());
    return precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
}

struct Case
{
    const char* what;
    int family; // a MelodicFamily, or -1 for drums with a bass line
    uint32_t seed;
    double tolerance; // seconds
    double leastF;    // somewhat below what the detector reaches now
    Material heard;
};
} // namespace

TEST(FamilyDetect, FindsTheNotesHearsTheMaterialAndCountsTheBeats)
{
    FluidRenderer synth(kSoundFont, kBenchRate);
    ASSERT_TRUE(synth.Ok()) << kSoundFont << " (scripts/bootstrap installs fluid-soundfont-gm)";
    const Case cases[] = {
        {"plucked", int(MelodicFamily::Plucked), 3, 0.010, 0.95, Material::Melodic},
        // Low notes a step apart, which short windows cannot tell apart, are notes too.
        {"bass line", int(MelodicFamily::Plucked), 12, 0.010, 0.85, Material::Melodic},
        {"sustained, detached", int(MelodicFamily::Sustained), 13, 0.020, 0.95, Material::Melodic},
        // Synth strings swell for 20 ms before they are heard to change; the slices start
        // where each swell begins (0.77; where the change is heard: 0.15).
        {"sustained, swelling strings", int(MelodicFamily::Sustained), 29, 0.020, 0.70,
         Material::Melodic},
        {"legato", int(MelodicFamily::Legato), 3, 0.030, 0.85, Material::Melodic},
        // A trumpet's vibrato changes its sound five times a second; that is no note (0.71;
        // each wobble heard as one: 0.63).
        {"legato with vibrato", int(MelodicFamily::Legato), 49, 0.030, 0.67, Material::Melodic},
        // A chorus keeps the sound changing all the time; the next note stands out of that
        // wobble, if not twice above it (0.80; held to twice: 0.62).
        {"legato, chorused strings", int(MelodicFamily::Legato), 14, 0.030, 0.75,
         Material::Melodic},
        // Two bars of 4/4 at 70 BPM, its beats played louder than the notes between them; by
        // its attacks alone it is as good as four bars at 140 BPM.
        {"two slow bars", int(MelodicFamily::Plucked), 106, 0.010, 0.95, Material::Melodic},
        // Its slices start up to 25 ms before the drums' attacks (the walk back finds the bass).
        {"drums with a bass line", -1, 0, 0.030, 0.95, Material::Drums},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const BenchLoop loop = c.family < 0
                                   ? DrumsWithBass(synth)
                                   : MakeMelodicLoop(synth, MelodicFamily(c.family), c.seed);
        ASSERT_FALSE(loop.attacks.empty());
        const OnsetDetector detector(loop.audio, kBenchRate);
        EXPECT_EQ(c.heard, detector.Heard());
        const std::vector<uint64_t> starts = detector.SliceStarts(DetectSettings());
        EXPECT_GE(FMeasure(loop, starts, c.tolerance), c.leastF);
        const TempoReading tempo = detector.Tempo(loop.sigNum, starts);
        EXPECT_EQ(uint64_t(loop.beats), tempo.beats) << loop.bpm << " BPM";
    }
}
