#include "SoundChange.h"

#include "FrameAnalysis.h"

#include <algorithm>

namespace
{
// Chosen on the tuning set.
const double kCoarseMs = 46.4; // 2048 frames at 44.1 kHz
const size_t kCoarseSpan = 4;  // hops of an eighth of the window after and before
const double kFineMs = 23.2;
const size_t kFineSpan = 8;
const double kHighestHz = 5000; // above, partials of a new pitch add little but noise
const double kPeakSpanMs = 60;  // no two changes nearer than this
const float kPeakShare = 0.1f;  // of the loop's largest change
const float kOverMedian = 1.7f; // times the median of the changes before
const float kOverSpread = 5.0f; // times their median distance from it, above it
const double kMedianMs = 200;
const double kPlaceMs = 10;    // how far the fine curve may move a change
const double kNewnessMs = 100; // either side of a change, for its newness
} // namespace

SoundChange::SoundChange(const std::vector<float>& mono, uint32_t rate)
    : m_coarse(Measure(mono, rate, kCoarseMs, kCoarseSpan, true)),
      m_fine(Measure(mono, rate, kFineMs, kFineSpan, false)), m_rate(rate)
{
}

SoundChange::Curve SoundChange::Measure(const std::vector<float>& mono, uint32_t rate,
                                        double windowMs, size_t spanHops, bool keepSums)
{
    Curve curve;
    curve.window = FrameAnalysis::WindowFor(windowMs, rate);
    curve.hop = curve.window / 8;
    // Running sums of each bin's compressed magnitude, so that each span's sum is a difference.
    std::vector<std::vector<float>>& sums = curve.sums;
    FrameAnalysis::Each(mono, rate, curve.window, curve.hop, kHighestHz, true,
                        [&](size_t, const std::vector<float>& bins)
                        {
                            if (sums.empty())
                                sums.emplace_back(bins.size(), 0.0f);
                            std::vector<float> next = bins;
                            for (size_t k = 0; k < next.size(); ++k)
                                next[k] += sums.back()[k];
                            sums.push_back(std::move(next));
                        });
    const size_t frames = sums.empty() ? 0 : sums.size() - 1;
    curve.values.assign(frames, 0.0f);
    for (size_t n = spanHops; n + spanHops <= frames; ++n)
    {
        const std::vector<float>& from = sums[n - spanHops];
        const std::vector<float>& at = sums[n];
        const std::vector<float>& to = sums[n + spanHops];
        float grown = 0.0f;
        for (size_t k = 0; k < at.size(); ++k)
            grown += std::max(0.0f, (to[k] - at[k]) - (at[k] - from[k]));
        curve.values[n] = grown / float(spanHops);
    }
    if (!keepSums)
        curve.sums = {};
    return curve;
}

float SoundChange::Newness(size_t n) const
{
    const std::vector<std::vector<float>>& sums = m_coarse.sums;
    const size_t span = size_t(kNewnessMs * m_rate / 1000.0 / m_coarse.hop);
    const size_t from = n >= span ? n - span : 0, to = std::min(sums.size() - 1, n + span);
    if (from >= n || to <= n)
        return 1.0f;
    float grown = 0.0f, all = 0.0f;
    for (size_t k = 0; k < sums[n].size(); ++k)
    {
        const float after = (sums[to][k] - sums[n][k]) / float(to - n);
        const float before = (sums[n][k] - sums[from][k]) / float(n - from);
        grown += std::max(0.0f, after - before);
        all += after;
    }
    return all > 0 ? grown / all : 0.0f;
}

std::vector<SoundChange::Change> SoundChange::Changes() const
{
    std::vector<Change> changes;
    if (m_coarse.values.empty())
        return changes;
    const double hopMs = 1000.0 * m_coarse.hop / m_rate;
    const uint64_t place = uint64_t(kPlaceMs * m_rate / 1000.0);
    for (size_t peak :
         FrameAnalysis::Peaks(m_coarse.values, size_t(kPeakSpanMs / hopMs), kPeakShare, kOverMedian,
                              size_t(kMedianMs / hopMs), kOverSpread))
    {
        // Where the fine curve is largest near the change.
        const uint64_t coarse = m_coarse.Frame(peak);
        uint64_t at = coarse;
        float best = -1.0f;
        for (size_t n = m_fine.Index(coarse > place ? coarse - place : 0);
             n < m_fine.values.size() && m_fine.Frame(n) <= coarse + place; ++n)
        {
            if (m_fine.Frame(n) + place >= coarse && m_fine.values[n] > best)
            {
                best = m_fine.values[n];
                at = m_fine.Frame(n);
            }
        }
        changes.push_back({at, Newness(peak)});
    }
    return changes;
}
