#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A picture of a loop as the installer will install it: the slices' audio laid end to end, per
// channel its minimum and maximum in each pixel column, a numbered line at each slice start,
// the bars (darker) and beats (lighter) of its tempo behind it, and the tempo written in its top
// right corner. Drawn with Cairo.
struct LoopPicture
{
    uint32_t rate = 44100;
    uint32_t tempo = 120000; // thousandths of a BPM
    uint32_t ticks = 0;      // loop length, 15360 per quarter note
    int sigNum = 4;
    int sigDen = 4;
    std::vector<std::vector<float>> channels; // full scale 1.0
    std::vector<uint64_t> sliceStarts;        // frames into the laid-out audio
    // A doubt to show: the picture gets an orange frame and this text under the tempo.
    std::string doubt;

    // Reads the loop file through the decoder library beside the tool; false with a reason.
    bool Read(const char* path, std::string& error);
    // The same from the loop file's bytes.
    bool Read(const std::vector<char>& bytes, std::string& error);
    // Writes the PNG; false with a reason.
    bool Write(const char* path, int width, int height, std::string& error) const;

    // The pixel column of frame `frame` in a picture `width` wide.
    static int Column(uint64_t frame, uint64_t frames, int width);
};

// The sizes a picture may have.
constexpr int kPictureMinSize = 16;
constexpr int kPictureMaxSize = 8192;
