#include "NoteFlux.h"

#include "FrameAnalysis.h"

#include <algorithm>

namespace
{
// Chosen on the tuning set.
const double kWindowMs = 11.6; // 512 frames at 44.1 kHz: fine in time, coarse in pitch
const double kHopMs = 1.45;
const size_t kLagHops = 4; // each frame's spectrum against the one this many hops before
const double kHighestHz = 10000;
const double kNewPart = 0.75;  // where in its window a frame's new sound lies
const size_t kSmoothHops = 2;  // the flux is averaged over this many hops either side
const double kPeakSpanMs = 25; // a rise's peak is the largest this near
const float kPeakShare = 0.1f; // of the loop's largest flux
const float kOverMedian = 2.5f;
const double kMedianMs = 100;   // of the flux before the peak
const double kDipMs = 40;       // how far before its peak a rise's dip is looked for
const float kProminence = 1.5f; // the peak over the dip
const float kRiseShare = 0.2f;  // a rise begins where it has climbed this share of the way
} // namespace

NoteFlux::NoteFlux(const std::vector<float>& mono, uint32_t rate) : m_rate(rate)
{
    const uint32_t window = FrameAnalysis::WindowFor(kWindowMs, rate);
    m_hop = std::max<uint64_t>(1, uint64_t(kHopMs * rate / 1000.0));
    m_offset = uint64_t(kNewPart * window);
    std::vector<std::vector<float>> past(kLagHops + 1);
    FrameAnalysis::Each(mono, rate, window, uint32_t(m_hop), kHighestHz, true,
                        [&](size_t n, const std::vector<float>& now)
                        {
                            const std::vector<float>& before = past[(n + 1) % past.size()];
                            float flux = 0.0f;
                            for (size_t k = 0; k < now.size() && k < before.size(); ++k)
                                flux += std::max(0.0f, now[k] - before[k]);
                            m_flux.push_back(n >= kLagHops ? flux : 0.0f);
                            past[n % past.size()] = now;
                        });
}

std::vector<uint64_t> NoteFlux::Rises() const
{
    std::vector<uint64_t> rises;
    const size_t n = m_flux.size();
    std::vector<float> smooth(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        const size_t from = i >= kSmoothHops ? i - kSmoothHops : 0;
        const size_t to = std::min(n - 1, i + kSmoothHops);
        float sum = 0.0f;
        for (size_t j = from; j <= to; ++j)
            sum += m_flux[j];
        smooth[i] = sum / float(to - from + 1);
    }
    const double hopMs = 1000.0 * double(m_hop) / m_rate;
    const size_t dip = size_t(kDipMs / hopMs);
    for (size_t peak :
         FrameAnalysis::Peaks(smooth, std::max<size_t>(1, size_t(kPeakSpanMs / hopMs)), kPeakShare,
                              kOverMedian, size_t(kMedianMs / hopMs)))
    {
        size_t low = peak;
        for (size_t j = peak; j > 0 && j + dip > peak; --j)
            low = smooth[j - 1] < smooth[low] ? j - 1 : low;
        // A swell over a sound that never dipped is no new note.
        if (smooth[peak] < kProminence * smooth[low])
            continue;
        const float from = smooth[low] + kRiseShare * (smooth[peak] - smooth[low]);
        size_t at = low;
        while (at < peak && smooth[at] <= from)
            ++at;
        rises.push_back(Frame(at));
    }
    return rises;
}
