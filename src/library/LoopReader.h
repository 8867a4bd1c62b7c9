#pragma once
#include "SageFailure.h"
#include "rexshared.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CImportRex;
class CProgramInfo;
class CRawFile;

// The loop converter's reading half: a thread of its own reads the queued loop files through the
// importer, one after the other, while the caller writes the one before. It is the only thread
// that calls the importer (and so the decoder library) from the first Queue until Stop. What it
// reads reaches the caller in order, through a few blocks of frames that bound its memory: for
// each loop a header, then, when the header is good, its frames and an end (or a failure).
// Every other call belongs to one thread, the caller's.
class LoopReader
{
  public:
    // Floats in one block of frames: 65,536 frames mono, 32,768 stereo.
    static constexpr long kBlockSize = 65536;

    // What a loop file holds besides its frames, or why it cannot be converted.
    struct Header
    {
        bool ok = false;
        SageFailure failure;
        long rate = 44100;
        int channels = 2;
        int bits = 16;
        uint32_t frames = 0;
        std::vector<uint32_t> sliceFrames;
        std::vector<long> sliceTicks;
        REXInfo info = {};
    };

    // The importer and its stream stay the caller's; they must outlive the reader.
    LoopReader(CImportRex* pImport, CRawFile* pStream);
    ~LoopReader();
    LoopReader(const LoopReader&) = delete;
    LoopReader& operator=(const LoopReader&) = delete;

    // Makes path the next loop that ReadHeader gives: when it is not, whatever is queued is
    // dropped and path queued instead. False when the thread cannot be started.
    bool Expect(const char* path);
    // Reads path after the loops queued before; starts the thread when it is not running. False,
    // with nothing queued, when the thread cannot be started.
    bool Queue(const char* path);
    // The next queued loop's header, once read; a loop must be queued.
    Header ReadHeader();
    // The next block of frames of the loop whose header was good: true with the frames (count
    // frames) in *pFrames until ReadBlock is called again; false at the end of the loop, with
    // *pFailure set when its frames could not all be read.
    bool ReadBlock(const float** pFrames, long* count, SageFailure* pFailure);
    // Passes over what is left of the loop whose header was good.
    void SkipLoop();
    // Ends the thread: a loop file being read is read to the end of the call in hand, and
    // whatever was queued is dropped.
    void Stop();

  private:
    enum Kind
    {
        kHeader,
        kFrames,
        kEnd,
        kFailed
    };
    struct Slot
    {
        Kind kind = kEnd;
        Header header;
        std::vector<float> frames;
        long count = 0;
        SageFailure failure;
    };

    // The thread's body and its parts.
    void Run();
    void ReadLoop(const std::string& path);
    bool ReadHeaderOf(const std::string& path, CProgramInfo& prog, Header* pHeader);
    static bool Fail(Header* pHeader, SageFailure failure);
    void ReadFrames(const CProgramInfo& prog);
    // Hands over the end of the loop's frames, or their failure.
    void End(Kind kind, SageFailure failure);
    // Why the importer could not read the loop file at all.
    SageFailure OpenFailure() const;
    // Why the importer could not read what it opened: its last result.
    SageFailure ImportFailure() const;
    // The thread's side of the slots: the next free one, the same until Publish hands it over
    // as kind; NULL after Stop.
    Slot* Acquire();
    void Publish(Kind kind);
    // The caller's side: the next slot handed over, and back when done with it.
    Slot& Take();
    void Release();

    CImportRex* m_pImport;
    CRawFile* m_pStream;
    std::thread m_thread;

    // Shared with the thread, under m_lock.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::string> m_paths; // queued, not yet begun
    bool m_bStop = false;
    // Enough blocks that neither side waits through the other's work between two loops: the
    // thread reads and checks a whole file before its first frames, the caller closes one audio
    // file and opens the next. With 8, both sides kept waiting on each other.
    // Each side sleeps only until half the slots are ready for it, not once a block.
    static constexpr uint64_t kSlots = 16;
    static constexpr uint64_t kBatch = kSlots / 2;
    Slot m_slots[kSlots];
    uint64_t m_published = 0; // slots handed over so far
    uint64_t m_taken = 0;     // slots the caller has taken
    uint64_t m_released = 0;  // slots the caller has given back

    // The caller's alone.
    std::deque<std::string> m_expected; // queued and not yet given by ReadHeader
    bool m_bHolding = false;            // a taken slot not yet released
};
