/*
 * Runs the loop reader as a producer and consumer over a ring of kSlots slots. The reader thread
 * (Run, ReadLoop, ReadHeaderOf, ReadFrames) fills a slot through Acquire and hands it over with
 * Publish. The caller takes that slot with Take and gives it back with Release. Three counters
 * that only grow, published, taken and released, pick slots by their value modulo kSlots and
 * decide who waits, all under m_lock with one condition variable. Stop joins the thread and then
 * resets the counters, the expected paths and the held flag, so a later Queue starts a new thread
 * from slot 0.
 */
#include "LoopReader.h"

#include "CImportRex.h"
#include "CProgramInfo.h"
#include "CRawFile.h"
#include "CSampleInfo.h"
#include "QorError.h"

#include <climits>
#include <new>
#include <system_error>
#include <utility>

LoopReader::LoopReader(CImportRex* pImport, CRawFile* pStream)
    : m_pImport(pImport), m_pStream(pStream)
{
}

LoopReader::~LoopReader()
{
    // Joins the thread before the slots and paths it uses are destroyed.
    Stop();
}

bool LoopReader::Expect(const char* path)
{
    // The path is already next in line, and queuing it again would read it twice.
    if (!m_expected.empty() && m_expected.front() == path)
        return true;
    // Drops every queued loop and anything already published, so the next ReadHeader gives path.
    Stop();
    return Queue(path);
}

bool LoopReader::Queue(const char* path)
{
    try
    {
        // A running thread takes the path from m_paths; a thread is started only on the first
        // Queue after construction or Stop.
        if (!m_thread.joinable())
            m_thread = std::thread(&LoopReader::Run, this);
    }
    catch (const std::system_error&)
    {
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The path is pushed only once the thread exists, so a failed start leaves nothing queued.
        m_paths.emplace_back(path);
    }
    m_changed.notify_all();
    // m_expected mirrors the queue for the caller alone, without the lock; Expect compares against
    // its front.
    m_expected.emplace_back(path);
    return true;
}

void LoopReader::Stop()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bStop = true;
        // Paths not yet begun are dropped; the loop being read ends at its next Acquire, which
        // returns null once m_bStop is set.
        m_paths.clear();
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    // The thread has ended: nothing shares these now.
    m_bStop = false;
    // Back to slot 0 with every slot free, as at construction.
    m_published = m_taken = m_released = 0;
    m_expected.clear();
    m_bHolding = false;
}

LoopReader::Header LoopReader::ReadHeader()
{
    Slot& slot = Take();
    // The header is moved out before Release, since the thread may refill this slot once it is
    // free.
    Header header = std::move(slot.header);
    Release();
    // Only a good header is followed by frames and an end; after a failed one, the next slot is
    // the next loop's header.
    m_expected.pop_front();
    return header;
}

bool LoopReader::ReadBlock(const float** pFrames, long* count, SageFailure* pFailure)
{
    // The slot behind the frames returned last time stays held until now, which keeps *pFrames
    // valid between calls.
    if (m_bHolding)
        Release();
    Slot& slot = Take();
    // A kFrames slot stays held; kEnd and kFailed are released at once, and only kFailed sets
    // *pFailure.
    if (slot.kind == kFrames)
    {
        *pFrames = slot.frames.data();
        *count = slot.count;
        return true;
    }
    if (slot.kind == kFailed)
        *pFailure = slot.failure;
    Release();
    return false;
}

void LoopReader::SkipLoop()
{
    const float* frames;
    long count;
    SageFailure failure;
    // Each call releases the previous block; the loop stops after the kEnd or kFailed slot, and
    // its failure is ignored.
    while (ReadBlock(&frames, &count, &failure))
    {
    }
}

LoopReader::Slot& LoopReader::Take()
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The slot is returned without the lock: Acquire hands out only slots already released, so
    // this one stays the caller's until Release.
    m_changed.wait(hold, [this] { return m_taken < m_published; });
    m_bHolding = true;
    // The counters only grow, and the modulo maps them onto the ring: with m_taken at 16, the slot
    // is m_slots[0] again.
    return m_slots[m_taken++ % kSlots];
}

void LoopReader::Release()
{
    bool wake;
    {
        // Example: a release that brings released to 12 with published at 20 leaves 8 slots free,
        // which wakes a thread waiting on a full ring.
        std::lock_guard<std::mutex> hold(m_lock);
        m_released++;
        // The thread waits only for a full set of slots to free; woken when half of them are.
        wake = kSlots - (m_published - m_released) == kBatch;
    }
    m_bHolding = false;
    if (wake)
        m_changed.notify_all();
}

LoopReader::Slot* LoopReader::Acquire()
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The ring is full when every published slot is still unreleased; held slots count as in use.
    // Asking again before Publish gives the same slot, since m_published has not moved.
    m_changed.wait(hold, [this] { return m_bStop || m_published - m_released < kSlots; });
    return m_bStop ? nullptr : &m_slots[m_published % kSlots];
}

void LoopReader::Publish(Kind kind)
{
    bool wake;
    {
        // Example: with m_taken at 5, publishing the 13th slot wakes the caller; a kHeader, kEnd
        // or kFailed slot wakes it whatever the count.
        std::lock_guard<std::mutex> hold(m_lock);
        m_slots[m_published % kSlots].kind = kind;
        m_published++;
        // The caller waits only with nothing to take; woken by half a set of frames, or by
        // anything that ends its wait for a loop.
        wake = kind != kFrames || m_published - m_taken == kBatch;
    }
    if (wake)
        m_changed.notify_all();
}

void LoopReader::Run()
{
    for (;;)
    {
        std::string path;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            // Woken by Queue or by Stop; a stop wins even when paths are left.
            m_changed.wait(hold, [this] { return m_bStop || !m_paths.empty(); });
            if (m_bStop)
                return;
            path = std::move(m_paths.front());
            m_paths.pop_front();
        }
        // One loop at a time, in queue order: its header, frames and end all go through the ring
        // before the next path is taken.
        ReadLoop(path);
    }
}

void LoopReader::ReadLoop(const std::string& path)
{
    // Null only after Stop, and the loop is then dropped unread.
    Slot* pSlot = Acquire();
    if (!pSlot)
        return;
    // The slot may hold an earlier loop's header; resetting it means a failure leaves ok false and
    // the other fields at their defaults.
    pSlot->header = Header();
    CProgramInfo prog;
    bool ok = false;
    try
    {
        // When bad_alloc escapes, ok stays false, so no frames are read.
        ok = ReadHeaderOf(path, prog, &pSlot->header);
    }
    catch (const std::bad_alloc&)
    {
        pSlot->header.ok = false;
        pSlot->header.failure = SageFileFailure(QorErr::kNoMemory);
    }
    // Published even when the header failed, so ReadHeader gets exactly one slot per loop.
    Publish(kHeader);
    if (ok)
        ReadFrames(prog);
}

bool LoopReader::ReadHeaderOf(const std::string& path, CProgramInfo& prog, Header* pHeader)
{
    // The importer keeps paths of this size only; it would refuse the file unseen.
    if (path.size() >= static_cast<size_t>(KixImport::kPathSize))
        return Fail(pHeader, SageFileFailure(QorErr::kPathTooLong));
    if (!m_pImport->GetProgramInfo(path.c_str(), &prog))
        return Fail(pHeader, OpenFailure());
    if (!m_pImport->GetRexInfo(&pHeader->info))
        return Fail(pHeader, ImportFailure());

    // The last slice's rate and depth hold; one mono slice makes the file mono.
    const int n = prog.kgGetSize();
    // Summed in 64 bits, so the check against INT32_MAX below cannot overflow itself.
    long long frames = 0;
    for (int k = 0; k < n; k++)
    {
        const CKeygroupInfo* kg = prog.kgGetAt(k);
        CSampleInfo sinfo;
        if (!m_pImport->GetSampleInfo(kg->zone[0].iSmpl, &sinfo))
            return Fail(pHeader, ImportFailure());
        // dwSmplEnd is the index of the last frame, so the slice's length is one more.
        pHeader->sliceFrames.push_back(sinfo.dwSmplEnd + 1);
        frames += pHeader->sliceFrames.back();
        pHeader->rate = static_cast<long>(sinfo.frequency);
        pHeader->bits = sinfo.bits;
        if (kg->zone[0].sType == 0)
            pHeader->channels = 1;
        pHeader->sliceTicks.push_back(m_pImport->GetSliceTickPos(k));
    }
    // The audio file counts frames in 32 bits and data.xml in signed numbers; only 16 and 24
    // bits have samples to write.
    if (frames > INT32_MAX)
        return Fail(pHeader, {SageErr::kLoopTooLong});
    if (pHeader->bits != 16 && pHeader->bits != 24)
        return Fail(pHeader, {SageErr::kBadBitDepth});
    pHeader->frames = static_cast<uint32_t>(frames);
    pHeader->ok = true;
    return true;
}

bool LoopReader::Fail(Header* pHeader, SageFailure failure)
{
    // ok is left as it is, which is false because ReadLoop reset the header.
    pHeader->failure = failure;
    return false;
}

void LoopReader::ReadFrames(const CProgramInfo& prog)
{
    Slot* pSlot = nullptr;
    try
    {
        for (int k = 0; k < prog.kgGetSize(); k++)
        {
            const CKeygroupInfo* kg = prog.kgGetAt(k);
            CSampleInfo sinfo;
            // The sample info is read again for each slice, since the header keeps only the
            // lengths.
            if (!m_pImport->GetSampleInfo(kg->zone[0].iSmpl, &sinfo))
                return End(kFailed, ImportFailure());
            // Never more frames than a block holds, whatever the slice's layout.
            const long block = kg->zone[0].sType == 0 ? kBlockSize : kBlockSize / 2;
            for (uint32_t left = sinfo.dwSmplEnd + 1; left > 0;)
            {
                pSlot = Acquire();
                if (!pSlot)
                    return;
                // Example: a stereo slice of 40,000 frames goes out in blocks of 32,768 and 7,232
                // frames, that is 65,536 and 14,464 floats.
                const long want =
                    left < static_cast<uint32_t>(block) ? static_cast<long>(left) : block;
                // Only as much memory as the loop's blocks take.
                const size_t floats = static_cast<size_t>(want) * (block == kBlockSize ? 1 : 2);
                // Slot buffers only grow, so later loops reuse them.
                if (pSlot->frames.size() < floats)
                    pSlot->frames.resize(floats);
                const long got = m_pImport->GetSampleData(sinfo, pSlot->frames.data(), want);
                // Frames missing before the slice's end would shift every later one.
                if (got <= 0)
                {
                    // Cleared so that End publishes this slot rather than the catch below; Acquire
                    // returns the same slot because nothing was published.
                    pSlot = nullptr;
                    const long code = m_pImport->GetLastResult();
                    return End(kFailed, code == kREXError_NoError
                                            ? SageFailure{SageErr::kShortSlice}
                                            : SageFailure{SageErr::kLoopRead, QorErr::kNone, code});
                }
                pSlot->count = got;
                pSlot = nullptr;
                Publish(kFrames);
                left -= static_cast<uint32_t>(got);
            }
        }
    }
    catch (const std::bad_alloc&)
    {
        // A slot taken for frames carries the failure itself.
        if (pSlot)
        {
            // pSlot is set only between Acquire and Publish, where the resize is the step that can
            // throw.
            pSlot->failure = SageFileFailure(QorErr::kNoMemory);
            Publish(kFailed);
            return;
        }
        return End(kFailed, SageFileFailure(QorErr::kNoMemory));
    }
    // A good loop ends with kEnd, so ReadBlock returns false with no failure.
    End(kEnd, SageFailure());
}

void LoopReader::End(Kind kind, SageFailure failure)
{
    // Null after Stop, and the end is then dropped with the rest of the loop.
    Slot* pSlot = Acquire();
    if (!pSlot)
        return;
    pSlot->failure = failure;
    Publish(kind);
}

SageFailure LoopReader::OpenFailure() const
{
    // The stream's open error, when a stream was given, tells why the file would not open; the
    // importer's last result goes with it.
    return {SageErr::kLoopRead, m_pStream ? m_pStream->OpenError() : QorErr::kNone,
            m_pImport->GetLastResult()};
}

SageFailure LoopReader::ImportFailure() const
{
    return {SageErr::kLoopRead, QorErr::kNone, m_pImport->GetLastResult()};
}
