/*
 * Builds and draws a picture of a loop. Read loads the decoder library, renders every slice at the
 * file's own sample rate and appends the slices per channel. It also records where each slice
 * starts, along with the tempo, length and time signature. Write then draws from those members
 * onto a white cairo image in layers: the beat and bar grid, each channel's minimum-to-maximum
 * waveform, the numbered red slice lines, the tempo label, and an orange border and label when
 * `doubt` is set. Finally it saves the image as a PNG.
 */
#include "LoopPicture.h"

#include "LoopErrors.h"
#include "RexLoader.h"
#include "RexModule.h"
#include "ToolCommands.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// The two overloads let one deleter type free both cairo objects held by unique_ptr.
struct CairoDeleter
{
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// Text ending 6 pixels from the right edge with its baseline at y, on a white ground; grey: 0
// for the doubt's dark orange, else that grey.
void Label(cairo_t* c, const char* text, int width, double y, double grey)
{
    cairo_text_extents_t extents;
    cairo_text_extents(c, text, &extents);
    // The text is right-aligned by its advance width. The white box, from 11 px above the baseline
    // to 3 below, covers the grid and waveform behind it.
    const double x = width - 6 - extents.x_advance;
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_rectangle(c, x - 2, y - 11, extents.x_advance + 4, 14);
    cairo_fill(c);
    if (grey > 0)
        cairo_set_source_rgb(c, grey, grey, grey);
    else
        cairo_set_source_rgb(c, 0.75, 0.35, 0.0);
    cairo_move_to(c, x, y);
    cairo_show_text(c, text);
}

// Every slice rendered and laid end to end; a result code.
long Render(const std::vector<char>& bytes, LoopPicture& picture)
{
    REXHandle handle = 0;
    long rc =
        REXCreate(&handle, bytes.empty() ? "" : bytes.data(), long(bytes.size()), nullptr, nullptr);
    if (rc != kREXError_NoError)
        return rc;
    REXInfo info = {};
    rc = REXGetInfo(handle, sizeof info, &info);
    if (rc == kREXError_NoError)
        rc = REXSetOutputSampleRate(handle, info.fSampleRate);
    picture.rate = uint32_t(info.fSampleRate);
    picture.tempo = uint32_t(info.fOriginalTempo);
    picture.ticks = uint32_t(info.fPPQLength);
    picture.sigNum = int(info.fTimeSignNom);
    picture.sigDen = int(info.fTimeSignDenom);
    // A negative channel count leaves no channels, rather than converting to a huge size.
    picture.channels.assign(size_t(std::max(0L, long(info.fChannels))), {});
    for (long i = 0; rc == kREXError_NoError && i < info.fSliceCount; ++i)
    {
        REXSliceInfo slice;
        rc = REXGetSliceInfo(handle, i, sizeof slice, &slice);
        if (rc != kREXError_NoError)
            break;
        // One buffer per channel, each sized to the slice's frame count; their pointers are what
        // REXRenderSlice fills.
        std::vector<std::vector<float>> audio(picture.channels.size(),
                                              std::vector<float>(size_t(slice.fSampleLength)));
        std::vector<float*> buffers;
        for (auto& a : audio)
            buffers.push_back(a.data());
        rc = REXRenderSlice(handle, i, slice.fSampleLength, buffers.data());
        // The start is channel 0's length before this slice is appended, so the first slice starts
        // at frame 0.
        picture.sliceStarts.push_back(picture.channels.empty() ? 0 : picture.channels[0].size());
        for (size_t c = 0; c < audio.size(); ++c)
            picture.channels[c].insert(picture.channels[c].end(), audio[c].begin(), audio[c].end());
    }
    REXDelete(&handle);
    return rc;
}
} // namespace

bool LoopPicture::Read(const char* path, std::string& error)
{
    std::vector<char> bytes;
    return ToolReadFile(path, bytes, error) && Read(bytes, error);
}

bool LoopPicture::Read(const std::vector<char>& bytes, std::string& error)
{
    const long loaded = REXLoadDLL();
    if (loaded != kREXError_NoError)
    {
        // When loading fails, the module's file name prefixes the error, since the loop file
        // itself was never read.
        error = std::string(RexModule::FileName()) + ": " + LoopErrorText(loaded);
        return false;
    }
    const long rc = Render(bytes, *this);
    REXUnloadDLL();
    if (rc != kREXError_NoError)
        error = LoopErrorText(rc);
    return rc == kREXError_NoError;
}

int LoopPicture::Column(uint64_t frame, uint64_t frames, int width)
{
    // Scales the frame to the width and clamps to the last column. With 1000 frames at a width of
    // 800, frame 999 maps to column 799. With no frames the result is column 0.
    return frames ? int(std::min<uint64_t>(uint64_t(width) - 1, frame * uint64_t(width) / frames))
                  : 0;
}

bool LoopPicture::Write(const char* path, int width, int height, std::string& error) const
{
    std::unique_ptr<cairo_surface_t, CairoDeleter> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    std::unique_ptr<cairo_t, CairoDeleter> cr(cairo_create(surface.get()));
    cairo_t* c = cr.get();
    cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(c, 1, 1, 1);
    cairo_paint(c);

    const uint64_t frames = channels.empty() ? 0 : channels[0].size();
    // Bars and beats at the loop's tempo: a tick lasts 60 / (15360 x tempo / 1000) seconds.
    const uint64_t beatTicks = sigDen > 0 ? uint64_t(61440 / sigDen) : 15360;
    for (uint64_t tick = 0; frames && tempo && beatTicks && tick < ticks; tick += beatTicks)
    {
        // At a tempo of 120000 and 44100 Hz, tick 15360 falls at frame 22050, half a second in.
        const uint64_t frame = uint64_t(double(tick) * 60000.0 * rate / (15360.0 * tempo));
        // A beat whose index is a multiple of the numerator starts a bar and is drawn darker.
        const bool bar = sigNum > 0 && (tick / beatTicks) % uint64_t(sigNum) == 0;
        const double grey = bar ? 0.7 : 0.88;
        cairo_set_source_rgb(c, grey, grey, grey);
        cairo_rectangle(c, Column(frame, frames, width), 0, 1, height);
        cairo_fill(c);
    }

    // The channels are stacked as equal horizontal lanes, each height / lanes pixels tall.
    const int lanes = std::max<int>(1, int(channels.size()));
    cairo_set_source_rgb(c, 0.15, 0.25, 0.5);
    for (size_t ch = 0; ch < channels.size() && frames; ++ch)
    {
        const double top = double(height) * double(ch) / lanes;
        const double half = double(height) / lanes / 2;
        for (int x = 0; x < width; ++x)
        {
            const uint64_t a = uint64_t(x) * frames / uint64_t(width);
            // Column x covers frames a up to b. `b` is at least a + 1, so with fewer frames than
            // pixels every column still reads one frame: with 400 frames and a width of 800,
            // column 1 reads frame 0.
            const uint64_t b = std::max(a + 1, uint64_t(x + 1) * frames / uint64_t(width));
            if (a >= frames)
                continue;
            const auto range = std::minmax_element(
                channels[ch].begin() + long(a), channels[ch].begin() + long(std::min(b, frames)));
            // A sample of +1 maps to the lane's top and −1 to its bottom, so the maximum gives the
            // upper edge.
            const double y0 = top + half - double(*range.second) * half;
            const double y1 = top + half - double(*range.first) * half;
            // Each column is at least one pixel tall, so silence still draws a line.
            cairo_rectangle(c, x, std::floor(y0), 1, std::max(1.0, std::ceil(y1) - std::floor(y0)));
        }
        // All the column rectangles of one channel are filled at once.
        cairo_fill(c);
    }

    cairo_select_font_face(c, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(c, 10);
    for (size_t i = 0; i < sliceStarts.size(); ++i)
    {
        const int x = Column(sliceStarts[i], frames, width);
        cairo_set_source_rgb(c, 0.85, 0.1, 0.1);
        cairo_rectangle(c, x, 0, 1, height);
        cairo_fill(c);
        cairo_move_to(c, x + 2, 10);
        cairo_show_text(c, std::to_string(i + 1).c_str());
    }
    char bpm[32];
    // The tempo is stored in thousandths of a BPM, so it prints as "%u.%03u".
    snprintf(bpm, sizeof bpm, "%u.%03u BPM", tempo / 1000, tempo % 1000);
    cairo_set_font_size(c, 11);
    Label(c, bpm, width, 12, 0.1);
    if (!doubt.empty())
    {
        // Orange: the publisher looks at these loops first.
        cairo_set_source_rgb(c, 0.95, 0.55, 0.0);
        cairo_set_line_width(c, 4);
        cairo_rectangle(c, 2, 2, width - 4, height - 4);
        cairo_stroke(c);
        Label(c, doubt.c_str(), width, 26, 0.0);
    }
    // The surface is flushed so that all drawing reaches the image data before the PNG is written.
    cairo_surface_flush(surface.get());
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        error = std::string("cannot write: ") + cairo_status_to_string(status);
        return false;
    }
    return true;
}
