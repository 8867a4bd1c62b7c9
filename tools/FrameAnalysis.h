#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The audio's spectrum frame by frame, and the peaks of what is measured from it.
class FrameAnalysis
{
  public:
    // Compressed as the ear hears it: log(1 + C |X|), so that a faint new partial counts
    // almost as much as a loud one.
    static constexpr float kCompression = 100;

    // Each Hann-windowed frame of `window` frames that starts at a multiple of `hop`, over the
    // audio with `lead` frames of silence before it and `tail` after, as long as that fills the
    // frame: `step(n, bins)` with the magnitudes of the first bins, those up to `highestHz`,
    // compressed when asked. Nothing when aubio cannot make the transform.
    static void Each(const std::vector<float>& mono, uint32_t rate, uint32_t window, uint32_t hop,
                     double highestHz, bool compressed,
                     const std::function<void(size_t n, const std::vector<float>& bins)>& step,
                     size_t lead = 0, size_t tail = 0);

    // The power of two of frames closest to `ms` milliseconds at `rate`, at least 64.
    static uint32_t WindowFor(double ms, uint32_t rate);

    // Where `curve` peaks: the largest value within `span` either side, at least `share` of the
    // curve's largest and `overMedian` times the median of the `medianSpan` values before. With
    // `overSpread`, also above that median by this many times their median distance from it:
    // out of the curve's own wobble, which a chorus or a noisy sound keeps up.
    static std::vector<size_t> Peaks(const std::vector<float>& curve, size_t span, float share,
                                     float overMedian, size_t medianSpan, float overSpread = 0);
};
