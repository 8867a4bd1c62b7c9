#include "NoteFlux.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
struct AubioDeleter
{
    void operator()(fvec_t* v) const { del_fvec(v); }
    void operator()(cvec_t* c) const { del_cvec(c); }
    void operator()(aubio_fft_t* f) const { del_aubio_fft(f); }
};
template <class T> using AubioPtr = std::unique_ptr<T, AubioDeleter>;

// Chosen on the tuning set.
const double kWindowMs = 11.6; // 512 frames at 44.1 kHz: fine in time, coarse in pitch
const double kHopMs = 1.45;
const size_t kLagHops = 4;      // each frame's spectrum against the one this many hops before
const float kCompression = 100; // log(1 + C x): faint sound counts almost as loud sound
const double kHighestHz = 10000;
const double kNewPart = 0.75; // where in its window a frame's new sound lies
} // namespace

NoteFlux::NoteFlux(const std::vector<float>& mono, uint32_t rate)
{
    uint_t window = 64;
    while (window * 1000.0 / rate < kWindowMs * 0.75)
        window *= 2;
    m_hop = std::max<uint64_t>(1, uint64_t(kHopMs * rate / 1000.0));
    m_offset = uint64_t(kNewPart * window);
    AubioPtr<aubio_fft_t> fft(new_aubio_fft(window));
    AubioPtr<fvec_t> frame(new_fvec(window)), complex(new_fvec(window));
    AubioPtr<cvec_t> spectrum(new_cvec(window));
    if (!fft || !frame || !complex || !spectrum || mono.size() < window)
        return;
    const size_t bins =
        std::min<size_t>(spectrum->length, size_t(kHighestHz * window / std::max(rate, 1u)) + 1);
    std::vector<float> hann(window);
    for (uint_t i = 0; i < window; ++i)
        hann[i] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * i / window));
    const size_t frames = (mono.size() - window) / m_hop + 1;
    std::vector<std::vector<float>> past(kLagHops + 1, std::vector<float>(bins, 0.0f));
    m_flux.assign(frames, 0.0f);
    for (size_t n = 0; n < frames; ++n)
    {
        const float* at = mono.data() + n * m_hop;
        for (uint_t i = 0; i < window; ++i)
            frame->data[i] = at[i] * hann[i];
        aubio_fft_do_complex(fft.get(), frame.get(), complex.get());
        aubio_fft_get_norm(complex.get(), spectrum.get());
        std::vector<float>& now = past[n % past.size()];
        const std::vector<float>& before = past[(n + 1) % past.size()];
        float flux = 0.0f;
        for (size_t k = 0; k < bins; ++k)
        {
            now[k] = std::log1p(kCompression * spectrum->norm[k]);
            flux += std::max(0.0f, now[k] - before[k]);
        }
        m_flux[n] = n >= kLagHops ? flux : 0.0f;
        m_top = std::max(m_top, m_flux[n]);
    }
}

size_t NoteFlux::Index(uint64_t frame) const
{
    const uint64_t i = frame > m_offset ? (frame - m_offset) / m_hop : 0;
    return size_t(std::min<uint64_t>(i, m_flux.empty() ? 0 : m_flux.size() - 1));
}

uint64_t NoteFlux::RiseStart(uint64_t from, uint64_t to, uint64_t lower, double share) const
{
    if (m_flux.empty() || to <= from)
        return to;
    const size_t first = Index(from), last = Index(to);
    size_t peak = first;
    for (size_t i = first; i <= last; ++i)
        peak = m_flux[i] > m_flux[peak] ? i : peak;
    if (m_flux[peak] <= 0)
        return to;
    const float floor = float(share) * m_flux[peak];
    const size_t least = Index(lower);
    size_t i = peak;
    while (i > least && m_flux[i - 1] > floor)
        --i;
    return std::max(lower, i * m_hop + m_offset);
}

double NoteFlux::Strength(uint64_t from, uint64_t to) const
{
    if (m_flux.empty() || m_top <= 0)
        return 0;
    float p = 0;
    for (size_t i = Index(from); i <= Index(to); ++i)
        p = std::max(p, m_flux[i]);
    return p / m_top;
}
