#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Where the sound turns into another: the spectrum of the few hops after each point against
// that of the few hops before, summed over the frequencies that grew. A new pitch or chord shows
// there whether or not it comes with an attack: a legato line's next note, a bowed or blown note
// that swells in, a repeated pluck over its own ringing.
class SoundChange
{
  public:
    // mono: full scale 1.0; rate: frames per second.
    SoundChange(const std::vector<float>& mono, uint32_t rate);

    struct Change
    {
        uint64_t frame;
        // How much of the sound after it is new, 0 to 1: the spectra of about 100 ms either
        // side, so that a vibrato, which only wobbles the same partials, scores low.
        float newness;
    };

    // The changes heard, ascending: found over windows long enough to tell the pitches of low
    // notes apart, then placed by windows half as long.
    std::vector<Change> Changes() const;

  private:
    struct Curve
    {
        std::vector<float> values; // one a hop; value n compares the spans after and before
        std::vector<std::vector<float>> sums; // running sums of each bin, one a hop and a zero
        uint32_t window = 0;                  // frame n's window starts at n * hop
        uint32_t hop = 0;
        uint64_t Frame(size_t n) const { return n * uint64_t(hop) + window / 2; }
        // The first value whose frame is not before `frame`.
        size_t Index(uint64_t frame) const
        {
            return frame <= window / 2 ? 0 : size_t((frame - window / 2 + hop - 1) / hop);
        }
    };
    // keepSums: keep the running sums, which Newness reads.
    static Curve Measure(const std::vector<float>& mono, uint32_t rate, double windowMs,
                         size_t spanHops, bool keepSums);

    float Newness(size_t n) const;

    Curve m_coarse;
    Curve m_fine;
    uint32_t m_rate;
};
