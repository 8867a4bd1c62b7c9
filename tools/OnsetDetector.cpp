#include "OnsetDetector.h"

#include <aubio/aubio.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
struct AubioDeleter
{
    void operator()(fvec_t* v) const { del_fvec(v); }
    void operator()(aubio_onset_t* o) const { del_aubio_onset(o); }
    void operator()(aubio_tempo_t* t) const { del_aubio_tempo(t); }
    void operator()(aubio_filter_t* f) const { del_aubio_filter(f); }
};
template <class T> using AubioPtr = std::unique_ptr<T, AubioDeleter>;

// The audio through one of the audio cookbook's biquads (coefficients over a0); empty when the
// audio is longer than an aubio vector holds.
std::vector<float> Filtered(const std::vector<float>& audio, double b0, double b1, double b2,
                            double a0, double a1, double a2)
{
    if (audio.size() > size_t(std::numeric_limits<int32_t>::max()))
        return {};
    AubioPtr<aubio_filter_t> filter(
        new_aubio_filter_biquad(b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0));
    AubioPtr<fvec_t> all(new_fvec(uint_t(audio.size())));
    if (!filter || !all)
        return {};
    std::copy(audio.begin(), audio.end(), all->data);
    aubio_filter_do(filter.get(), all.get());
    return std::vector<float>(all->data, all->data + audio.size());
}

// aubio's analysis hop: 256 frames at 44.1 kHz, the same duration at other rates (a power of 2).
uint_t HopFor(uint32_t rate)
{
    uint_t hop = 64;
    while (hop * 2 * 44100 <= uint64_t(rate) * 256 * 3 / 2)
        hop *= 2;
    return hop;
}

// The settings' sensitivity as aubio's peak-picking threshold: 1 (deaf) to 0.02 (very keen).
smpl_t ThresholdFor(double sensitivity)
{
    const double s = std::min(1.0, std::max(0.0, sensitivity));
    return smpl_t(0.02 + (1.0 - s) * 0.98);
}

// Hands the audio to `step` one hop at a time, with a window of silence after it so that the
// last hits are reported too.
template <class Step>
void FeedHops(const std::vector<float>& mono, uint_t hop, uint_t tail, Step step)
{
    AubioPtr<fvec_t> in(new_fvec(hop));
    const size_t total = mono.size() + tail;
    for (size_t at = 0; at < total; at += hop)
    {
        for (uint_t i = 0; i < hop; ++i)
            in->data[i] = at + i < mono.size() ? mono[at + i] : 0.0f;
        step(in.get());
    }
}
} // namespace

OnsetDetector::OnsetDetector(std::vector<float> mono, uint32_t rate)
    : m_mono(std::move(mono)), m_rate(rate)
{
    // The bands where a kick's first push and a pedalled hat's foot sound, dark and faint,
    // before their brighter, louder part: a low-pass at 150 Hz (Q 0.707) and a band-pass of Q 1
    // around 600 Hz.
    const double rad = 2.0 * M_PI / std::max<uint32_t>(rate, 2000);
    const double lw = 150.0 * rad, la = std::sin(lw) / (2.0 * 0.707), lc = std::cos(lw);
    m_low = Filtered(m_mono, (1.0 - lc) / 2.0, 1.0 - lc, (1.0 - lc) / 2.0, 1.0 + la, -2.0 * lc,
                     1.0 - la);
    const double bw = 600.0 * rad, ba = std::sin(bw) / 2.0;
    m_lowMid = Filtered(m_mono, ba, 0.0, -ba, 1.0 + ba, -2.0 * std::cos(bw), 1.0 - ba);
}

std::vector<float> OnsetDetector::MonoMix(const std::vector<int32_t>& samples, int channels,
                                          int bits)
{
    const float scale = 1.0f / float(channels) / float(1 << (bits - 1));
    std::vector<float> mono(samples.size() / size_t(channels));
    for (size_t f = 0; f < mono.size(); ++f)
    {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += float(samples[f * size_t(channels) + size_t(c)]);
        mono[f] = sum * scale;
    }
    return mono;
}

std::vector<uint64_t> OnsetDetector::AubioOnsets(const DetectSettings& settings) const
{
    // Two of aubio's detection functions, measured best together: the spectral one ("kl") finds
    // most hits, the energy one the low drums it passes over. A hit both find is one slice.
    static const char* const kMethods[] = {"kl", "energy"};
    const uint_t hop = HopFor(m_rate);
    std::vector<uint64_t> found;
    for (const char* method : kMethods)
    {
        AubioPtr<aubio_onset_t> onset(new_aubio_onset(method, hop * 4, hop, m_rate));
        AubioPtr<fvec_t> out(new_fvec(1));
        if (!onset || !out)
            continue;
        aubio_onset_set_threshold(onset.get(), ThresholdFor(settings.sensitivity));
        aubio_onset_set_minioi_ms(onset.get(), smpl_t(settings.minGapMs));
        uint64_t last = 0;
        FeedHops(m_mono, hop, hop * 8,
                 [&](fvec_t* in)
                 {
                     aubio_onset_do(onset.get(), in, out.get());
                     const uint64_t at = aubio_onset_get_last(onset.get());
                     if (out->data[0] != 0 && at < m_mono.size() && (at > last || last == 0))
                     {
                         found.push_back(at);
                         last = at;
                     }
                 });
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The attack of the hit that aubio placed near `onset`, at half a millisecond's resolution.
// First the steepest rise nearby: the peak of the next 2 ms over the peak of the 10 ms before.
// Then back from there for as long as the high frequencies (the sample-to-sample steps) stay
// above what sounded 20 to 30 ms before it: a hit's first click or a hat's first touch may be
// quieter than the decay it sounds over, but it is brighter. Then earlier still where the low-mid
// and then the low band rise (see BandRise): a pedalled hat's foot or a kick's first push is dark
// and faint, heard only there. Less 4 ms of lead, so that the start never falls after the
// transient. Never before `lower`.
uint64_t OnsetDetector::AttackStart(uint64_t onset, uint64_t lower) const
{
    const uint64_t n = m_mono.size();
    const uint64_t ms = std::max<uint64_t>(1, m_rate / 1000);
    const uint64_t block = std::max<uint64_t>(1, ms / 2);
    auto level = [&](uint64_t a, uint64_t b)
    {
        float p = 0.0f;
        for (uint64_t i = a; i < std::min(b, n); ++i)
            p = std::max(p, std::fabs(m_mono[i]));
        return p;
    };
    auto brightness = [&](uint64_t a, uint64_t b)
    {
        float p = 0.0f;
        for (uint64_t i = std::max<uint64_t>(a, 1); i < std::min(b, n); ++i)
            p = std::max(p, std::fabs(m_mono[i] - m_mono[i - 1]));
        return p;
    };
    auto back = [](uint64_t at, uint64_t by) { return at > by ? at - by : 0; };
    const float floor = 1e-4f; // -80 dB: silence
    const uint64_t from = std::max(lower, back(onset, 60 * ms));
    const uint64_t to = std::min(n, onset + 20 * ms);
    uint64_t rise = std::max(lower, onset);
    float best = 1.5f;
    for (uint64_t at = from; at < to; at += block)
    {
        const float ratio = level(at, at + 2 * ms) / (level(back(at, 10 * ms), at) + floor);
        if (ratio > best)
        {
            best = ratio;
            rise = at;
        }
    }
    const float before = 0.6f * brightness(back(rise, 30 * ms), back(rise, 20 * ms)) + floor;
    const uint64_t earliest = std::max(lower, back(rise, 30 * ms));
    // A sustained sound decays: where it is no brighter than 10 ms earlier, no attack is rising.
    while (rise >= earliest + block && brightness(rise - block, rise) > before &&
           brightness(rise - block, rise) >
               brightness(back(rise, block + 10 * ms), back(rise, 10 * ms)))
        rise -= block;
    rise = BandRise(m_lowMid, 2.0f, rise, lower);
    rise = BandRise(m_low, 3.0f, rise, lower);
    return std::max(lower, back(rise, 4 * ms));
}

// The first point within 20 ms before `rise` (and not before `lower`) where the band's peak over
// the next 5 ms is `factor` times its peak over the 10 ms before, narrowed to the half millisecond
// where it first gets there; `rise` when there is none. Factors measured on the tuning set.
uint64_t OnsetDetector::BandRise(const std::vector<float>& band, float factor, uint64_t rise,
                                 uint64_t lower) const
{
    const uint64_t ms = std::max<uint64_t>(1, m_rate / 1000);
    const uint64_t block = std::max<uint64_t>(1, ms / 2);
    const float floor = 1e-4f;
    auto level = [&](uint64_t a, uint64_t b)
    {
        float p = 0.0f;
        for (uint64_t i = a; i < std::min<uint64_t>(b, band.size()); ++i)
            p = std::max(p, std::fabs(band[i]));
        return p;
    };
    auto back = [](uint64_t at, uint64_t by) { return at > by ? at - by : 0; };
    for (uint64_t at = std::max(lower, back(rise, 20 * ms)); at + block <= rise; at += block)
    {
        const float risen = factor * (level(back(at, 10 * ms), at) + floor);
        if (level(at, at + 5 * ms) > risen)
        {
            while (at + block < rise && level(at, at + block) <= risen)
                at += block;
            return at;
        }
    }
    return rise;
}

std::vector<uint64_t> OnsetDetector::SliceStarts(const DetectSettings& settings) const
{
    std::vector<uint64_t> starts{0};
    if (m_mono.empty())
        return starts;
    const uint64_t gap = uint64_t(settings.minGapMs * m_rate / 1000.0);
    for (uint64_t onset : AubioOnsets(settings))
    {
        const uint64_t lower = starts.size() == 1 ? 0 : starts.back() + gap / 2;
        const uint64_t start = AttackStart(onset, lower);
        // A hit at the very beginning is the first slice; hits closer than the gap are one.
        if (start >= starts.back() + std::max<uint64_t>(gap, 1) && start < m_mono.size())
            starts.push_back(start);
    }
    return starts;
}

Material OnsetDetector::Heard() const
{
    return Material::Drums;
}

TempoReading OnsetDetector::Tempo(int) const
{
    TempoReading r;
    const double bpm = TrackerBpm();
    r.beats = uint64_t(std::llround(double(m_mono.size()) / m_rate * bpm / 60.0));
    r.bpm = bpm;
    return r;
}

double OnsetDetector::TrackerBpm() const
{
    if (m_mono.empty())
        return 0.0;
    const uint_t hop = HopFor(m_rate);
    // A loop repeats: played over and over for at least 30 s, the tracker has beats to follow.
    const size_t want = size_t(m_rate) * 30;
    std::vector<float> repeated;
    repeated.reserve(want + m_mono.size());
    while (repeated.size() < want)
        repeated.insert(repeated.end(), m_mono.begin(), m_mono.end());
    AubioPtr<aubio_tempo_t> tempo(new_aubio_tempo("default", hop * 4, hop, m_rate));
    AubioPtr<fvec_t> out(new_fvec(1));
    if (!tempo || !out)
        return 0.0;
    FeedHops(repeated, hop, 0, [&](fvec_t* in) { aubio_tempo_do(tempo.get(), in, out.get()); });
    return double(aubio_tempo_get_bpm(tempo.get()));
}
