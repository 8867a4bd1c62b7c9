#pragma once
#include "LoopFile.h"

#include <cstdint>
#include <vector>

// A decoder instance: a checked loop file, what is rendered from it, and its preview.
class LoopInstance
{
  public:
    // Takes over a file whose audio is kept. May allocate (the preview's slice starts).
    explicit LoopInstance(LoopFile&& file);

    const LoopFile& File() const { return m_file; }

    long SetOutputRate(long rate) const;
    long RenderSlice(long index, long frames, float** buffers) const;
    void StartPreview();
    void StopPreview();
    long SetPreviewTempo(long tempo);
    long RenderPreview(long frames, float** buffers);

  private:
    bool HasBuffers(float** buffers) const;
    // Loop length and slice starts in frames for the preview tempo.
    void PlacePreview();
    void RenderFrames(size_t firstFrame, uint64_t frames, float** buffers, uint64_t at) const;
    void RenderSilence(uint64_t frames, float** buffers, uint64_t at) const;

    LoopFile m_file;
    uint32_t m_previewTempo;
    bool m_previewRunning = false;
    uint64_t m_previewPos = 0;
    uint64_t m_loopFrames = 1;
    std::vector<uint64_t> m_sliceStarts;
};
