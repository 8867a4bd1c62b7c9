#pragma once
#include <cstdint>
#include <vector>

// What the audio is, as far as slicing goes: hits that decay (drums) or notes with pitch.
enum class Material
{
    Heard, // chosen from what the audio sounds like
    Drums,
    Melodic
};

struct DetectSettings
{
    Material material = Material::Heard;
    double sensitivity = 0.55; // 0 finds only the clearest hits, 1 the faintest (0.55: measured)
    double minGapMs = 30.0;    // no two slices start closer than this
};

// The loop's length in whole beats, as heard.
struct TempoReading
{
    uint64_t beats = 0;    // 0 when no tempo is heard
    double bpm = 0;        // of that many beats over the loop's duration
    uint64_t runnerUp = 0; // the next most likely number of beats, 0 for none
    bool close = false;    // the runner-up was heard almost as well
};

// Slice starts found in played audio. Drums: aubio finds the hits, and each start is moved back
// to where its attack rises from the level before it, so that no slice cuts its own transient.
// Notes: every change of the sound is a note, which a legato line may give no other sign of,
// started where its attack rises when it has one, else where its level begins to swell.
class OnsetDetector
{
  public:
    // mono: the audio mixed to one channel, full scale 1.0. rate: frames per second.
    OnsetDetector(std::vector<float> mono, uint32_t rate);

    // The first frame of every slice, strictly ascending; the first is always 0, so that the
    // slices cover the whole loop.
    std::vector<uint64_t> SliceStarts(const DetectSettings& settings) const;

    // Whether the audio sounds like drums or like notes: drums when its highs sound like noise.
    Material Heard() const;

    // The loop's length in whole beats (beatsPerBar to the bar) and so its tempo, heard from
    // the onsets at `starts` (SliceStarts).
    TempoReading Tempo(int beatsPerBar, const std::vector<uint64_t>& starts) const;

    // Interleaved integer samples of `bits` bits mixed to one channel of full scale 1.0.
    static std::vector<float> MonoMix(const std::vector<int32_t>& samples, int channels, int bits);

  private:
    std::vector<float> FluxEnvelope() const;
    std::vector<float> StartsEnvelope(const std::vector<uint64_t>& starts) const;
    std::vector<uint64_t> HitStarts(const DetectSettings& settings) const;
    std::vector<uint64_t> NoteStarts(const DetectSettings& settings) const;
    uint64_t SwellStart(uint64_t change) const;
    std::vector<uint64_t> AubioOnsets(const DetectSettings& settings) const;
    std::vector<float> Pitches() const;
    static double PitchedShare(const std::vector<float>& pitches);
    double Flatness() const;
    // Which bands AttackStart looks in for a rise before the bright part.
    enum class Bands
    {
        Low,
        LowMidAndLow
    };
    uint64_t AttackStart(uint64_t onset, uint64_t lower, Bands bands) const;
    uint64_t BandRise(const std::vector<float>& band, float factor, uint64_t rise,
                      uint64_t lower) const;

    std::vector<float> m_mono;
    std::vector<float> m_low;    // m_mono low-passed at 150 Hz
    std::vector<float> m_lowMid; // m_mono band-passed around 600 Hz
    uint32_t m_rate;
};
