#pragma once
#include "rexshared.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct LoopSlice
{
    uint32_t position;   // ticks
    uint32_t firstFrame; // in SDAT
    uint32_t frames;
};

// One loop file, checked against every rule of the format. Parse() and CheckSum() only look at
// the caller's bytes; KeepAudio() copies the audio, after which the object no longer needs them.
class LoopFile
{
  public:
    // Container, chunks, HEAD, SDAT size, SLCE and META; kREXError_NoError or the first rule the
    // bytes break. May allocate (slice table).
    long Parse(const uint8_t* data, size_t size);
    // The CRC-32 of SDAT against CSUM, when the file has one.
    long CheckSum() const;
    // Copies SDAT out of the caller's bytes. May allocate.
    void KeepAudio();

    const REXInfo& Info() const { return m_info; }
    const std::vector<LoopSlice>& Slices() const { return m_slices; }
    bool HasCreator() const { return m_hasCreator; }
    const REXCreatorInfo& Creator() const { return m_creator; }
    int Channels() const { return m_info.fChannels; }
    bool Wide() const { return m_info.fBitDepth == 24; }
    // The kept audio's bytes from a frame on: frames of Channels() samples, each the signed
    // big-endian integer SampleAt reads.
    const uint8_t* FrameBytes(size_t frame) const { return m_audio.data() + frame * m_frameBytes; }
    // One sample as the file holds it, 3 bytes when Wide, else 2. Inline, so that rendering a
    // block converts samples without a call each. A 24-bit sample is read as the top of 4 bytes
    // (one load where the compiler sees it): the kept audio has a byte to spare at its end.
    template <bool Wide> static int32_t SampleAt(const uint8_t* p)
    {
        if (Wide)
        {
            const uint32_t u =
                (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
            return int32_t((u >> 8) ^ 0x800000u) - 0x800000;
        }
        return int16_t(uint16_t((p[0] << 8) | p[1]));
    }

  private:
    struct Span
    {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        bool found = false;
    };

    long WalkChunks(const uint8_t* data, size_t size);
    long ReadHead();
    long ReadSlices();
    long ReadMeta();

    Span m_head, m_slce, m_sdat, m_csum, m_meta;
    REXInfo m_info = {};
    std::vector<LoopSlice> m_slices;
    bool m_hasCreator = false;
    REXCreatorInfo m_creator = {};
    size_t m_frameBytes = 0;
    uint64_t m_frameCount = 0;
    std::vector<uint8_t> m_audio;
};
