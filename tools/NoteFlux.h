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

    // Where each clear rise of the flux begins, ascending: a pluck's or a strike's attack, placed
    // where the flux climbs out of the dip before it.
    std::vector<uint64_t> Rises() const;

  private:
    uint64_t Frame(size_t index) const { return index * m_hop + m_offset; }

    std::vector<float> m_flux; // one value a hop
    uint64_t m_hop;
    uint64_t m_offset; // frames from a flux value's window start to where its new sound lies
    uint32_t m_rate;
};
