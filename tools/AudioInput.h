#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An audio file read through libsndfile, turned into the integer samples a loop file stores:
// 8- and 16-bit audio as 16-bit; 24-bit audio as it is; 32-bit integer audio as 24-bit (value /
// 256, rounded to nearest, saturated); floating-point audio as 24-bit (value x 8388608, rounded
// to nearest, saturated). Codecs follow the width they decode to.
class AudioInput
{
  public:
    // Reads the whole file; false with a one-line reason when it cannot be read.
    bool Read(const char* path, std::string& error);

    int Channels() const { return m_channels; }
    uint32_t Rate() const { return m_rate; }
    int BitDepth() const { return m_bitDepth; }
    uint64_t Frames() const { return m_frames; }
    // Interleaved, channel 1 first.
    const std::vector<int32_t>& Samples() const { return m_samples; }

  private:
    int m_channels = 0;
    uint32_t m_rate = 0;
    int m_bitDepth = 0;
    uint64_t m_frames = 0;
    std::vector<int32_t> m_samples;
};
