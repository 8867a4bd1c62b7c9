// What the melodic detector's measures hear in plain tones: a new pitch at an unchanged level is
// a change, full of new partials; a vibrato's wobble is not new; and the peak picking both
// measures share.
#include "FrameAnalysis.h"
#include "SoundChange.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const uint32_t kRate = 44100;

// A tone of five partials at `hz` (a function of the time), level 0.3, phase continuous.
template <class Pitch> std::vector<float> Tone(double seconds, Pitch hz)
{
    std::vector<float> audio(size_t(seconds * kRate));
    double phase = 0;
    for (size_t i = 0; i < audio.size(); ++i)
    {
        phase += 2 * M_PI * hz(double(i) / kRate) / kRate;
        double s = 0;
        for (int h = 1; h <= 5; ++h)
            s += std::sin(h * phase) / h;
        audio[i] = float(0.3 * s);
    }
    return audio;
}
} // namespace

TEST(SoundChange, HearsANewPitchAtAnUnchangedLevelWhereItBegins)
{
    const std::vector<float> line = Tone(2.0, [](double t) { return t < 1.0 ? 220.0 : 247.0; });
    const std::vector<SoundChange::Change> changes = SoundChange(line, kRate).Changes();
    ASSERT_EQ(1u, changes.size());
    EXPECT_NEAR(1.0, double(changes[0].frame) / kRate, 0.012);
    EXPECT_GT(changes[0].newness, 0.2f);
}

TEST(SoundChange, HearsAVibratoAsNothingNew)
{
    // 5.5 wobbles a second of 1.5 %, a quarter of a semitone.
    const std::vector<float> held =
        Tone(2.0, [](double t) { return 220.0 * (1.0 + 0.015 * std::sin(2 * M_PI * 5.5 * t)); });
    for (const SoundChange::Change& c : SoundChange(held, kRate).Changes())
        EXPECT_LT(c.newness, 0.06f) << double(c.frame) / kRate << " s";
}

TEST(FrameAnalysis, PeaksAreTheFirstOfTheLargestAboveTheShareAndTheMedianBefore)
{
    const struct
    {
        const char* what;
        std::vector<float> curve;
        float share;
        float overMedian;
        float overSpread;
        std::vector<size_t> peaks;
    } cases[] = {
        {"two apart", {0, 1, 5, 1, 0, 0, 0, 4, 0}, 0.1f, 0, 0, {2, 7}},
        {"a plateau peaks at its start", {0, 3, 3, 3, 0, 0, 0, 0, 0}, 0.1f, 0, 0, {1}},
        {"one within the span of a larger", {0, 4, 0, 5, 0, 0, 0, 0, 0}, 0.1f, 0, 0, {3}},
        {"below the share of the largest", {0, 10, 0, 0, 0, 0, 0, 0.5f, 0}, 0.1f, 0, 0, {1}},
        {"not above twice the median before", {2, 2, 2, 2, 3, 2, 2, 2, 5}, 0.5f, 2, 0, {8}},
        {"above the median, within its wobble", {2, 4, 2, 4, 7, 0, 0, 0, 0}, 0.1f, 1.7f, 5, {1}},
        {"above the median of a steady curve", {4, 4, 4, 4, 7, 0, 0, 0, 0}, 0.1f, 1.7f, 5, {0, 4}},
        {"silence", {0, 0, 0, 0}, 0.1f, 0, 0, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.peaks, FrameAnalysis::Peaks(c.curve, 2, c.share, c.overMedian, 4, c.overSpread))
            << c.what;
}
