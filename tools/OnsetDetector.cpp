#include "OnsetDetector.h"

#include "AubioPtr.h"
#include "FrameAnalysis.h"
#include "NoteFlux.h"
#include "SoundChange.h"
#include "TempoEstimator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace
{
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

// The loudest sample of audio[from, to).
float Loudest(const std::vector<float>& audio, uint64_t from, uint64_t to)
{
    float p = 0.0f;
    for (uint64_t i = from; i < std::min<uint64_t>(to, audio.size()); ++i)
        p = std::max(p, std::fabs(audio[i]));
    return p;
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

// Hands `step` the magnitude spectrum (up to `highestHz`) of each hop of the audio as aubio's
// phase vocoder frames it: the `window` frames up to the hop's end, silence before the start and
// after the end. Without the phases the vocoder also works out: they cost more than the rest.
void FeedSpectra(const std::vector<float>& audio, uint32_t rate, uint_t window, uint_t hop,
                 double highestHz,
                 const std::function<void(size_t n, const std::vector<float>& bins)>& step)
{
    FrameAnalysis::Each(audio, rate, window, hop, highestHz, false, step, window - hop, hop - 1);
}

// Chosen on the tuning set.
const float kPitchSure = 0.8f;       // yin's confidence from which a pitch is taken
const double kLineUnderShare = 0.35; // share of hops with a sure pitch: a line under drums
const double kNoisy = 0.15;        // flatness from which drums are heard: drum loops 0.20 to 0.42,
                                   // notes of every family up to 0.09
const double kNoteGapMs = 70.0;    // the least gap between notes
const double kSnapMs = 20.0;       // a change this near an attack's rise starts there
const float kLeastNewness = 0.06f; // of a change without an attack (SoundChange::Change)
const double kNoteLeadMs = 2.0;    // so that a slice never starts inside its attack
const double kStartReachMs = 80.0; // of the sound after a start that the tempo hears
const double kSwellReachMs = 30.0; // how far before a change its swell may begin
const double kLevelSpanMs = 25.0;  // a level's span: longer than a low note's period
const float kSwellRise = 1.5f;     // a change this much louder than the quiet before it swelled
const float kSwellShare = 0.1f;    // of the way up from that quiet, where the swell begins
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
    for (size_t m = 0; m < 2; ++m)
    {
        AubioPtr<aubio_onset_t> onset(new_aubio_onset(kMethods[m], hop * 4, hop, m_rate));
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

// yin's pitch (MIDI note numbers) every two hops, 0 where it is unsure or the audio is quiet;
// yin's fast form, since aubio's yinfft reports no confidence. Two hops (12 ms at 44.1 kHz) are
// fine enough to tell whether a line sounds under drums, and halve the work.
std::vector<float> OnsetDetector::Pitches() const
{
    const uint_t hop = 2 * HopFor(m_rate);
    AubioPtr<aubio_pitch_t> pitch(new_aubio_pitch("yinfast", hop * 4, hop, m_rate));
    AubioPtr<fvec_t> out(new_fvec(1));
    if (!pitch || !out)
        return {};
    aubio_pitch_set_unit(pitch.get(), "midi");
    aubio_pitch_set_silence(pitch.get(), -50.0f);
    std::vector<float> pitches;
    FeedHops(m_mono, hop, 0,
             [&](fvec_t* in)
             {
                 aubio_pitch_do(pitch.get(), in, out.get());
                 const bool sure = aubio_pitch_get_confidence(pitch.get()) >= kPitchSure;
                 pitches.push_back(sure ? out->data[0] : 0.0f);
             });
    return pitches;
}

// How much the audio between 1 and 10 kHz sounds like noise: the spectral flatness (geometric
// over arithmetic mean of the power) of each window, averaged with the windows' loudness as
// weights. Hats, snares and cymbals are noise there; notes, even low and in chords, are peaks
// with little between them.
double OnsetDetector::Flatness() const
{
    const uint_t hop = 2 * HopFor(m_rate), window = 2 * hop;
    const size_t lo = std::max<size_t>(1, size_t(1000.0 * window / m_rate));
    const size_t hi = std::min<size_t>(window / 2 + 1, size_t(10000.0 * window / m_rate));
    if (hi <= lo)
        return 0;
    double flat = 0, weights = 0;
    FeedSpectra(m_mono, m_rate, window, hop, m_rate / 2.0,
                [&](size_t, const std::vector<float>& magnitudes)
                {
                    double logs = 0, sum = 0, all = 0;
                    for (size_t k = 1; k < magnitudes.size(); ++k)
                    {
                        const double power = double(magnitudes[k]) * magnitudes[k];
                        all += power;
                        if (k >= lo && k < hi)
                        {
                            logs += std::log(power + 1e-12);
                            sum += power;
                        }
                    }
                    if (sum <= 1e-9)
                        return;
                    const double n = double(hi - lo);
                    flat += std::exp(logs / n) / (sum / n) * std::sqrt(all);
                    weights += std::sqrt(all);
                });
    return weights > 0 ? flat / weights : 0;
}

Material OnsetDetector::Heard() const
{
    return Flatness() >= kNoisy ? Material::Drums : Material::Melodic;
}

double OnsetDetector::PitchedShare(const std::vector<float>& pitches)
{
    size_t pitched = 0;
    for (float p : pitches)
        pitched += p > 0 ? 1 : 0;
    return pitches.empty() ? 0.0 : double(pitched) / double(pitches.size());
}

// The attack of the hit that aubio placed near `onset`, at half a millisecond's resolution.
// First the steepest rise nearby: the peak of the next 2 ms over the peak of the 10 ms before.
// Then back from there for as long as the high frequencies (the sample-to-sample steps) stay
// above what sounded 20 to 30 ms before it: a hit's first click or a hat's first touch may be
// quieter than the decay it sounds over, but it is brighter. Then, in the bands asked for,
// earlier still where the low-mid and then the low band rise (see BandRise): a pedalled hat's foot
// or a kick's first push is dark and faint, heard only there. Less 4 ms of lead, so that the start
// never falls after the transient. Never before `lower`.
uint64_t OnsetDetector::AttackStart(uint64_t onset, uint64_t lower, Bands bands) const
{
    const uint64_t n = m_mono.size();
    const uint64_t ms = std::max<uint64_t>(1, m_rate / 1000);
    const uint64_t block = std::max<uint64_t>(1, ms / 2);
    auto level = [&](uint64_t a, uint64_t b) { return Loudest(m_mono, a, b); };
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
    if (bands == Bands::LowMidAndLow)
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
    auto level = [&](uint64_t a, uint64_t b) { return Loudest(band, a, b); };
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
    if (m_mono.empty())
        return {0};
    const bool melodic = settings.material == Material::Melodic ||
                         (settings.material == Material::Heard && Heard() == Material::Melodic);
    return melodic ? NoteStarts(settings) : HitStarts(settings);
}

std::vector<uint64_t> OnsetDetector::HitStarts(const DetectSettings& settings) const
{
    // A line under the drums swells in the low-mid band, so with one only the low band is walked
    // back to a kick's first push. Drums said to be drums are taken to have no line.
    const double pitched = settings.material == Material::Drums ? 0.0 : PitchedShare(Pitches());
    const Bands bands = pitched >= kLineUnderShare ? Bands::Low : Bands::LowMidAndLow;
    const uint64_t gap = uint64_t(settings.minGapMs * m_rate / 1000.0);
    std::vector<uint64_t> starts{0};
    for (uint64_t onset : AubioOnsets(settings))
    {
        const uint64_t lower = starts.size() == 1 ? 0 : starts.back() + gap / 2;
        const uint64_t start = AttackStart(onset, lower, bands);
        // A hit at the very beginning is the first slice; hits closer than the gap are one.
        if (start >= starts.back() + std::max<uint64_t>(gap, 1) && start < m_mono.size())
            starts.push_back(start);
    }
    return starts;
}

// Every change of the sound (SoundChange) is a note; it starts where an attack's flux rises
// (NoteFlux) when there is one that near, else where its swell begins (SwellStart).
std::vector<uint64_t> OnsetDetector::NoteStarts(const DetectSettings& settings) const
{
    // A held note's vibrato and swells change the sound again and again; played notes are
    // rarely this close.
    const double gapMs = std::max(settings.minGapMs, kNoteGapMs);
    const uint64_t gap = std::max<uint64_t>(1, uint64_t(gapMs * m_rate / 1000.0));
    const uint64_t snap = uint64_t(kSnapMs * m_rate / 1000.0);
    const uint64_t lead = uint64_t(kNoteLeadMs * m_rate / 1000.0);
    const std::vector<uint64_t> rises = NoteFlux(m_mono, m_rate).Rises();
    std::vector<uint64_t> notes;
    for (const SoundChange::Change& c : SoundChange(m_mono, m_rate).Changes())
    {
        const uint64_t change = c.frame;
        uint64_t at = change;
        uint64_t distance = snap + 1;
        const auto next = std::lower_bound(rises.begin(), rises.end(), change);
        for (auto rise = next == rises.begin() ? next : next - 1;
             rise != rises.end() && rise <= next; ++rise)
        {
            const uint64_t d = *rise > change ? *rise - change : change - *rise;
            if (d < distance)
            {
                distance = d;
                at = *rise;
            }
        }
        // Without an attack, only a change that brings new partials is a note, not a vibrato.
        if (distance > snap && c.newness < kLeastNewness)
            continue;
        if (distance > snap)
            at = SwellStart(at);
        notes.push_back(at > lead ? at - lead : 0);
    }
    // Two changes may start at one rise.
    std::sort(notes.begin(), notes.end());
    std::vector<uint64_t> starts{0};
    for (uint64_t start : notes)
    {
        if (start >= starts.back() + gap && start < m_mono.size())
            starts.push_back(start);
    }
    return starts;
}

// Where the level begins to swell into the change at `change`: a string or a brass note without
// a sharp attack is heard to change its sound 5 to 30 ms after it begins, when it has grown
// over the previous note's release. The level at each point is the loudest sample of the span
// before it. The swell begins at the quietest point of the 30 ms before the change, or as much
// later as the level stays within a tenth of the way up from there; `change` itself when the
// change is not 1.5 times louder than that quiet (a legato line, a chord under a chord).
uint64_t OnsetDetector::SwellStart(uint64_t change) const
{
    const uint64_t ms = std::max<uint64_t>(1, m_rate / 1000);
    const uint64_t span = uint64_t(kLevelSpanMs * m_rate / 1000.0);
    auto level = [&](uint64_t at) { return Loudest(m_mono, at > span ? at - span : 0, at + 1); };
    const uint64_t reach = uint64_t(kSwellReachMs * m_rate / 1000.0);
    float quiet = std::numeric_limits<float>::max();
    uint64_t quietAt = change;
    for (uint64_t at = change > reach ? change - reach : 0; at < change; at += ms)
    {
        const float l = level(at);
        if (l <= quiet)
        {
            quiet = l;
            quietAt = at;
        }
    }
    const float loud = Loudest(m_mono, change, change + 5 * ms); // the change's own level
    if (quietAt >= change || loud < kSwellRise * (quiet + 1e-4f))
        return change;
    const float ceiling = quiet + kSwellShare * (loud - quiet);
    uint64_t start = quietAt;
    while (start + ms < change && level(start + ms) <= ceiling)
        start += ms;
    return start;
}

TempoReading OnsetDetector::Tempo(int beatsPerBar, const std::vector<uint64_t>& starts) const
{
    if (m_mono.empty())
        return TempoReading();
    const TempoEstimator estimator(StartsEnvelope(starts), double(m_mono.size()) / m_rate);
    return estimator.Estimate(beatsPerBar);
}

// The flux envelope (FluxEnvelope) only at the slice starts, each with the strongest flux of
// the 80 ms after it: as sharp for a slow note as for a hit, where the envelope of a string's
// or a pad's swell spreads over a whole beat. Each is weighted by the loudest frame of those
// 80 ms: players lean on the beats, and the compressed flux hears a soft note between them
// almost as well as a loud one on them, so that a slow loop could pass for twice as fast.
std::vector<float> OnsetDetector::StartsEnvelope(const std::vector<uint64_t>& starts) const
{
    const std::vector<float> envelope = FluxEnvelope();
    std::vector<float> sharp(envelope.size(), 0.0f);
    if (envelope.empty())
        return sharp;
    const double hop = double(m_mono.size()) / double(envelope.size());
    const uint64_t after = uint64_t(kStartReachMs * m_rate / 1000.0);
    const size_t reach = size_t(double(after) / hop) + 1;
    for (uint64_t start : starts)
    {
        const size_t i = std::min(envelope.size() - 1, size_t(double(start) / hop));
        const auto end = envelope.begin() + long(std::min(envelope.size(), i + reach));
        const float loudest = Loudest(m_mono, start, start + after);
        sharp[i] = std::max(sharp[i], loudest * *std::max_element(envelope.begin() + long(i), end));
    }
    return sharp;
}

// The spectral flux below 1.5 kHz of the loop, one value a hop, as the loop sounds when played
// over and over. Below 1.5 kHz a kick, a snare's body and the notes of a line count; hats and
// cymbals, as strong as those in the whole spectrum, would make every 8th a beat.
std::vector<float> OnsetDetector::FluxEnvelope() const
{
    const uint_t hop = HopFor(m_rate);
    const uint_t window = hop * 4;
    const size_t bins = std::min<size_t>(window / 2 + 1, size_t(1500.0 * window / m_rate));
    std::vector<float> previous(bins, 0.0f);
    // The loop's last window before it, so that its start is heard coming from its end, and
    // its first frames after it, for the last centres.
    const size_t lead = window / 2 - hop;
    const size_t pre = std::min<size_t>(window, m_mono.size());
    std::vector<float> wrapped(m_mono.end() - long(pre), m_mono.end());
    wrapped.insert(wrapped.end(), m_mono.begin(), m_mono.end());
    wrapped.insert(wrapped.end(), m_mono.begin(),
                   m_mono.begin() + long(std::min(lead, m_mono.size())));
    std::vector<float> envelope;
    size_t at = 0;
    // The analysis window reports a hop late: its centre is half a window after its first frame.
    FeedSpectra(wrapped, m_rate, window, hop, 1500.0,
                [&](size_t, const std::vector<float>& magnitudes)
                {
                    float flux = 0.0f;
                    for (size_t k = 0; k < bins; ++k)
                    {
                        flux += std::max(0.0f, magnitudes[k] - previous[k]);
                        previous[k] = magnitudes[k];
                    }
                    const size_t centre = at >= lead ? at - lead : 0;
                    if (centre >= pre && centre < pre + m_mono.size())
                        envelope.push_back(flux);
                    at += hop;
                });
    return envelope;
}
