#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// The audio's spectrum frame by frame, compressed as the ear hears it: log(1 + C |X|), so that a
// faint new partial counts almost as much as a loud one.
class Spectra
{
  public:
    static constexpr float kCompression = 100;

    // Each Hann-windowed frame of `window` frames that starts at a multiple of `hop`, as long as
    // the audio fills it: `step(n, bins)` with the first `bins.size()` bins, those up to
    // `highestHz`. Nothing when aubio cannot make the transform.
    static void Each(const std::vector<float>& mono, uint32_t rate, uint32_t window, uint32_t hop,
                     double highestHz,
                     const std::function<void(size_t n, const std::vector<float>& bins)>& step);

    // The power of two of frames closest to `ms` milliseconds at `rate`, at least 64.
    static uint32_t WindowFor(double ms, uint32_t rate);

    // Where `curve` peaks: the largest value within `span` either side, at least `share` of the
    // curve's largest and `overMedian` times the median of the `medianSpan` values before.
    static std::vector<size_t> Peaks(const std::vector<float>& curve, size_t span, float share,
                                     float overMedian, size_t medianSpan);
};
