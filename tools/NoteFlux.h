#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// How much new sound appears in the audio, finely in time: the rise of each frequency's
// compressed magnitude over a few milliseconds, summed over the frequencies. A note that starts
// while others ring on brings frequencies of its own, which the level alone may not show, and
// the compression hears the first, faint part of a slow attack as well as a loud pluck.
class NoteFlux
{
  public:
    // mono: full scale 1.0; rate: frames per second.
    NoteFlux(const std::vector<float>& mono, uint32_t rate);

    // The frame where the largest rise between frames `from` and `to` begins: the earliest
    // point before its peak, not before `lower`, from which the flux stays above `share` of
    // that peak. `to` itself when the audio there has no flux at all.
    uint64_t RiseStart(uint64_t from, uint64_t to, uint64_t lower, double share) const;

    // The largest flux between frames `from` and `to`, as a share of the loop's largest.
    double Strength(uint64_t from, uint64_t to) const;

  private:
    size_t Index(uint64_t frame) const;

    std::vector<float> m_flux; // one value a hop, placed where its window's new part lies
    uint64_t m_hop;
    uint64_t m_offset; // frames from a flux value's window start to where its new sound lies
    float m_top = 0;
};
