#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Everything a loop file holds; the values are already checked against the format's ranges.
struct LoopContent
{
    struct Slice
    {
        uint32_t position;
        uint32_t firstFrame;
        uint32_t frames;
    };

    int channels = 1;
    uint32_t rate = 44100;
    int bitDepth = 16;
    uint32_t tempo = 0;  // thousandths of a BPM
    uint32_t length = 0; // ticks
    uint16_t sigNum = 4;
    uint16_t sigDen = 4;
    std::vector<Slice> slices;
    const std::vector<int32_t>* samples = nullptr; // interleaved, channel 1 first
    std::string meta;                              // META text; no chunk when empty
};

// The loop file's bytes, chunks in the order HEAD, META, SLCE, CSUM, SDAT. False with a reason
// when the audio is too long for the format's 32-bit sizes.
bool WriteLoopBytes(const LoopContent& loop, std::vector<uint8_t>& out, std::string& error);
