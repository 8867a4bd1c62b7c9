#include "MelodicLoops.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
struct Instrument
{
    int program;
    const char* name;
    int low, high; // the keys it plays
};

const Instrument kPlucked[] = {
    {33, "finger bass", 28, 52},  {34, "picked bass", 28, 52},
    {36, "slap bass", 28, 52},    {38, "synth bass", 28, 52},
    {24, "nylon guitar", 40, 76}, {25, "steel guitar", 40, 76},
    {28, "muted guitar", 40, 72}, {30, "distorted guitar", 40, 72},
    {0, "piano", 40, 84},         {4, "electric piano", 40, 84},
    {11, "vibraphone", 53, 89},   {12, "marimba", 48, 84},
    {13, "xylophone", 60, 96},    {46, "harp", 40, 84},
    {84, "synth pluck", 48, 76},
};
const Instrument kSustained[] = {
    {16, "drawbar organ", 36, 84}, {19, "church organ", 36, 84},  {48, "strings", 40, 84},
    {49, "slow strings", 40, 84},  {50, "synth strings", 40, 84}, {89, "warm pad", 40, 80},
    {90, "polysynth pad", 40, 80}, {95, "sweep pad", 40, 80},     {56, "trumpet", 55, 82},
    {61, "brass section", 45, 80}, {62, "synth brass", 40, 80},   {80, "square lead", 48, 84},
    {81, "saw lead", 48, 84},
};
const Instrument kBasses[] = {
    {33, "finger bass", 28, 52},
    {34, "picked bass", 28, 52},
    {36, "slap bass", 28, 52},
    {38, "synth bass", 28, 52},
};

const int kVelocities[] = {58, 74, 90, 106, 120}; // layers, so onsets are measured few times

class Maker
{
  public:
    explicit Maker(uint32_t seed) : m_rng(seed) {}

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    int Pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    double Between(double a, double b)
    {
        return std::uniform_real_distribution<double>(a, b)(m_rng);
    }

    // Louder on the bar's first beat, then on beats, softest between them.
    int Velocity(int step, int stepsPerBeat, int sigNum)
    {
        const int layer = step % (stepsPerBeat * sigNum) == 0 ? 3 + Pick(2)
                          : step % stepsPerBeat == 0          ? 2 + Pick(2)
                                                              : Pick(3);
        return kVelocities[layer];
    }

    // A key of the scale from the root, within the instrument's keys.
    int ScaleKey(const Instrument& inst, int root, int degree)
    {
        static const int kMinor[] = {0, 3, 5, 7, 10};
        static const int kMajor[] = {0, 2, 4, 7, 9};
        const int* scale = m_major ? kMajor : kMinor;
        const int octave = degree >= 0 ? degree / 5 : -((-degree + 4) / 5);
        const int key = root + 12 * octave + scale[((degree % 5) + 5) % 5];
        return std::max(inst.low, std::min(inst.high, key));
    }

    std::mt19937 m_rng;
    bool m_major = false;
};

// Where step `step` of a grid of `stepsPerBeat` falls, swing applied to every second 16th.
double StepTime(const BenchLoop& loop, int step, int stepsPerBeat)
{
    const double beat = 60.0 / loop.bpm;
    double at = step * beat / stepsPerBeat;
    if (stepsPerBeat == 4 && step % 2 == 1)
        at += loop.swing * beat / 2;
    if (stepsPerBeat == 2 && step % 2 == 1)
        at += loop.swing * beat;
    return at;
}

void Shape(Maker& m, BenchLoop& loop)
{
    loop.bpm = 70 + m.Pick(101);
    loop.sigNum = m.Chance(0.25) ? 3 : 4;
    static const int kBars[] = {1, 2, 2, 2, 4};
    int bars = kBars[m.Pick(5)];
    // At most about 12 s: a 4-bar loop at a slow tempo is two bars.
    if (bars == 4 && bars * loop.sigNum * 60.0 / loop.bpm > 12.0)
        bars = 2;
    loop.beats = bars * loop.sigNum;
    loop.swing = m.Chance(0.5) ? 0.0 : 0.08 + 0.05 * m.Pick(3);
    loop.audio.assign(size_t(std::lround(loop.beats * 60.0 / loop.bpm * kBenchRate)), 0.0f);
}

enum class Pattern
{
    Line,
    Repeated,
    Chords,
    Arpeggio
};

// The notes of a pattern on a grid; `gate` is the share of the time to the next note that a
// note is held (above 1 it overlaps the next one).
std::vector<FluidNote> Notes(Maker& m, const BenchLoop& loop, const Instrument& inst,
                             Pattern pattern, int stepsPerBeat, double gateLow, double gateHigh,
                             bool rests)
{
    const int steps = loop.beats * stepsPerBeat;
    const int root = std::max(inst.low, std::min(inst.high - 7, inst.low + 4 + m.Pick(10)));
    // Which steps play: always the first; on beats mostly, between them less often.
    std::vector<int> playing;
    for (int s = 0; s < steps; ++s)
    {
        const bool beat = s % stepsPerBeat == 0;
        const double p = !rests                       ? 1.0
                         : pattern == Pattern::Chords ? (beat ? 0.6 : 0.15)
                                                      : (beat ? 0.85 : 0.5);
        if (s == 0 || m.Chance(p))
            playing.push_back(s);
    }
    std::vector<FluidNote> notes;
    int degree = m.Pick(5);
    for (size_t i = 0; i < playing.size(); ++i)
    {
        const int step = playing[i];
        const double at = StepTime(loop, step, stepsPerBeat);
        const double next = i + 1 < playing.size() ? StepTime(loop, playing[i + 1], stepsPerBeat)
                                                   : loop.beats * 60.0 / loop.bpm;
        const double length = (next - at) * m.Between(gateLow, gateHigh);
        const int velocity = m.Velocity(step, stepsPerBeat, loop.sigNum);
        switch (pattern)
        {
        case Pattern::Line:
        {
            // A step of the scale up or down, now and then a leap; never the same key twice.
            const int before = m.ScaleKey(inst, root, degree);
            for (int tries = 0; tries < 8 && m.ScaleKey(inst, root, degree) == before; ++tries)
                degree += m.Chance(0.7) ? (m.Chance(0.5) ? 1 : -1) : (m.Chance(0.5) ? 3 : -3);
            degree = std::max(-3, std::min(9, degree));
            if (i == 0 || m.ScaleKey(inst, root, degree) != before)
                notes.push_back(
                    {at, length, inst.program, m.ScaleKey(inst, root, degree), velocity});
            break;
        }
        case Pattern::Repeated:
            notes.push_back({at, length, inst.program, root, velocity});
            break;
        case Pattern::Chords:
        {
            const int base = m.Pick(4);
            for (int d : {0, 2, 4})
                notes.push_back(
                    {at, length, inst.program, m.ScaleKey(inst, root, base + d), velocity});
            break;
        }
        case Pattern::Arpeggio:
        {
            static const int kUp[] = {0, 2, 4, 5, 7, 5, 4, 2};
            notes.push_back(
                {at, length, inst.program, m.ScaleKey(inst, root, kUp[i % 8]), velocity});
            break;
        }
        }
    }
    return notes;
}

// Renders the notes into the loop and sets the attacks: each note's block plus its onset, notes
// of one block as one start, starts closer than `merge` seconds as the earliest.
void Play(FluidRenderer& synth, std::vector<FluidNote> notes, const std::string& what,
          BenchLoop& loop, float gain, double merge)
{
    const std::vector<float> audio = synth.Render(notes, loop.audio.size());
    float peak = 0.0f;
    for (float s : audio)
        peak = std::max(peak, std::fabs(s));
    for (size_t i = 0; i < audio.size(); ++i)
        loop.audio[i] += peak > 0 ? audio[i] * gain / peak : 0.0f;
    std::vector<std::pair<double, std::string>> all;
    for (size_t k = 0; k < loop.attacks.size(); ++k)
        all.push_back({loop.attacks[k], loop.names[k]});
    for (const FluidNote& n : notes)
    {
        const double at = n.start + double(synth.Onset(n.program, n.key, n.velocity)) / kBenchRate;
        if (at < double(loop.audio.size()) / kBenchRate)
            all.push_back({at, " " + what + " " + std::to_string(n.key)});
    }
    std::sort(all.begin(), all.end());
    loop.attacks.clear();
    loop.names.clear();
    for (const auto& a : all)
    {
        if (!loop.attacks.empty() && a.first - loop.attacks.back() < merge)
        {
            loop.names.back() += a.second;
            continue;
        }
        loop.attacks.push_back(a.first);
        loop.names.push_back(a.second);
    }
}

void Master(BenchLoop& loop)
{
    float peak = 0.0f;
    for (float s : loop.audio)
        peak = std::max(peak, std::fabs(s));
    for (float& s : loop.audio)
        s = peak > 0 ? s * 0.89f / peak : 0.0f;
}
} // namespace

BenchLoop MakeMelodicLoop(FluidRenderer& synth, MelodicFamily family, uint32_t seed)
{
    Maker m(seed);
    BenchLoop loop;
    Shape(m, loop);
    m.m_major = m.Chance(0.5);
    std::vector<FluidNote> notes;
    const Instrument* inst;
    if (family == MelodicFamily::Plucked)
    {
        inst = &kPlucked[m.Pick(int(sizeof kPlucked / sizeof kPlucked[0]))];
        const bool bass = inst->high <= 52;
        Pattern pattern = Pattern(m.Pick(bass ? 2 : 4));
        // Fast figures on a 16th grid when the tempo lets them, else 8ths.
        const int grid = loop.bpm < 125 && m.Chance(0.6) ? 4 : 2;
        // Some lines let each note ring into the next one.
        const bool ring = m.Chance(0.4) || pattern == Pattern::Arpeggio;
        notes = Notes(m, loop, *inst, pattern, pattern == Pattern::Chords ? 2 : grid,
                      ring ? 1.2 : 0.5, ring ? 2.5 : 0.95, true);
    }
    else
    {
        inst = &kSustained[m.Pick(int(sizeof kSustained / sizeof kSustained[0]))];
        const bool legato = family == MelodicFamily::Legato;
        const Pattern pattern = legato ? Pattern::Line : Pattern(m.Pick(3));
        const int grid = loop.bpm < 110 && m.Chance(0.5) ? 2 : 1;
        // Legato: held to the next note or up to about 30 ms past it; detached: ended at 40 to
        // 75 % of the way, so that a gap is heard.
        notes = legato ? Notes(m, loop, *inst, pattern, grid, 1.0, 1.0, true)
                       : Notes(m, loop, *inst, pattern, grid, 0.4, 0.75, true);
        if (legato)
        {
            for (FluidNote& n : notes)
                n.length += m.Between(0.0, 0.03);
        }
    }
    Play(synth, notes, inst->name, loop, 1.0f, 0.015);
    Master(loop);
    return loop;
}

void AddBassLine(FluidRenderer& synth, uint32_t seed, float gain, BenchLoop& loop)
{
    Maker m(seed);
    m.m_major = m.Chance(0.5);
    const Instrument& inst = kBasses[m.Pick(4)];
    const int grid = loop.bpm < 125 && m.Chance(0.5) ? 4 : 2;
    const std::vector<FluidNote> notes = Notes(
        m, loop, inst, m.Chance(0.7) ? Pattern::Line : Pattern::Repeated, grid, 0.5, 1.0, true);
    Play(synth, notes, inst.name, loop, gain, 0.030);
    Master(loop);
}
