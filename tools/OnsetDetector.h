#pragma once
#include <cstdint>
#include <vector>

// Slice starts found in played audio. aubio finds the hits; each start is then moved back to
// where its attack rises from the level before it, so that no slice cuts its own transient.
struct DetectSettings
{
    double sensitivity = 0.55; // 0 finds only the clearest hits, 1 the faintest (0.55: measured)
    double minGapMs = 30.0;    // no two slices start closer than this
};

class OnsetDetector
{
  public:
    // mono: the audio mixed to one channel, full scale 1.0. rate: frames per second.
    OnsetDetector(std::vector<float> mono, uint32_t rate);

    // The first frame of every slice, strictly ascending; the first is always 0, so that the
    // slices cover the whole loop.
    std::vector<uint64_t> SliceStarts(const DetectSettings& settings) const;

    // The tempo in BPM that aubio's beat tracker hears in the loop played over and over; 0 when
    // it hears none.
    double Tempo() const;

    // Interleaved integer samples of `bits` bits mixed to one channel of full scale 1.0.
    static std::vector<float> MonoMix(const std::vector<int32_t>& samples, int channels, int bits);

  private:
    std::vector<uint64_t> AubioOnsets(const DetectSettings& settings) const;
    uint64_t AttackStart(uint64_t onset, uint64_t lower) const;
    uint64_t BandRise(const std::vector<float>& band, float factor, uint64_t rise,
                      uint64_t lower) const;

    std::vector<float> m_mono;
    std::vector<float> m_low;    // m_mono low-passed at 150 Hz
    std::vector<float> m_lowMid; // m_mono band-passed around 600 Hz
    uint32_t m_rate;
};
