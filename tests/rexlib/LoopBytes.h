#pragma once
// Builds loop files chunk by chunk, so tests can write valid files and break one rule at a time.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace loopbytes
{
using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}

struct Chunk
{
    std::string id;
    Bytes data;
};

struct Head
{
    uint32_t version = 1, channels = 1, rate = 44100, depth = 16, reserved = 0;
    uint32_t tempo = 120000, length = 30720, num = 4, den = 4;
};

struct Slice
{
    uint32_t position, firstFrame, frames;
};

inline Chunk HeadChunk(const Head& h)
{
    Chunk c{"HEAD", {}};
    Put16(c.data, h.version);
    Put16(c.data, h.channels);
    Put32(c.data, h.rate);
    Put16(c.data, h.depth);
    Put16(c.data, h.reserved);
    Put32(c.data, h.tempo);
    Put32(c.data, h.length);
    Put16(c.data, h.num);
    Put16(c.data, h.den);
    return c;
}

inline Chunk SliceChunk(const std::vector<Slice>& slices)
{
    Chunk c{"SLCE", {}};
    Put32(c.data, uint32_t(slices.size()));
    for (const Slice& s : slices)
    {
        Put32(c.data, s.position);
        Put32(c.data, s.firstFrame);
        Put32(c.data, s.frames);
    }
    return c;
}

// Samples (interleaved) at 16 or 24 bits, big-endian.
inline Chunk AudioChunk(const std::vector<int32_t>& samples, int depth)
{
    Chunk c{"SDAT", {}};
    c.data.reserve(samples.size() * size_t(depth / 8));
    for (int32_t s : samples)
    {
        if (depth == 24)
            c.data.push_back(uint8_t(uint32_t(s) >> 16));
        c.data.push_back(uint8_t(uint32_t(s) >> 8));
        c.data.push_back(uint8_t(s));
    }
    return c;
}

inline Chunk ChecksumChunk(const Chunk& audio)
{
    Chunk c{"CSUM", {}};
    Put32(c.data, uint32_t(crc32_z(crc32_z(0L, Z_NULL, 0), audio.data.data(), audio.data.size())));
    return c;
}

inline Chunk MetaChunk(const std::string& text)
{
    return Chunk{"META", Bytes(text.begin(), text.end())};
}

// FORM, its size, LOOP and the chunks, each odd chunk padded with a zero byte.
inline Bytes Form(const std::vector<Chunk>& chunks)
{
    Bytes body;
    for (const Chunk& c : chunks)
    {
        body.insert(body.end(), c.id.begin(), c.id.end());
        Put32(body, uint32_t(c.data.size()));
        body.insert(body.end(), c.data.begin(), c.data.end());
        if (c.data.size() & 1)
            body.push_back(0);
    }
    Bytes file = {'F', 'O', 'R', 'M'};
    Put32(file, uint32_t(body.size() + 4));
    file.insert(file.end(), {'L', 'O', 'O', 'P'});
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// The example of the format's description: mono, 16 bits, 44100 Hz, 120 BPM, 4/4, 30720 ticks,
// samples 0, -32768, 32767, 256, slices at ticks 0 and 15360 of two frames each.
inline std::vector<Chunk> ExampleChunks()
{
    const Chunk audio = AudioChunk({0, -32768, 32767, 256}, 16);
    return {HeadChunk(Head()), SliceChunk({{0, 0, 2}, {15360, 2, 2}}), ChecksumChunk(audio), audio};
}

// The example's 108 bytes exactly as the format's description prints them.
inline Bytes ExampleFile()
{
    return {0x46, 0x4f, 0x52, 0x4d, 0x00, 0x00, 0x00, 0x64, 0x4c, 0x4f, 0x4f, 0x50, 0x48, 0x45,
            0x41, 0x44, 0x00, 0x00, 0x00, 0x18, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0xac, 0x44,
            0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0xd4, 0xc0, 0x00, 0x00, 0x78, 0x00, 0x00, 0x04,
            0x00, 0x04, 0x53, 0x4c, 0x43, 0x45, 0x00, 0x00, 0x00, 0x1c, 0x00, 0x00, 0x00, 0x02,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00,
            0x3c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x43, 0x53, 0x55, 0x4d,
            0x00, 0x00, 0x00, 0x04, 0xef, 0x4d, 0x7e, 0xd7, 0x53, 0x44, 0x41, 0x54, 0x00, 0x00,
            0x00, 0x08, 0x00, 0x00, 0x80, 0x00, 0x7f, 0xff, 0x01, 0x00};
}
} // namespace loopbytes
