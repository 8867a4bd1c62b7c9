#pragma once
// Loop files made from a description, and what the library must hold for them once converted:
// the loop's lines of data.xml, worked out here from the description alone, and the samples of
// the "Audio" file read back from its bytes.
#include "rexlib/LoopBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace convert
{
struct TestLoop
{
    int channels = 2;
    int depth = 16;
    uint32_t rate = 44100;
    uint32_t tempo = 120000;
    uint32_t length = 61440;
    uint32_t num = 4;
    uint32_t den = 4;
    std::vector<uint32_t> frames; // per slice
    std::vector<uint32_t> ticks;  // per slice
    uint32_t gap = 0;             // frames between slices, in no slice
    uint32_t seed = 1;
};

// A loop with one slice every 7680 ticks (the later ones offset by tickOffset, so that positions
// are not all round) and a length one slot longer than its slices.
inline TestLoop EvenLoop(int channels, int depth, uint32_t rate, std::vector<uint32_t> frames,
                         uint32_t seed, uint32_t tickOffset)
{
    TestLoop loop;
    loop.channels = channels;
    loop.depth = depth;
    loop.rate = rate;
    loop.frames = std::move(frames);
    for (size_t i = 0; i < loop.frames.size(); i++)
        loop.ticks.push_back(uint32_t(i) * 7680 + (i ? tickOffset : 0));
    loop.length = uint32_t(loop.frames.size() + 1) * 7680;
    loop.seed = seed;
    return loop;
}

inline uint32_t AudioFrames(const TestLoop& loop)
{
    uint32_t total = loop.gap;
    for (uint32_t f : loop.frames)
        total += f + loop.gap;
    return total;
}

// Every sample of the file's audio, interleaved; the whole range of the depth, both ends
// included.
inline std::vector<int32_t> FileSamples(const TestLoop& loop)
{
    const int64_t full = loop.depth == 24 ? 8388608 : 32768;
    const size_t n = size_t(AudioFrames(loop)) * size_t(loop.channels);
    std::vector<int32_t> samples(n);
    uint32_t x = loop.seed * 2654435761u + 12345;
    for (size_t i = 0; i < n; i++)
    {
        x = x * 1664525u + 1013904223u;
        samples[i] = int32_t(int64_t(x >> 8) % (2 * full) - full);
    }
    if (n >= 2)
    {
        samples[0] = int32_t(-full);
        samples[1] = int32_t(full - 1);
    }
    return samples;
}

// The samples of the slices laid end to end: what the "Audio" file must hold.
inline std::vector<int32_t> SlicedSamples(const TestLoop& loop)
{
    const std::vector<int32_t> all = FileSamples(loop);
    std::vector<int32_t> out;
    size_t frame = loop.gap;
    for (uint32_t f : loop.frames)
    {
        const size_t ch = size_t(loop.channels);
        out.insert(out.end(), all.begin() + long(frame * ch), all.begin() + long((frame + f) * ch));
        frame += f + loop.gap;
    }
    return out;
}

inline loopbytes::Bytes LoopFile(const TestLoop& loop)
{
    using namespace loopbytes;
    Head head;
    head.channels = uint32_t(loop.channels);
    head.rate = loop.rate;
    head.depth = uint32_t(loop.depth);
    head.tempo = loop.tempo;
    head.length = loop.length;
    head.num = loop.num;
    head.den = loop.den;
    std::vector<Slice> slices;
    uint32_t frame = loop.gap;
    for (size_t i = 0; i < loop.frames.size(); i++)
    {
        slices.push_back({loop.ticks[i], frame, loop.frames[i]});
        frame += loop.frames[i] + loop.gap;
    }
    const Chunk audio = AudioChunk(FileSamples(loop), loop.depth);
    return Form({HeadChunk(head), SliceChunk(slices), ChecksumChunk(audio), audio});
}

inline std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The tempo as the instrument reads it: the bits of tempo / 1000 in single precision.
inline std::string TempoHex(uint32_t tempo)
{
    const float value = float(tempo) / 1000.0f;
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    char text[16];
    snprintf(text, sizeof text, "%08x", bits);
    return text;
}

// The LOOP element of a converted loop, from its start tag to its end tag.
inline std::string LoopXml(const std::string& name, const TestLoop& loop)
{
    std::string xml;
    long total = 0;
    for (uint32_t f : loop.frames)
        total += long(f);
    xml += "<LOOP START = \"0\" STOP = \"" + std::to_string(total - 1) + "\" AUDIOFILENAME = \"" +
           Escaped(name) + "\" NAME = \"" + Escaped(name) + "\">\n";
    long at = 0;
    for (uint32_t f : loop.frames)
    {
        xml += "<SLICE BEGIN = \"" + std::to_string(at) + "\" END = \"" +
               std::to_string(at + long(f) - 1) + "\" CLASS = \"0\" />\n";
        at += long(f);
    }
    xml += "<SLICESEQ TEMPO = \"" + TempoHex(loop.tempo) +
           "\" TICKSPERQUARTER = \"15360\" TIMESIGNUM = \"" + std::to_string(loop.num) +
           "\" TIMESIGDENOM = \"" + std::to_string(loop.den) + "\">\n";
    for (size_t i = 0; i < loop.ticks.size(); i++)
    {
        const long end = (i + 1 < loop.ticks.size() ? long(loop.ticks[i + 1]) : long(loop.length));
        xml += "<SLICESEQSTEP BEGIN = \"" + std::to_string(loop.ticks[i]) + "\" END = \"" +
               std::to_string(end - 1) + "\" SLICEINDEX = \"" + std::to_string(i) + "\" />\n";
    }
    xml += "<SLICESEQSTEP BEGIN = \"" + std::to_string(loop.length) +
           "\" END = \"-1\" SLICEINDEX = \"-1\" />\n</SLICESEQ>\n</LOOP>";
    return xml;
}

// A whole data.xml: the suite and its loops in order.
inline std::string SuiteXml(const std::string& suite,
                            const std::vector<std::pair<std::string, TestLoop>>& loops)
{
    std::string xml =
        "<?xml version=\"1.0\" standalone=\"no\"?>\n<LOOPSUITE NAME = \"" + Escaped(suite) + "\"";
    if (loops.empty())
        return xml + " />";
    xml += ">";
    for (const auto& loop : loops)
        xml += "\n" + LoopXml(loop.first, loop.second);
    return xml + "\n</LOOPSUITE>";
}

// An "Audio" file as read back from its bytes; ok is false when it is no AIFF of the layout
// the converter writes.
struct Aiff
{
    bool ok = false;
    int channels = 0;
    uint32_t frames = 0;
    int bits = 0;
    std::string rate; // the 10 bytes
    std::vector<int32_t> samples;
};

inline uint32_t Be32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint32_t(uint8_t(s[at + 3]));
}

inline Aiff ParseAiff(const std::string& bytes)
{
    Aiff aiff;
    if (bytes.size() < 54 || bytes.compare(0, 4, "FORM") != 0 ||
        Be32(bytes, 4) != bytes.size() - 8 || bytes.compare(8, 8, "AIFFCOMM") != 0 ||
        Be32(bytes, 16) != 18 || bytes.compare(38, 4, "SSND") != 0 ||
        Be32(bytes, 42) != bytes.size() - 46 || Be32(bytes, 46) != 0 || Be32(bytes, 50) != 0)
        return aiff;
    aiff.channels = int16_t(uint16_t(uint8_t(bytes[20]) << 8 | uint8_t(bytes[21])));
    aiff.frames = Be32(bytes, 22);
    aiff.bits = int16_t(uint16_t(uint8_t(bytes[26]) << 8 | uint8_t(bytes[27])));
    aiff.rate = bytes.substr(28, 10);
    const size_t width = size_t(aiff.bits / 8);
    if (width != 2 && width != 3)
        return aiff;
    for (size_t at = 54; at + width <= bytes.size(); at += width)
    {
        uint32_t v = 0;
        for (size_t b = 0; b < width; b++)
            v = v << 8 | uint8_t(bytes[at + b]);
        const int shift = int(32 - 8 * width);
        aiff.samples.push_back(int32_t(v << shift) >> shift);
    }
    aiff.ok = (bytes.size() - 54) % width == 0;
    return aiff;
}

// The 80-bit rate the converter writes for the common rates (16 significant bits at most).
inline std::string RateBytes(uint32_t rate)
{
    int exponent = 0;
    while ((rate >> exponent) > 1)
        exponent++;
    const uint32_t mantissa = rate << (31 - exponent);
    const int field = 16383 + exponent;
    const char bytes[10] = {char(field >> 8),
                            char(field & 0xFF),
                            char(mantissa >> 24),
                            char((mantissa >> 16) & 0xFF),
                            0,
                            0,
                            0,
                            0,
                            0,
                            0};
    return std::string(bytes, 10);
}
} // namespace convert
