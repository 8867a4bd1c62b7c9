#include "LoopInstance.h"
#include "SampleFloat.h"

#include <algorithm>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

LoopInstance::LoopInstance(LoopFile&& file)
    : m_file(std::move(file)), m_previewTempo(uint32_t(m_file.Info().fTempo)),
      m_sliceStarts(m_file.Slices().size())
{
    PlacePreview();
}

long LoopInstance::SetOutputRate(long rate) const
{
    if (rate != m_file.Info().fSampleRate)
        return kREXError_UnsupportedOutputRate;
    return kREXError_NoError;
}

bool LoopInstance::HasBuffers(float** buffers) const
{
    if (!buffers || !buffers[0])
        return false;
    return m_file.Channels() == 1 || buffers[1];
}

namespace
{
// A block of frames of one layout into the channel buffers: one pass with a constant stride,
// which the compiler turns into vector code.
template <int Channels, bool Wide>
void RenderLayout(const uint8_t* in, uint64_t frames, float* const* buffers, uint64_t at)
{
    constexpr size_t width = Wide ? 3 : 2;
    float* left = buffers[0] + at;
    float* right = buffers[Channels - 1] + at;
    for (uint64_t k = 0; k < frames; ++k, in += Channels * width)
    {
        left[k] = FloatFromSample(LoopFile::SampleAt<Wide>(in), Wide);
        if (Channels == 2)
            right[k] = FloatFromSample(LoopFile::SampleAt<Wide>(in + width), Wide);
    }
}

#if defined(__SSE2__)
// The vector layouts each take whole groups of frames and leave the rest to RenderLayout.

// Four 24-bit samples from p on, as FloatFromSample gives them: one byte shuffle (SSSE3) puts each
// sample's three bytes at the top of a 32-bit lane, and the arithmetic shift brings its sign down.
// Reads 16 bytes, 4 past the samples.
__attribute__((target("ssse3"))) inline __m128 FloatsFrom24(const uint8_t* p)
{
    const __m128i order =
        _mm_setr_epi8(-1, 2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i v = _mm_srai_epi32(_mm_shuffle_epi8(bytes, order), 8);
    return _mm_div_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(8388607.0f));
}

// The 24-bit layouts, which the compiler leaves scalar: four frames at a time while at least two
// more follow (the last load reads 4 bytes past its frames).
__attribute__((target("ssse3"))) void Render24Mono(const uint8_t* in, uint64_t frames,
                                                   float* const* buffers, uint64_t at)
{
    float* left = buffers[0] + at;
    uint64_t k = 0;
    for (; k + 6 <= frames; k += 4, in += 12)
        _mm_storeu_ps(left + k, FloatsFrom24(in));
    RenderLayout<1, true>(in, frames - k, buffers, at + k);
}

__attribute__((target("ssse3"))) void Render24Stereo(const uint8_t* in, uint64_t frames,
                                                     float* const* buffers, uint64_t at)
{
    float* left = buffers[0] + at;
    float* right = buffers[1] + at;
    uint64_t k = 0;
    for (; k + 6 <= frames; k += 4, in += 24)
    {
        const __m128 a = FloatsFrom24(in);
        const __m128 b = FloatsFrom24(in + 12);
        _mm_storeu_ps(left + k, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        _mm_storeu_ps(right + k, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    RenderLayout<2, true>(in, frames - k, buffers, at + k);
}

// Eight 32-bit lanes of samples as FloatFromSample gives them, at 16 bits.
__attribute__((target("avx2"))) inline __m256 FloatsFrom16(__m256i samples)
{
    return _mm256_div_ps(_mm256_cvtepi32_ps(samples), _mm256_set1_ps(32767.0f));
}

// The 16-bit layouts eight frames at a time, twice the width of the compiler's own vector code:
// the division that keeps the floats exact is most of the work.
__attribute__((target("avx2"))) void Render16Mono(const uint8_t* in, uint64_t frames,
                                                  float* const* buffers, uint64_t at)
{
    float* left = buffers[0] + at;
    uint64_t k = 0;
    for (; k + 8 <= frames; k += 8, in += 16)
    {
        const __m128i be = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i le = _mm_or_si128(_mm_slli_epi16(be, 8), _mm_srli_epi16(be, 8));
        _mm256_storeu_ps(left + k, FloatsFrom16(_mm256_cvtepi16_epi32(le)));
    }
    RenderLayout<1, false>(in, frames - k, buffers, at + k);
}

__attribute__((target("avx2"))) void Render16Stereo(const uint8_t* in, uint64_t frames,
                                                    float* const* buffers, uint64_t at)
{
    float* left = buffers[0] + at;
    float* right = buffers[1] + at;
    uint64_t k = 0;
    for (; k + 8 <= frames; k += 8, in += 32)
    {
        // Each 32-bit lane is one frame: the left sample in its low half, the right in its top.
        const __m256i be = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i le = _mm256_or_si256(_mm256_slli_epi16(be, 8), _mm256_srli_epi16(be, 8));
        _mm256_storeu_ps(left + k, FloatsFrom16(_mm256_srai_epi32(_mm256_slli_epi32(le, 16), 16)));
        _mm256_storeu_ps(right + k, FloatsFrom16(_mm256_srai_epi32(le, 16)));
    }
    RenderLayout<2, false>(in, frames - k, buffers, at + k);
}

// Asked while the library loads, perhaps before the C runtime has looked at the processor.
bool HasShuffle()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}
bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
const bool kShuffle = HasShuffle();
const bool kAvx2 = HasAvx2();
#endif

using RenderFunction = void (*)(const uint8_t*, uint64_t, float* const*, uint64_t);

// The fastest code this processor has for a layout.
RenderFunction RenderFor(bool stereo, bool wide)
{
#if defined(__SSE2__)
    if (wide && kShuffle)
        return stereo ? Render24Stereo : Render24Mono;
    if (!wide && kAvx2)
        return stereo ? Render16Stereo : Render16Mono;
#endif
    if (wide)
        return stereo ? RenderLayout<2, true> : RenderLayout<1, true>;
    return stereo ? RenderLayout<2, false> : RenderLayout<1, false>;
}
} // namespace

void LoopInstance::RenderFrames(size_t firstFrame, uint64_t frames, float** buffers,
                                uint64_t at) const
{
    RenderFor(m_file.Channels() == 2, m_file.Wide())(m_file.FrameBytes(firstFrame), frames, buffers,
                                                    at);
}

void LoopInstance::RenderSilence(uint64_t frames, float** buffers, uint64_t at) const
{
    for (int c = 0; c < m_file.Channels(); ++c)
        std::fill(buffers[c] + at, buffers[c] + at + frames, 0.0f);
}

long LoopInstance::RenderSlice(long index, long frames, float** buffers) const
{
    if (!HasBuffers(buffers))
        return kREXError_NullPointer;
    const std::vector<LoopSlice>& slices = m_file.Slices();
    if (index < 0 || size_t(index) >= slices.size())
        return kREXError_SliceIndexOutOfRange;
    const LoopSlice& slice = slices[size_t(index)];
    if (frames != long(slice.frames))
        return kREXError_WrongFrameCount;
    RenderFrames(slice.firstFrame, slice.frames, buffers, 0);
    return kREXError_NoError;
}

void LoopInstance::StartPreview()
{
    m_previewRunning = true;
    m_previewPos = 0;
}

void LoopInstance::StopPreview()
{
    m_previewRunning = false;
}

long LoopInstance::SetPreviewTempo(long tempo)
{
    if (tempo < 1 || tempo > 2147483647L)
        return kREXError_BadPreviewTempo;
    const uint64_t oldFrames = m_loopFrames;
    m_previewTempo = uint32_t(tempo);
    PlacePreview();
    // Keep the musical place: the same fraction of the loop at the new length.
    m_previewPos = uint64_t((unsigned __int128)m_previewPos * m_loopFrames / oldFrames);
    return kREXError_NoError;
}

void LoopInstance::PlacePreview()
{
    // Frames per tick at tempo T thousandths of a BPM: 60000 x rate / (T x 15360), which is
    // 125 x rate / (32 x T). Ticks, rates and tempos are below 2^31, 2^20 and 2^31, so the
    // products stay below 2^64.
    const uint64_t rate = uint64_t(m_file.Info().fSampleRate);
    const uint64_t perTickNum = 125 * rate;
    const uint64_t perTickDen = 32 * uint64_t(m_previewTempo);
    const uint64_t length = uint64_t(m_file.Info().fPPQLength);
    m_loopFrames = std::max<uint64_t>(1, (2 * length * perTickNum + perTickDen) / (2 * perTickDen));
    const std::vector<LoopSlice>& slices = m_file.Slices();
    for (size_t i = 0; i < slices.size(); ++i)
        m_sliceStarts[i] = slices[i].position * perTickNum / perTickDen;
}

long LoopInstance::RenderPreview(long frames, float** buffers)
{
    if (!HasBuffers(buffers))
        return kREXError_NullPointer;
    if (frames < 0)
        return kREXError_NegativeSize;
    if (!m_previewRunning)
        return kREXError_PreviewNotRunning;
    const std::vector<LoopSlice>& slices = m_file.Slices();
    uint64_t done = 0;
    while (done < uint64_t(frames))
    {
        const uint64_t left = uint64_t(frames) - done;
        const uint64_t pos = m_previewPos;
        // The last slice starting at or before pos; a slice cut to nothing by the next one
        // starting on the same frame is passed over.
        const size_t next =
            size_t(std::upper_bound(m_sliceStarts.begin(), m_sliceStarts.end(), pos) -
                   m_sliceStarts.begin());
        const uint64_t nextStart = next < slices.size() ? m_sliceStarts[next] : m_loopFrames;
        const uint64_t regionEnd = std::min(nextStart, m_loopFrames);
        uint64_t run;
        if (next > 0 && pos < m_sliceStarts[next - 1] + slices[next - 1].frames)
        {
            const LoopSlice& slice = slices[next - 1];
            const uint64_t offset = pos - m_sliceStarts[next - 1];
            run = std::min({left, regionEnd - pos, uint64_t(slice.frames) - offset});
            RenderFrames(slice.firstFrame + offset, run, buffers, done);
        }
        else
        {
            run = std::min(left, regionEnd - pos);
            RenderSilence(run, buffers, done);
        }
        done += run;
        m_previewPos = pos + run == m_loopFrames ? 0 : pos + run;
    }
    return kREXError_NoError;
}
