/*
 * Reads a sound file through libsndfile and stores it as interleaved int32 samples at a depth of
 * 16 or 24 bits. WidthOf sorts the file's subformat into a width class. Read picks a libsndfile
 * read function and a per-sample conversion for that class, and ReadAll pulls the file through
 * them block by block into m_samples. Channels and rate are stored before reading, while m_frames
 * is set only when the whole read succeeds.
 */
#include "AudioInput.h"

#include <sndfile.h>

#include <cmath>

namespace
{
enum class Width
{
    None,
    Short,   // decoded to 16 bits or fewer
    Int24,   // 24 bits (or 20) in the top of an int
    Int32,   // 32-bit integers
    Floating // floating point, full scale 1.0
};

Width WidthOf(int format)
{
    // Only the subformat bits are examined. Any subformat not listed gives None, which Read
    // refuses.
    switch (format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_IMA_ADPCM:
    case SF_FORMAT_MS_ADPCM:
    case SF_FORMAT_GSM610:
    case SF_FORMAT_VOX_ADPCM:
    case SF_FORMAT_NMS_ADPCM_16:
    case SF_FORMAT_NMS_ADPCM_24:
    case SF_FORMAT_NMS_ADPCM_32:
    case SF_FORMAT_G721_32:
    case SF_FORMAT_G723_24:
    case SF_FORMAT_G723_40:
    case SF_FORMAT_DWVW_12:
    case SF_FORMAT_DWVW_16:
    case SF_FORMAT_DPCM_8:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_ALAC_16:
        return Width::Short;
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
        return Width::Int24;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32:
        return Width::Int32;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III:
        return Width::Floating;
    default:
        return Width::None;
    }
}

int32_t Saturate24(int64_t v)
{
    // Clamps to the signed 24-bit range -8388608..8388607.
    return int32_t(v < -8388608 ? -8388608 : v > 8388607 ? 8388607 : v);
}

// Reads every frame in blocks (some formats do not know their length in advance), converting
// each sample with convert; false when convert refuses a sample.
template <class T, class Read, class Convert>
bool ReadAll(SNDFILE* file, int channels, Read read, Convert convert, std::vector<int32_t>& out)
{
    // The block holds 4096 frames of every channel. read counts frames, so a return of got frames
    // means got * channels samples, for example 8192 samples for a full stereo block.
    std::vector<T> block(size_t(4096) * channels);
    sf_count_t got;
    // The loop ends when read returns 0 at the end of the file, or a negative count.
    while ((got = read(file, block.data(), 4096)) > 0)
    {
        for (size_t i = 0; i < size_t(got) * channels; ++i)
        {
            int32_t sample;
            if (!convert(block[i], sample))
                return false;
            out.push_back(sample);
        }
    }
    return true;
}
} // namespace

bool AudioInput::Read(const char* path, std::string& error)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
    {
        error = sf_strerror(nullptr);
        return false;
    }
    m_channels = info.channels;
    // A sample rate of zero or below is stored as 0.
    m_rate = info.samplerate > 0 ? uint32_t(info.samplerate) : 0;
    m_samples.clear();
    bool ok = true;
    switch (WidthOf(info.format))
    {
    case Width::Short:
        m_bitDepth = 16;
        ok = ReadAll<short>(
            file, m_channels, sf_readf_short, [](short s, int32_t& v) { return v = s, true; },
            m_samples);
        break;
    case Width::Int24:
        m_bitDepth = 24;
        ok = ReadAll<int>(
            file, m_channels, sf_readf_int, [](int s, int32_t& v) { return v = s >> 8, true; },
            m_samples);
        break;
    case Width::Int32:
        m_bitDepth = 24;
        ok = ReadAll<int>(
            file, m_channels, sf_readf_int,
            [](int s, int32_t& v)
            {
                const int64_t wide = s;
                // Rounds the magnitude to nearest in 64 bits so that adding 128 cannot overflow.
                // For example 384 gives 2 and -384 gives -2. INT32_MAX gives 8388608, which
                // saturates to 8388607.
                v = Saturate24(wide >= 0 ? (wide + 128) >> 8 : -((-wide + 128) >> 8));
                return true;
            },
            m_samples);
        break;
    case Width::Floating:
        m_bitDepth = 24;
        ok = ReadAll<double>(
            file, m_channels, sf_readf_double,
            [](double s, int32_t& v)
            {
                if (std::isnan(s))
                    return false;
                // Full scale maps to the 24-bit range: 0.5 gives 4194304, 1.0 gives 8388608 and is
                // clamped to 8388607, and -1.0 gives -8388608.
                const double scaled = std::round(s * 8388608.0);
                v = scaled <= -8388608.0  ? -8388608
                    : scaled >= 8388607.0 ? 8388607
                                          : int32_t(scaled);
                return true;
            },
            m_samples);
        if (!ok)
            error = "holds a sample that is not a number (NaN)";
        break;
    case Width::None:
        error = "its sample format cannot be stored in a loop file";
        ok = false;
        break;
    }
    // Checked only while ok, so a reason already set above is kept. A libsndfile error that cut
    // the reading short still fails the read.
    if (ok && sf_error(file) != SF_ERR_NO_ERROR)
    {
        error = sf_strerror(file);
        ok = false;
    }
    sf_close(file);
    if (!ok)
        return false;
    // The frame count follows from the sample count: 8192 stereo samples are 4096 frames.
    m_frames = m_samples.size() / size_t(m_channels);
    return true;
}
