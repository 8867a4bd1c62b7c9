#pragma once
// Runs quenzar-tool as a subprocess and collects what it prints, and makes audio files for it.
#include "ChildProcess.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace toolrun
{
// What "info --json" prints for the format's example loop.
inline const std::string kExampleJson =
    "{\"channels\":1,\"sampleRate\":44100,\"bitDepth\":16,\"tempo\":120000,"
    "\"ppqLength\":30720,\"timeSigNum\":4,\"timeSigDen\":4,\"slices\":["
    "{\"ppqPos\":0,\"frames\":2},{\"ppqPos\":15360,\"frames\":2}]}\n";

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    const std::string bytes = ReadFile(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline ProgramResult RunTool(const std::vector<std::string>& args)
{
    return RunProgram(QZ_TOOL_PATH, args);
}

// Writes an audio file with libsndfile; samples are interleaved, in the type given, at
// libsndfile's full scale of that type (short: 16 bits, int: 32 bits, double: 1.0).
template <class T>
void WriteAudio(const std::string& path, int format, int channels, int rate,
                const std::vector<T>& samples)
{
    SF_INFO info = {};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, file) << sf_strerror(nullptr);
    const sf_count_t frames = sf_count_t(samples.size() / size_t(channels));
    sf_count_t written;
    if constexpr (std::is_same<T, short>::value)
        written = sf_writef_short(file, samples.data(), frames);
    else if constexpr (std::is_same<T, int>::value)
        written = sf_writef_int(file, samples.data(), frames);
    else
        written = sf_writef_double(file, samples.data(), frames);
    EXPECT_EQ(frames, written);
    sf_close(file);
}
} // namespace toolrun
