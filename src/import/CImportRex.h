#pragma once
#include "KixImportEx.h"
#include "rexshared.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The importer of loop files, decoded by the decoder library loaded at run time. A loop is one
// program: each slice one keygroup with one zone, each slice's audio one sample, rendered as
// floats at the loop's own rate, one slice at a time.
class CImportRex : public KixImportEx
{
  public:
    struct t_slice
    {
        int32_t size; // frames
        int32_t pos;  // frames of all earlier slices
        int32_t tick; // position as the library reports it
    };

    // Results of GetLastResult that do not come from the library.
    static constexpr long kResultReadError = -1; // the loop file could not be read whole
    static constexpr long kResultNoMemory = -2;  // a buffer could not be allocated
    static constexpr long kResultBadRecord = -3; // the library described an impossible loop

    CImportRex();
    ~CImportRex() override;

    // The loaded loop's record, asked of the library again; valid after a successful
    // GetProgramInfo until the next file is loaded.
    bool GetRexInfo(void* pRexInfo);
    // The library's position of slice iSlice, unchanged; 0 outside the slice table.
    long GetSliceTickPos(int iSlice) const;

    // Loads the library unless this importer has; whether it is loaded.
    bool Init();
    // Lets go of the loop, then unloads the library if this importer loaded it.
    void Exit();
    // Deletes the decoder instance and releases the file buffer.
    void UnLoad();

    // Loads the library from this file rather than by the loader's search (a product's own copy);
    // NULL or "" goes back to the search. Takes effect at the next load.
    void SetLibraryPath(const char* path);
    // The code of the last call that decided a result: kREXError_NoError after a success, the
    // library's or the loader's code after a failure, or one of the kResult... values above.
    long GetLastResult() const { return m_lastResult; }

  protected:
    bool OnGetProgramInfo(int iProg, CProgramInfo* pProgInfo) override;
    bool OnGetSampleInfo(int iSmpl, CSampleInfo* pSampleInfo) override;
    // 0 when the slice cannot be rendered, so that a caller never takes missing frames for
    // audio.
    long OnGetSampleData(CSampleInfo& sinfo, float* data, long dwMaxSize) override;
    long OnGetSampleData(CSampleInfo& sinfo, short* data, long dwMaxSize) override;

    bool m_bInit;
    std::unique_ptr<char[]> m_buffer;
    int32_t m_bufferSize;
    int m_channelCount;
    int m_sliceCount;
    int32_t m_dwSize;
    float m_fTempo;
    float m_fSampleRate;
    float m_fBitDepth;
    REXHandle m_hRex;
    std::unique_ptr<float[]> m_fAudioL;
    std::unique_ptr<float[]> m_fAudioR;
    int m_iSlice;
    std::vector<t_slice> m_slice;

  private:
    // Fails the load: lets go of the loop and keeps code as the reason.
    bool Fail(long code);
    // Renders slice iSlice into the render buffers unless they hold it; false when it fails.
    bool RenderSlice(int iSlice);
    // The rendered frames [first, first + n) of the current slice, through put(index, value).
    template <class Put> long CopyFrames(const CSampleInfo& sinfo, long n, Put put);

    long m_lastResult;
    // Frames the render buffers can hold; kept across the slices of one loop.
    int32_t m_renderCapacity;
    std::string m_libraryPath;
};
