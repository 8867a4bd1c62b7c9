// The accuracy of pack --detect on loops of known note starts: drum loops assembled from
// recorded hits (the GMRockKit of Debian's hydrogen-data: straight and swung 16ths at 80 to 160
// BPM, velocity layers, decays that overlap, some hits off the grid), melodic loops played by
// fluidsynth (MelodicLoops.h) and the drum loops with a bass line over them. Every slice start
// is measured against the known starts: F-measure within the family's tolerance, the share of
// starts with a slice from 10 ms before to 2 ms after, and whether the loop's whole number of
// beats is heard right.
//
//   detect_bench KIT_FOLDER [--family drums|plucked|sustained|legato|layered]
//                [--set tuning|held-out|fresh|fresh-2] [--loops N] [--soundfont FILE]
//                [--sensitivity S] [--min-gap MS] [--material drums|melodic] [--wav FILE]
//                [--cache FOLDER] [--verbose] [--by-instrument]
//
// --by-instrument adds, for plucked, sustained and legato, how many of each instrument's notes
// were found within the tolerance and within the window: which sounds a family's figures lose on.
// --cache keeps the loops fluidsynth played in FOLDER and reads them from there on later runs.
//
// The tuning set (seeds 1..N) is what the defaults were chosen on. The held-out sets were not
// looked at while choosing, each first measured on a finished version: held-out (seeds from
// 100001) on the first two, fresh (from 200001) on the third, fresh-2 (from 300001) on the
// fourth, the band walk back. With the melodic families and the tempo from the grid of beats,
// the held-out sets were measured, never to choose a value, on the first working version, on a
// later one and on the final one, and drums' held-out and fresh also on one more stopped after
// them. With drums heard by their noise, notes started at the fine flux's rise and the tempo
// heard at the slice starts, every held-out set was measured twice, never to choose a value:
// on the version with all three, and on the final one (the same slices and tempi, less time).
// With notes heard as changes of the spectrum, a vibrato's wobble set apart and the tempo taking
// two or four bars before one, every held-out set was measured once, never to choose a value,
// on the final version, and the melodic families' fresh sets, never looked at before, with it.
// The melodic held-out sets and plucked fresh were then broken down by instrument on that same
// version. With a change made to stand out of the change curve's own wobble, every set was
// measured once, never to choose a value, on that version, and once more on the final one,
// whose tempo also hears how loud each start gets (the slices the same). With a note without an
// attack started where its level begins to swell, every set was measured once, never to choose a
// value, on the final version, and the melodic and layered fresh-2 sets, never looked at before,
// with it. With every loop played again in whole blocks of fluidsynth, every set was measured
// once on a version that set aside an attack's rise far before its change; the plucked held-out,
// fresh and fresh-2 sets were then measured with and without that rule, which was dropped (it put
// muted guitar notes late, into their attacks), and every set once more on the final version.
// --wav writes a 4-bar drum loop for timing pack itself.
#include "AudioInput.h"
#include "BenchLoop.h"
#include "LoopCache.h"
#include "MelodicLoops.h"
#include "OnsetDetector.h"

#include <sndfile.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
const int kRate = kBenchRate;

struct Hit
{
    std::string name;
    std::vector<float> audio; // mono, full scale 1.0
    size_t attack;            // where its sound begins: the first frame at 2 % of its peak
};

// One drum of the kit in its velocity layers, softest first.
struct Drum
{
    std::vector<Hit> layers;
};

bool ReadHit(const std::string& path, Hit& hit)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return false;
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    if (info.samplerate != kRate || got != info.frames)
        return false;
    hit.audio.assign(size_t(got), 0.0f);
    float peak = 0.0f;
    for (size_t f = 0; f < hit.audio.size(); ++f)
    {
        for (int c = 0; c < info.channels; ++c)
            hit.audio[f] += frames[f * size_t(info.channels) + size_t(c)] / float(info.channels);
        peak = std::max(peak, std::fabs(hit.audio[f]));
    }
    hit.attack = 0;
    while (hit.attack < hit.audio.size() && std::fabs(hit.audio[hit.attack]) < 0.02f * peak)
        ++hit.attack;
    return true;
}

bool ReadDrum(const std::string& kit, const std::string& name, Drum& drum)
{
    static const char* const kLayers[] = {"Softest", "Soft", "Med", "Hard", "Hardest"};
    for (const char* layer : kLayers)
    {
        Hit hit;
        if (!ReadHit(kit + "/" + name + "-" + layer + ".wav", hit))
            return false;
        hit.name = name + "-" + layer;
        drum.layers.push_back(std::move(hit));
    }
    return true;
}

struct Kit
{
    Drum kick, snare, rimshot, sidestick, hatClosed, hatOpen, hatPedal, tom1, tom2, floorTom, ride,
        crash, cowbell;
};

bool ReadKit(const std::string& folder, Kit& kit)
{
    const struct
    {
        const char* name;
        Drum* drum;
    } drums[] = {{"Kick", &kit.kick},
                 {"Snare", &kit.snare},
                 {"SnareRimshot", &kit.rimshot},
                 {"SideStick", &kit.sidestick},
                 {"HatClosed", &kit.hatClosed},
                 {"HatOpen", &kit.hatOpen},
                 {"HatPedal", &kit.hatPedal},
                 {"Tom1", &kit.tom1},
                 {"Tom2", &kit.tom2},
                 {"TomFloor", &kit.floorTom},
                 {"Ride", &kit.ride},
                 {"Crash", &kit.crash},
                 {"Cowbell", &kit.cowbell}};
    for (const auto& d : drums)
    {
        if (!ReadDrum(folder, d.name, *d.drum))
        {
            fprintf(stderr, "detect_bench: cannot read %s/%s-*.wav (44.1 kHz)\n", folder.c_str(),
                    d.name);
            return false;
        }
    }
    return true;
}

// Places one hit: its frames added at `at` (cut at the loop's end); returns its attack's time.
double Place(BenchLoop& loop, const Hit& hit, double at)
{
    const size_t first = size_t(std::lround(at * kRate));
    for (size_t i = 0; i < hit.audio.size() && first + i < loop.audio.size(); ++i)
        loop.audio[first + i] += hit.audio[i];
    return double(first + hit.attack) / kRate;
}

// A loop of two bars of 4/4 from a seed: a groove of kick, snare and hats on 16ths (swung or
// not), with fills, accents and a few hits off the grid.
BenchLoop MakeLoop(const Kit& kit, uint32_t seed, int bars)
{
    std::mt19937 rng(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    auto layer = [&](const Drum& d, int lo, int hi)
    { return &d.layers[size_t(lo + pick(hi - lo + 1))]; };

    BenchLoop loop;
    loop.bpm = 80 + pick(81);
    loop.beats = 4 * bars;
    const double beat = 60.0 / loop.bpm;
    loop.audio.assign(size_t(std::lround(loop.beats * beat * kRate)), 0.0f);
    const double swing = chance(0.5) ? 0.0 : 0.08 + 0.1 * pick(3) / 2.0; // of a 16th pair
    loop.swing = swing;
    const Drum* hat = chance(0.3) ? &kit.ride : &kit.hatClosed;
    const bool hat16 = chance(0.5);
    const Drum* backbeat = chance(0.2) ? &kit.rimshot : chance(0.2) ? &kit.sidestick : &kit.snare;

    std::vector<std::pair<double, std::string>> attacks; // with what sounds there
    std::vector<double> hits; // placement times, to keep off-grid hits clear of the others
    for (int step = 0; step < loop.beats * 4; ++step)
    {
        double at = step * beat / 4;
        if (step % 2 == 1)
            at += swing * beat / 2;
        const int inBar = step % 16;
        std::vector<const Hit*> here;
        if (inBar == 0 || (inBar == 8 && chance(0.7)) || chance(0.12))
            here.push_back(layer(kit.kick, 1, 4));
        if (inBar == 4 || inBar == 12)
            here.push_back(layer(*backbeat, 2, 4));
        else if (chance(0.08))
            here.push_back(layer(kit.snare, 0, 1)); // ghost notes
        if (hat16 || step % 2 == 0)
            here.push_back(layer(chance(0.1) ? kit.hatOpen : *hat, 0, 4));
        else if (chance(0.15))
            here.push_back(layer(kit.hatPedal, 0, 4));
        if (step >= loop.beats * 4 - 4 && chance(0.5))
        {
            const Drum* toms[] = {&kit.tom1, &kit.tom2, &kit.floorTom};
            here.push_back(layer(*toms[pick(3)], 1, 4));
        }
        if (step == 0 && chance(0.3))
            here.push_back(layer(kit.crash, 2, 4));
        if (here.empty())
            continue;
        // Hits of one step sound together; their slice starts at the earliest attack.
        double first = 1e9;
        std::string names;
        for (const Hit* h : here)
        {
            first = std::min(first, Place(loop, *h, at));
            names += " " + h->name;
        }
        attacks.push_back({first, names});
        hits.push_back(at);
    }
    // A few hits off the grid (a cowbell or a tom pushed or dragged), at least 50 ms from others.
    const int offGrid = pick(4);
    for (int k = 0; k < offGrid; ++k)
    {
        const double at =
            std::uniform_real_distribution<double>(0.05, loop.beats * beat - 0.1)(rng);
        bool clear = true;
        for (double h : hits)
            clear = clear && std::fabs(h - at) >= 0.05;
        if (!clear)
            continue;
        const Hit* h = layer(chance(0.5) ? kit.cowbell : kit.tom1, 1, 4);
        attacks.push_back({Place(loop, *h, at), " " + h->name + " (off the grid)"});
        hits.push_back(at);
    }
    std::sort(attacks.begin(), attacks.end());
    for (const auto& a : attacks)
    {
        loop.attacks.push_back(a.first);
        loop.names.push_back(a.second);
    }
    // Mastered to 1 dB below full scale, as a publisher delivers it.
    float peak = 0.0f;
    for (float s : loop.audio)
        peak = std::max(peak, std::fabs(s));
    for (float& s : loop.audio)
        s = s * 0.89f / peak;
    return loop;
}

// The loop as 16-bit integers, as pack reads a 16-bit WAV.
std::vector<int32_t> Quantised(const std::vector<float>& audio)
{
    std::vector<int32_t> out(audio.size());
    for (size_t i = 0; i < audio.size(); ++i)
        out[i] = int32_t(std::lround(std::max(-1.0f, std::min(1.0f, audio[i])) * 32767.0f));
    return out;
}

// The notes of one instrument.
struct Tally
{
    int notes = 0;
    int matched = 0;
    int inWindow = 0;
};

struct Score
{
    double tolerance = 0.010; // seconds either side for a start to match a hit
    int hits = 0;
    int starts = 0;
    int matched = 0;  // one-to-one within the tolerance
    int inWindow = 0; // hits with a start from 10 ms before to 2 ms after
    int tempoRight = 0;
    int tempoClose = 0; // loops whose tempo reading was said to be close
    int loops = 0;
    int bars = 0;       // of all loops, in bars of their metre
    double seconds = 0; // processor time of detection (slices and tempo) of all loops
    std::map<std::string, Tally> instruments;
};

// The instrument of a note's name (" warm pad 61 warm pad 57"): up to its first key.
std::string Instrument(const std::string& name)
{
    const std::string head = name.substr(0, name.find_first_of("0123456789"));
    const size_t begin = head.find_first_not_of(' ');
    return begin == std::string::npos ? std::string()
                                      : head.substr(begin, head.find_last_not_of(' ') - begin + 1);
}

// With verbose, every hit without a start in its window or tolerance, and every start that
// matched no hit.
void Measure(const BenchLoop& loop, const std::vector<uint64_t>& starts, Score& score, bool verbose)
{
    std::vector<double> found;
    for (uint64_t s : starts)
        found.push_back(double(s) / kRate);
    score.hits += int(loop.attacks.size());
    score.starts += int(found.size());
    // Greedy one-to-one matching in time order: both lists are ascending.
    std::vector<bool> used(found.size(), false);
    for (size_t h = 0; h < loop.attacks.size(); ++h)
    {
        const double t = loop.attacks[h];
        int best = -1;
        for (size_t k = 0; k < found.size(); ++k)
        {
            if (!used[k] && std::fabs(found[k] - t) <= score.tolerance &&
                (best < 0 || std::fabs(found[k] - t) < std::fabs(found[size_t(best)] - t)))
                best = int(k);
        }
        if (best >= 0)
        {
            used[size_t(best)] = true;
            score.matched++;
        }
        bool window = false;
        double nearest = 1e9;
        for (double f : found)
        {
            window = window || (f >= t - 0.010 && f <= t + 0.002);
            nearest = std::fabs(f - t) < std::fabs(nearest) ? f - t : nearest;
        }
        score.inWindow += window ? 1 : 0;
        Tally& tally = score.instruments[Instrument(loop.names[h])];
        tally.notes++;
        tally.matched += best >= 0 ? 1 : 0;
        tally.inWindow += window ? 1 : 0;
        if (verbose && (!window || best < 0))
            printf("  hit %8.4f s: nearest start %+8.1f ms;%s\n", t, nearest * 1000,
                   loop.names[h].c_str());
    }
    for (size_t k = 0; verbose && k < found.size(); ++k)
    {
        if (!used[k])
            printf("  start %8.4f s matches no hit\n", found[k]);
    }
}

bool WriteWav(const std::string& path, const std::vector<int32_t>& samples)
{
    SF_INFO info = {};
    info.channels = 1;
    info.samplerate = kRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<int> wide(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        wide[i] = samples[i] << 16;
    const bool ok =
        sf_writef_int(file, wide.data(), sf_count_t(wide.size())) == sf_count_t(wide.size());
    sf_close(file);
    return ok;
}

const char kUsage[] =
    "usage: detect_bench KIT_FOLDER [--family drums|plucked|sustained|legato|layered]\n"
    "                    [--set tuning|held-out|fresh|fresh-2] [--loops N] [--soundfont FILE]\n"
    "                    [--sensitivity S] [--min-gap MS] [--material drums|melodic]\n"
    "                    [--wav FILE] [--cache FOLDER] [--verbose] [--by-instrument]\n";

struct Family
{
    const char* name;
    double tolerance; // seconds: what the family's goal counts as a match
};

const Family kFamilies[] = {
    {"drums", 0.010},  {"plucked", 0.010}, {"sustained", 0.020},
    {"legato", 0.030}, {"layered", 0.010},
};

// The loop of a seed for a family; drums and layered ones are two bars of the kit. `synth` is
// only played for the families other than drums.
BenchLoop MakeFamilyLoop(const std::string& family, const Kit& kit, FluidRenderer& synth,
                         uint32_t seed)
{
    if (family == "plucked")
        return MakeMelodicLoop(synth, MelodicFamily::Plucked, seed);
    if (family == "sustained")
        return MakeMelodicLoop(synth, MelodicFamily::Sustained, seed);
    if (family == "legato")
        return MakeMelodicLoop(synth, MelodicFamily::Legato, seed);
    BenchLoop loop = MakeLoop(kit, seed, 2);
    if (family == "layered")
        AddBassLine(synth, seed, 0.8f, loop);
    return loop;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fputs(kUsage, stderr);
        return 2;
    }
    const std::string kitFolder = argv[1];
    std::string set = "tuning";
    std::string family = "drums";
    std::string soundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    int loops = 100;
    DetectSettings settings;
    std::string wav;
    std::string cacheFolder;
    bool verbose = false;
    bool byInstrument = false;
    for (int i = 2; i < argc; i += 2)
    {
        const std::string flag = argv[i];
        if (flag == "--verbose" || flag == "--by-instrument")
        {
            verbose = verbose || flag == "--verbose";
            byInstrument = byInstrument || flag == "--by-instrument";
            --i;
            continue;
        }
        if (i + 1 >= argc)
        {
            fprintf(stderr, "detect_bench: %s needs a value\n", flag.c_str());
            return 2;
        }
        const std::string value = argv[i + 1];
        if (flag == "--set")
            set = value;
        else if (flag == "--family")
            family = value;
        else if (flag == "--soundfont")
            soundFont = value;
        else if (flag == "--loops")
            loops = atoi(value.c_str());
        else if (flag == "--sensitivity")
            settings.sensitivity = atof(value.c_str());
        else if (flag == "--min-gap")
            settings.minGapMs = atof(value.c_str());
        else if (flag == "--material" && (value == "drums" || value == "melodic"))
            settings.material = value == "drums" ? Material::Drums : Material::Melodic;
        else if (flag == "--wav")
            wav = value;
        else if (flag == "--cache")
            cacheFolder = value;
        else
        {
            fprintf(stderr, "detect_bench: unknown option %s %s\n%s", flag.c_str(), value.c_str(),
                    kUsage);
            return 2;
        }
    }
    Kit kit;
    if (!ReadKit(kitFolder, kit))
        return 1;
    if (!wav.empty())
    {
        const BenchLoop loop = MakeLoop(kit, 7, 4);
        if (!WriteWav(wav, Quantised(loop.audio)))
            return 1;
        printf("%s: 4 bars at %.0f BPM, %zu hits\n", wav.c_str(), loop.bpm, loop.attacks.size());
        return 0;
    }

    const struct
    {
        const char* name;
        uint32_t firstSeed;
    } sets[] = {{"tuning", 1}, {"held-out", 100001}, {"fresh", 200001}, {"fresh-2", 300001}};
    uint32_t firstSeed = 0;
    for (const auto& s : sets)
        firstSeed = set == s.name ? s.firstSeed : firstSeed;
    Score score;
    score.tolerance = 0;
    for (const Family& f : kFamilies)
        score.tolerance = family == f.name ? f.tolerance : score.tolerance;
    if (byInstrument && (family == "drums" || family == "layered"))
    {
        fputs("detect_bench: --by-instrument is for plucked, sustained and legato\n", stderr);
        return 2;
    }
    if (firstSeed == 0 || score.tolerance == 0)
    {
        fprintf(stderr, "detect_bench: no set %s or family %s\n%s", set.c_str(), family.c_str(),
                kUsage);
        return 2;
    }
    // Loaded only when a loop is not in the cache: the SoundFont takes a while to read.
    std::unique_ptr<FluidRenderer> synth;
    const LoopCache cache(family == "drums" ? std::string() : cacheFolder);
    for (int n = 0; n < loops; ++n)
    {
        const uint32_t seed = firstSeed + uint32_t(n);
        const std::string name = family + "-" + std::to_string(seed);
        BenchLoop loop;
        if (!cache.Find(name, loop))
        {
            if (!synth)
                synth = std::make_unique<FluidRenderer>(soundFont, kRate);
            if (family != "drums" && !synth->Ok())
            {
                fprintf(stderr, "detect_bench: cannot load the SoundFont %s\n", soundFont.c_str());
                return 1;
            }
            loop = MakeFamilyLoop(family, kit, *synth, seed);
            cache.Keep(name, loop);
        }
        const std::clock_t begin = std::clock();
        const OnsetDetector detector(OnsetDetector::MonoMix(Quantised(loop.audio), 1, 16), kRate);
        const std::vector<uint64_t> starts = detector.SliceStarts(settings);
        const TempoReading tempo = detector.Tempo(loop.sigNum, starts);
        score.seconds += double(std::clock() - begin) / CLOCKS_PER_SEC;
        if (verbose)
            printf("loop %u: %d beats at %.0f BPM (%d/4, swing %.2f); heard %s, %llu beats "
                   "(%.1f BPM)%s\n",
                   seed, loop.beats, loop.bpm, loop.sigNum, loop.swing,
                   detector.Heard() == Material::Drums ? "drums" : "melodic",
                   (unsigned long long)tempo.beats, tempo.bpm, tempo.close ? " close" : "");
        Measure(loop, starts, score, verbose);
        score.tempoRight += tempo.beats == uint64_t(loop.beats) ? 1 : 0;
        score.tempoClose += tempo.close ? 1 : 0;
        score.bars += loop.beats / loop.sigNum;
        score.loops++;
    }
    const double precision = score.starts ? double(score.matched) / score.starts : 0;
    const double recall = score.hits ? double(score.matched) / score.hits : 0;
    const double f = precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
    printf("| %-9s | %-8s | %5d | %5d | %6d | %9.3f | %6.3f | %5.3f | %3.0f ms | %7.2f %% | "
           "%6.1f %% | %5d | %8.2f |\n",
           family.c_str(), set.c_str(), score.loops, score.hits, score.starts, precision, recall, f,
           score.tolerance * 1000, 100.0 * score.inWindow / std::max(1, score.hits),
           100.0 * score.tempoRight / std::max(1, score.loops), score.tempoClose,
           2000.0 * score.seconds / std::max(1, score.bars));
    if (byInstrument)
        for (const auto& [name, tally] : score.instruments)
            printf("|   %-22s | %4d notes | %5.1f %% within %2.0f ms | %5.1f %% in window |\n",
                   name.c_str(), tally.notes, 100.0 * tally.matched / tally.notes,
                   score.tolerance * 1000, 100.0 * tally.inWindow / tally.notes);
    return 0;
}
