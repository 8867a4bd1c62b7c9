#include "TempoEstimator.h"

#include <algorithm>
#include <cmath>

namespace
{
const double kSlowest = 60.0, kFastest = 200.0; // BPM
// Weights chosen on the tuning set.
const double kPreferredBpm = 110.0;
const double kTempoPull = 0.25; // per octave squared away from the preferred tempo
const double kNotWholeBars = 1.0;
const double kOddBars = 0.08; // 3, 5, 6, 7 bars: rarer than 1, 2, 4, 8
const double kOneBar = 0.2;   // rarer than 2 or 4 when half the tempo fits as well
const double kClose = 0.05;   // scores nearer than this are said to be close
} // namespace

TempoEstimator::TempoEstimator(std::vector<float> envelope, double loopSeconds)
    : m_envelope(std::move(envelope)), m_loopSeconds(loopSeconds),
      m_hopSeconds(m_envelope.empty() ? 1.0 : loopSeconds / double(m_envelope.size()))
{
    const float top =
        m_envelope.empty() ? 0.0f : *std::max_element(m_envelope.begin(), m_envelope.end());
    for (float& e : m_envelope)
        e = top > 0 ? e / top : 0.0f;
}

// The envelope's largest value within `reach` seconds of `seconds`, around the loop's end.
float TempoEstimator::Peak(double seconds, double reach) const
{
    const long n = long(m_envelope.size());
    const long from = std::lround((seconds - reach) / m_hopSeconds);
    const long to = std::max(from, std::lround((seconds + reach) / m_hopSeconds));
    float p = 0.0f;
    for (long i = from; i <= to; ++i)
        p = std::max(p, m_envelope[size_t(((i % n) + n) % n)]);
    return p;
}

double TempoEstimator::Score(uint64_t beats, int beatsPerBar) const
{
    const double beat = m_loopSeconds / double(beats);
    const double bpm = 60.0 / beat;
    double on = 0, between = 0;
    for (uint64_t j = 0; j < beats; ++j)
    {
        on += Peak(double(j) * beat, 0.025);
        // Halfway, or up to 30 % of a beat after it: swing delays the notes between beats.
        between += Peak((double(j) + 0.6) * beat, 0.2 * beat);
    }
    double score = (on - between) / double(beats);
    score -= kTempoPull * std::pow(std::log2(bpm / kPreferredBpm), 2.0);
    const uint64_t perBar = uint64_t(std::max(1, beatsPerBar));
    if (beats % perBar != 0)
        score -= kNotWholeBars;
    else
    {
        const uint64_t bars = beats / perBar;
        if ((bars & (bars - 1)) != 0)
            score -= kOddBars;
        if (bars == 1)
            score -= kOneBar;
    }
    return score;
}

TempoReading TempoEstimator::Estimate(int beatsPerBar) const
{
    TempoReading reading;
    if (m_envelope.empty() || !(m_loopSeconds > 0))
        return reading;
    const uint64_t fewest =
        std::max<uint64_t>(1, uint64_t(std::ceil(m_loopSeconds * kSlowest / 60)));
    const uint64_t most = uint64_t(std::floor(m_loopSeconds * kFastest / 60));
    double best = -1e9, second = -1e9;
    for (uint64_t beats = fewest; beats <= most; ++beats)
    {
        const double s = Score(beats, beatsPerBar);
        if (s > best)
        {
            second = best;
            reading.runnerUp = reading.beats;
            best = s;
            reading.beats = beats;
        }
        else if (s > second)
        {
            second = s;
            reading.runnerUp = beats;
        }
    }
    // Shorter than a beat at 200 BPM: one beat.
    reading.beats = std::max<uint64_t>(1, reading.beats);
    reading.bpm = 60.0 * double(reading.beats) / m_loopSeconds;
    reading.close = reading.runnerUp != 0 && best - second < kClose;
    return reading;
}
