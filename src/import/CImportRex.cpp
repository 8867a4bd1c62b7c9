/*
 * Imports REX loops through the loaded REX library. OnGetProgramInfo reads the whole stream,
 * creates the library handle, and records each slice's tick, length and start within a running
 * total. It then emits one single-key keygroup per slice. The sample calls render one slice at a
 * time into float buffers that are kept for the last slice rendered. They copy frames from the
 * seek position, either as floats (interleaved when stereo) or as truncated 16-bit values. Fail
 * drops the handle and the slice table, so later sample calls find no slices.
 */
#include "CImportRex.h"

#include "RexLoader.h"

#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The library's limit, and what the records' 16-bit sample indexes can name.
const int kMaxSlices = 65535;
} // namespace

// m_hRex 0 means no handle, and m_iSlice -1 means no slice is rendered.
CImportRex::CImportRex()
    : m_bInit(false), m_bufferSize(0), m_channelCount(0), m_sliceCount(0), m_dwSize(0),
      m_fTempo(0.0f), m_fSampleRate(0.0f), m_fBitDepth(0.0f), m_hRex(0), m_iSlice(-1),
      m_lastResult(kREXError_NoError), m_renderCapacity(0)
{
    SetFormatLabel("REX files");
}

// The handle is deleted before Exit unloads the library that REXDelete belongs to.
CImportRex::~CImportRex()
{
    m_fAudioL.reset();
    m_fAudioR.reset();
    if (m_hRex)
        REXDelete(&m_hRex);
    Exit();
    m_slice.clear();
}

void CImportRex::SetLibraryPath(const char* path)
{
    m_libraryPath = path ? path : "";
}

// m_bInit becomes true only on kREXError_NoError. Every result, including a failure, is kept in
// m_lastResult.
bool CImportRex::Init()
{
    if (m_bInit)
        return true;
    const long rc = m_libraryPath.empty() ? REXLoadDLL() : REXLoadDLLFrom(m_libraryPath.c_str());
    m_lastResult = rc;
    // Loaded by someone else: the load just counted is not ours to keep.
    if (rc == kREXImplError_DLLAlreadyLoaded)
        REXUnloadDLL();
    m_bInit = rc == kREXError_NoError;
    return m_bInit;
}

// The library is unloaded only if Init's load succeeded.
void CImportRex::Exit()
{
    UnLoad();
    if (m_bInit)
        REXUnloadDLL();
    m_bInit = false;
}

// Unlike Fail, this leaves the slice table and the library loaded.
void CImportRex::UnLoad()
{
    if (m_hRex)
        REXDelete(&m_hRex);
    m_hRex = 0;
    m_buffer.reset();
}

// Returns false so that callers can write return Fail(code).
bool CImportRex::Fail(long code)
{
    m_lastResult = code;
    UnLoad();
    // Nothing of the loop stays that a sample operation could reach.
    m_slice.clear();
    m_sliceCount = 0;
    m_dwSize = 0;
    return false;
}

bool CImportRex::OnGetProgramInfo(int, CProgramInfo* pProgInfo)
{
    if (!Init())
        return false;
    if (m_hRex)
        REXDelete(&m_hRex);
    m_hRex = 0;
    // The previous loop's slices are not rendered again; their buffers go now rather than
    // stand beside this loop's data.
    m_iSlice = -1;
    m_fAudioL.reset();
    m_fAudioR.reset();
    m_renderCapacity = 0;
    m_slice.clear();
    m_sliceCount = 0;
    m_dwSize = 0;

    // The whole file is read as one-byte numbers, so the byte order set here never reverses
    // anything.
    dsSetByteOrder(false);
    m_bufferSize = static_cast<int32_t>(dsGetSize());
    // At least one byte is allocated so an empty source still gets a buffer. A size of 0 skips the
    // read and leaves the decision to REXCreate.
    m_buffer.reset(new (std::nothrow) char[m_bufferSize > 0 ? m_bufferSize : 1]);
    if (!m_buffer)
        return Fail(kResultNoMemory);
    if (m_bufferSize > 0 && !dsGetNumber(m_buffer.get(), 1, m_bufferSize))
        return Fail(kResultReadError);

    long rc = REXCreate(&m_hRex, m_buffer.get(), m_bufferSize, nullptr, nullptr);
    if (rc != kREXError_NoError)
        return Fail(rc);
    REXInfo info;
    rc = REXGetInfo(m_hRex, sizeof info, &info);
    if (rc != kREXError_NoError)
        return Fail(rc);
    // The render buffers and the records rely on these.
    if ((info.fChannels != 1 && info.fChannels != 2) || info.fSliceCount < 0 ||
        info.fSliceCount > kMaxSlices || info.fSampleRate < 0 || info.fBitDepth < 0)
        return Fail(kResultBadRecord);

    m_fSampleRate = static_cast<float>(info.fSampleRate);
    m_channelCount = info.fChannels;
    // A bit depth of 0 is taken as 16.
    m_fBitDepth = static_cast<float>(info.fBitDepth != 0 ? info.fBitDepth : 16);
    m_sliceCount = info.fSliceCount;
    m_fTempo = static_cast<float>(info.fOriginalTempo / 1000);

    m_slice.assign(static_cast<size_t>(m_sliceCount), t_slice{0, 0, 0});
    for (int i = 0; i < m_sliceCount; i++)
    {
        REXSliceInfo si;
        rc = REXGetSliceInfo(m_hRex, i, sizeof si, &si);
        if (rc != kREXError_NoError)
            return Fail(rc);
        // Keeps the total within int32: with m_dwSize at 2,000,000,000, any length above
        // 147,483,647 is refused.
        if (si.fSampleLength < 0 || si.fSampleLength > INT32_MAX - m_dwSize)
            return Fail(kResultBadRecord);
        m_slice[i].tick = si.fPPQPos;
        m_slice[i].size = si.fSampleLength;
        // Each slice starts where the previous ones end: lengths 100 and 250 give positions 0 and
        // 100 and a total of 350.
        m_slice[i].pos = m_dwSize;
        m_dwSize += si.fSampleLength;
    }

    // The library keeps what it needs.
    m_buffer.reset();

    const bool stereo = m_channelCount == 2;
    for (int i = 0; i < m_sliceCount; i++)
    {
        CKeygroupInfo kg;
        // Slice i sits on key 36 + i, kept to 8 bits, so slice 220 wraps to key 0.
        kg.loKey = static_cast<uint8_t>((36 + i) & 0xFF);
        kg.hiKey = kg.loKey;
        kg.nzone = 1;
        kg.zone[0].iSmpl = static_cast<uint16_t>(i);
        kg.zone[0].cpitch = 0.0f;
        kg.zone[0].iLink = stereo ? static_cast<uint16_t>(i) : 0xFFFF;
        kg.zone[0].sType = stereo ? 4 : 0;
        pProgInfo->kgAppend(kg);
    }
    pProgInfo->SetValid(true);
    m_iSlice = -1;
    m_lastResult = kREXError_NoError;
    return true;
}

bool CImportRex::OnGetSampleInfo(int iSmpl, CSampleInfo* pSampleInfo)
{
    if (iSmpl < 0 || iSmpl >= m_sliceCount)
        return false;
    const bool stereo = m_channelCount == 2;
    pSampleInfo->bits = static_cast<uint16_t>(m_fBitDepth);
    pSampleInfo->frequency = static_cast<uint32_t>(m_fSampleRate);
    pSampleInfo->iSmpl = static_cast<uint16_t>(iSmpl);
    pSampleInfo->iLink = stereo ? static_cast<uint16_t>(iSmpl) : 0xFFFF;
    pSampleInfo->sType = stereo ? 4 : 0;
    // The index of the last frame: a slice of 100 frames gives 99.
    pSampleInfo->dwSmplEnd = static_cast<uint32_t>(m_slice[iSmpl].size - 1);
    pSampleInfo->loopCount = 0;
    pSampleInfo->SetValid(true);
    return true;
}

bool CImportRex::RenderSlice(int iSlice)
{
    if (iSlice == m_iSlice)
        return true;
    if (iSlice < 0 || iSlice >= m_sliceCount)
        return false;
    // Cleared first, so a failed render never leaves an earlier slice marked as current.
    m_iSlice = -1;
    const int32_t size = m_slice[iSlice].size;
    const bool stereo = m_channelCount == 2;
    // The buffers only grow. A smaller slice reuses them, and a zero-length slice still gets one
    // frame.
    if (size > m_renderCapacity || !m_fAudioL)
    {
        m_fAudioL.reset();
        m_fAudioR.reset();
        m_renderCapacity = 0;
        const size_t frames = size > 0 ? static_cast<size_t>(size) : 1;
        m_fAudioL.reset(new (std::nothrow) float[frames]);
        if (stereo)
            m_fAudioR.reset(new (std::nothrow) float[frames]);
        if (!m_fAudioL || (stereo && !m_fAudioR))
        {
            m_fAudioL.reset();
            m_fAudioR.reset();
            m_lastResult = kResultNoMemory;
            return false;
        }
        m_renderCapacity = size;
    }
    float* buffers[2] = {m_fAudioL.get(), stereo ? m_fAudioR.get() : nullptr};
    m_lastResult = REXRenderSlice(m_hRex, iSlice, size, buffers);
    if (m_lastResult != kREXError_NoError)
        return false;
    m_iSlice = iSlice;
    return true;
}

// RenderSlice leaves m_iSlice equal to sinfo.iSmpl. n is cut to the frames left after the seek
// position: for size 100, seek 90 and n 64, ten frames are copied and 10 is returned. The result
// is 0 on a render failure, a seek at or past the end, or n of 0 or less.
template <class Put> long CImportRex::CopyFrames(const CSampleInfo& sinfo, long n, Put put)
{
    if (!RenderSlice(sinfo.iSmpl))
        return 0;
    const uint32_t size = static_cast<uint32_t>(m_slice[m_iSlice].size);
    if (sinfo.dwSeekPos >= size || n <= 0)
        return 0;
    if (static_cast<uint32_t>(n) > size - sinfo.dwSeekPos)
        n = static_cast<long>(size - sinfo.dwSeekPos);
    const float* right = m_channelCount == 2 ? m_fAudioR.get() + sinfo.dwSeekPos : nullptr;
    put(m_fAudioL.get() + sinfo.dwSeekPos, right, n);
    return n;
}

namespace
{
// The frames are mostly read next by another thread, on the other core: stored past the caches
// (whole lines, where the buffer allows), a store does not wait for that core to give up the line
// it read last time.
void Interleave(const float* left, const float* right, float* data, long n)
{
    long k = 0;
#if defined(__SSE2__)
    // The streaming path runs only for a 16-byte-aligned destination. Each step writes L0 R0 L1 R1
    // and then L2 R2 L3 R3.
    if ((reinterpret_cast<uintptr_t>(data) & 15) == 0)
    {
        for (; k + 4 <= n; k += 4)
        {
            const __m128 l = _mm_loadu_ps(left + k);
            const __m128 r = _mm_loadu_ps(right + k);
            _mm_stream_ps(data + 2 * k, _mm_unpacklo_ps(l, r));
            _mm_stream_ps(data + 2 * k + 4, _mm_unpackhi_ps(l, r));
        }
        // Orders the streaming stores before any later stores.
        _mm_sfence();
    }
#endif
    // Finishes the frames the vector loop left: for n = 10 that is frames 8 and 9, or all of them
    // when data is unaligned.
    for (; k < n; k++)
    {
        data[2 * k] = left[k];
        data[2 * k + 1] = right[k];
    }
}
} // namespace

long CImportRex::OnGetSampleData(CSampleInfo& sinfo, float* data, long dwMaxSize)
{
    // dwMaxSize counts frames, so a stereo call writes twice that many floats.
    return CopyFrames(sinfo, dwMaxSize,
                      [data](const float* left, const float* right, long n)
                      {
                          if (!right)
                          {
                              memcpy(data, left, static_cast<size_t>(n) * sizeof(float));
                              return;
                          }
                          Interleave(left, right, data, n);
                      });
}

namespace
{
// The integer part of value x 32767; beyond full scale the nearest 16-bit value.
short ShortFromFloat(float value)
{
    // Worked in double and truncated toward zero: 0.5 gives 16383, -1.0 gives -32767, and -1.1
    // saturates to -32768. NaN gives 0.
    const double scaled = static_cast<double>(value) * 32767.0;
    if (scaled != scaled)
        return 0;
    if (scaled >= 32767.0)
        return 32767;
    if (scaled <= -32768.0)
        return -32768;
    return static_cast<short>(scaled);
}
} // namespace

long CImportRex::OnGetSampleData(CSampleInfo& sinfo, short* data, long dwMaxSize)
{
    return CopyFrames(sinfo, dwMaxSize,
                      [data](const float* left, const float* right, long n)
                      {
                          // Stereo places left and right frames in alternate shorts.
                          const int step = right ? 2 : 1;
                          for (long k = 0; k < n; k++)
                          {
                              data[step * k] = ShortFromFloat(left[k]);
                              if (right)
                                  data[2 * k + 1] = ShortFromFloat(right[k]);
                          }
                      });
}

bool CImportRex::GetRexInfo(void* pRexInfo)
{
    REXInfo info;
    m_lastResult = REXGetInfo(m_hRex, sizeof info, &info);
    if (m_lastResult != kREXError_NoError)
        return false;
    // Copies a whole REXInfo, so pRexInfo must have room for one.
    memcpy(pRexInfo, &info, sizeof info);
    return true;
}

long CImportRex::GetSliceTickPos(int iSlice) const
{
    // An index out of range gives 0, the same as a slice at tick 0.
    if (iSlice < 0 || iSlice >= m_sliceCount)
        return 0;
    return m_slice[static_cast<size_t>(iSlice)].tick;
}
