/*
 * Builds the bytes of a loop file from a convert::TestLoop by filling a LoopContent and passing it
 * to WriteLoopBytes, so tests can install files written the way the tool writes them.
 */
#pragma once
// Loop files made by the publisher's tool from a test loop's description, for the tests that
// install them.
#include "LoopWriter.h"
#include "library/ConvertTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

inline std::string ToolLoopBytes(const convert::TestLoop& loop)
{
    const std::vector<int32_t> samples = convert::FileSamples(loop);
    LoopContent content;
    content.channels = loop.channels;
    content.rate = loop.rate;
    content.bitDepth = loop.depth;
    content.tempo = loop.tempo;
    content.length = loop.length;
    content.sigNum = static_cast<uint16_t>(loop.num);
    content.sigDen = static_cast<uint16_t>(loop.den);
    // Each slice starts after a gap of loop.gap frames, so gap 2 and frames {3, 4} give slice
    // starts 2 and 7.
    uint32_t frame = loop.gap;
    for (size_t i = 0; i < loop.frames.size(); i++)
    {
        content.slices.push_back({loop.ticks[i], frame, loop.frames[i]});
        frame += loop.frames[i] + loop.gap;
    }
    // content only points at samples, so WriteLoopBytes must run while this local vector is alive.
    content.samples = &samples;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WriteLoopBytes(content, bytes, error)) << error;
    return std::string(bytes.begin(), bytes.end());
}
