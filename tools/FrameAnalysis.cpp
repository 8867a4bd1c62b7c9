/*
 * Computes short-time magnitude spectra of mono audio with aubio, and finds peaks in a curve
 * measured from them. Each pads the audio with silence without copying it, slides a Hann-windowed
 * frame along by `hop`, transforms it, keeps the bins up to `highestHz` (log-compressed when
 * asked) and hands them to `step` one frame at a time. WindowFor picks a power-of-two frame size
 * for a duration. Peaks keeps local maxima that pass a share-of-maximum test, a test against the
 * median of the values before them, and optionally a test against the spread of those values.
 */
#include "FrameAnalysis.h"

#include "AubioPtr.h"

#include <algorithm>
#include <cmath>

void FrameAnalysis::Each(const std::vector<float>& mono, uint32_t rate, uint32_t window,
                         uint32_t hop, double highestHz, bool compressed,
                         const std::function<void(size_t n, const std::vector<float>& bins)>& step,
                         size_t lead, size_t tail)
{
    // The padded length is only counted here; the padding itself exists only through the index
    // mapping in the frame loop.
    const size_t length = lead + mono.size() + tail;
    // A frame needs `window` samples, and `hop` and `rate` are divisors below.
    if (length < window || hop == 0 || rate == 0)
        return;
    // If any aubio object cannot be made, the function returns before `step` is ever called.
    AubioPtr<aubio_fft_t> fft(new_aubio_fft(window));
    AubioPtr<fvec_t> frame(new_fvec(window)), complex(new_fvec(window));
    AubioPtr<cvec_t> spectrum(new_cvec(window));
    if (!fft || !frame || !complex || !spectrum)
        return;
    // Dividing by `window` rather than `window - 1` gives a periodic window: for 4 samples it is
    // 0, 0.5, 1, 0.5.
    std::vector<float> hann(window);
    for (uint32_t i = 0; i < window; ++i)
        hann[i] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * i / window));
    // Bin k lies at k × rate / window Hz. At 5000 Hz, a window of 2048 and a rate of 44100 this is
    // 232.2, so 233 bins, capped at the spectrum's own length.
    std::vector<float> bins(
        std::min<size_t>(spectrum->length, size_t(highestHz * window / rate) + 1));
    // For a length of 10000, a window of 2048 and a hop of 512: 7952 / 512 = 15, plus 1 gives 16
    // frames. The last one covers 7680 to 9727, and the final 272 samples start no frame.
    const size_t frames = (length - window) / hop + 1;
    for (size_t n = 0; n < frames; ++n)
    {
        for (uint32_t i = 0; i < window; ++i)
        {
            const size_t at = n * hop + i; // at - lead is the frame's place in the audio
            // Positions inside the lead or tail read as zero; testing `at >= lead` first keeps the
            // unsigned subtraction from wrapping.
            frame->data[i] =
                at >= lead && at - lead < mono.size() ? mono[at - lead] * hann[i] : 0.0f;
        }
        aubio_fft_do_complex(fft.get(), frame.get(), complex.get());
        aubio_fft_get_norm(complex.get(), spectrum.get());
        for (size_t k = 0; k < bins.size(); ++k)
            bins[k] = compressed ? std::log1p(kCompression * spectrum->norm[k]) : spectrum->norm[k];
        // The same `bins` vector is overwritten for every frame, so `step` must copy anything it
        // keeps.
        step(n, bins);
    }
}

uint32_t FrameAnalysis::WindowFor(double ms, uint32_t rate)
{
    // The size doubles from 64 until the window lasts at least three quarters of `ms`. For 40 ms
    // at 44100 Hz, 1024 frames last 23.2 ms and 2048 last 46.4 ms, so 2048 is chosen.
    uint32_t window = 64;
    while (window * 1000.0 / rate < ms * 0.75)
        window *= 2;
    return window;
}

namespace
{
// Reorders `values` in place. For an even count it returns the upper of the two middle values, not
// their mean; the caller must pass at least one value.
float Median(std::vector<float>& values)
{
    const auto middle = values.begin() + long(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}
} // namespace

std::vector<size_t> FrameAnalysis::Peaks(const std::vector<float>& curve, size_t span, float share,
                                         float overMedian, size_t medianSpan, float overSpread)
{
    std::vector<size_t> peaks;
    if (curve.empty())
        return peaks;
    const float top = *std::max_element(curve.begin(), curve.end());
    std::vector<float> before;
    for (size_t i = 0; i < curve.size(); ++i)
    {
        // Values of zero or below are never peaks, and the share threshold is relative to the
        // whole curve's maximum.
        if (curve[i] <= 0 || curve[i] < share * top)
            continue;
        // Of equal neighbours the first is the peak.
        bool largest = true;
        const size_t last = std::min(curve.size() - 1, i + span);
        // The neighbourhood is clipped at both ends of the curve, and the scan stops at the first
        // neighbour that beats `curve[i]`.
        for (size_t j = i >= span ? i - span : 0; j <= last && largest; ++j)
            largest = curve[j] < curve[i] || (curve[j] == curve[i] && j >= i);
        if (!largest)
            continue;
        // `before` holds up to `medianSpan` values strictly before i. At i = 0 it is empty, and
        // both median tests are skipped.
        before.assign(curve.begin() + long(i >= medianSpan ? i - medianSpan : 0),
                      curve.begin() + long(i));
        if (!before.empty())
        {
            const float median = Median(before);
            if (curve[i] < overMedian * median)
                continue;
            if (overSpread > 0)
            {
                // The same buffer is reused for absolute deviations, so the second Median gives
                // the median absolute deviation.
                for (float& value : before)
                    value = std::fabs(value - median);
                // With a median of 2, a median deviation of 0.5 and `overSpread` 3, the value must
                // reach 3.5.
                if (curve[i] < median + overSpread * Median(before))
                    continue;
            }
        }
        peaks.push_back(i);
    }
    return peaks;
}
