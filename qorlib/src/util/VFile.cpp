/*
 * Keeps a logical position, size and failure state, and hands the storage to the On hooks, whose
 * base versions fail to open and move no bytes. Open closes the previous file and stops if that
 * file had a failed write, then chooses the update, write or read hook. Write and Update both go
 * through Transfer, which limits positions to 32 bits, reverses multi-byte items when the
 * byte-order switch is on, and records the first failure through Failed. Close clears the position
 * and size but keeps the failure flag until the next Open.
 */
#include "VFile.h"

#include "QorString.h"

#include <cstring>
#include <vector>

namespace
{

// Positions and sizes are 32-bit; nothing may reach beyond this.
const int64_t kMaxPos = INT32_MAX;

// Saturates rather than wraps: a value above INT32_MAX becomes INT32_MAX.
int32_t ClampPos(int64_t pos)
{
    return pos > kMaxPos ? (int32_t)kMaxPos : pos < INT32_MIN ? INT32_MIN : (int32_t)pos;
}

// Reverses the bytes of each item in place. For example, the item 01 02 03 04 becomes 04 03 02 01.
void ReverseItems(char* bytes, int size, int64_t count)
{
    for (int64_t i = 0; i < count; i++)
    {
        char* item = bytes + i * size;
        for (int a = 0, b = size - 1; a < b; a++, b--)
        {
            char c = item[a];
            item[a] = item[b];
            item[b] = c;
        }
    }
}

} // namespace

VFile::VFile()
    : m_bMac(false), m_bOpen(false), m_bWrite(false), m_bUpdate(false), m_byteCount(0),
      m_dwFileSize(0), m_dwFilePos(0), m_bError(false), m_error(QorErr::kNone)
{
    m_path[0] = 0;
}

VFile::~VFile() {}

bool VFile::Open(const char* path, bool bMac, bool bWrite, bool bUpdate)
{
    // The previous file's failed writes would go unnoticed behind a fresh open: the caller
    // learns of them first, from this result, WriteFailed and Error.
    const bool wasOpen = m_bOpen;
    // When nothing was open, a false result from Close, left over from an earlier file, does not
    // stop this open.
    if (!Close() && wasOpen)
        return false;
    m_bError = false;
    m_error = QorErr::kNone;
    // m_path has 500 bytes, so paths of 500 characters or more fail here and leave m_path empty.
    if (!path || !QorStrCopyWhole(m_path, sizeof m_path, path))
    {
        m_path[0] = 0;
        m_error = QorErr::kPathTooLong;
        return false;
    }
    m_bMac = bMac;
    m_bWrite = bWrite;
    m_bUpdate = bUpdate;
    if (bUpdate)
        m_bOpen = OnOpenUpdate(m_path);
    else if (bWrite)
        m_bOpen = OnOpenWrite(m_path);
    else
        m_bOpen = OnOpenRead(m_path);
    if (!m_bOpen)
        m_error = QorLastError();
    return m_bOpen;
}

bool VFile::OpenWrite(const char* path, bool bMac)
{
    return Open(path, bMac, true, false);
}

bool VFile::OpenRead(const char* path, bool bMac)
{
    return Open(path, bMac, false, false);
}

bool VFile::OpenUpdate(const char* path, bool bMac)
{
    return Open(path, bMac, true, true);
}

long VFile::Transfer(const void* data, int size, int count, bool bUpdate)
{
    if (!m_bOpen || !data || size <= 0 || count <= 0)
        return 0;
    int64_t n = (int64_t)size * count;
    // Example: at position 2147483000, writing 4 × 200 bytes would end at 2147483800, above
    // INT32_MAX. The call returns -1 and the position does not move.
    if (m_dwFilePos + n > kMaxPos)
    {
        Failed(QorErr::kTooLarge);
        return -1;
    }
    if (!bUpdate)
        m_byteCount += (uint32_t)n;

    long done = 0;
    // Items of one byte have nothing to reverse, so the caller's bytes go out in a single call.
    if (!m_bMac || size == 1)
    {
        done = bUpdate ? OnUpdate(m_dwFilePos, data, (long)n) : OnWrite(m_dwFilePos, data, (long)n);
    }
    else
    {
        // The items are reversed in a copy, in runs of whole items, so data stays as it is.
        char local[4096];
        std::vector<char> large;
        char* stage = local;
        // 4096 / size items fit in a run; for example, 8-byte items give 512 per run. An item
        // larger than 4096 bytes is staged alone in a heap buffer.
        int64_t perRun = (int64_t)sizeof local / size;
        if (perRun == 0)
        {
            large.resize((size_t)size);
            stage = large.data();
            perRun = 1;
        }
        const char* from = static_cast<const char*>(data);
        // A failed run sets done to -1, which ends the loop.
        for (int64_t item = 0; item < count && done >= 0; item += perRun)
        {
            int64_t items = count - item < perRun ? count - item : perRun;
            long bytes = (long)(items * size);
            memcpy(stage, from + item * size, (size_t)bytes);
            ReverseItems(stage, size, items);
            long pos = (long)(m_dwFilePos + item * size);
            long r = bUpdate ? OnUpdate(pos, stage, bytes) : OnWrite(pos, stage, bytes);
            done = r < 0 ? -1 : done + r;
        }
    }
    m_dwFilePos += (int32_t)n;
    if (done < 0)
        Failed(QorLastError());
    return done;
}

long VFile::Write(const void* data, int size, int count)
{
    return Transfer(data, size, count, false);
}

long VFile::Update(const void* data, int size, int count)
{
    return Transfer(data, size, count, true);
}

long VFile::Print(const char* string)
{
    if (!string)
        return 0;
    size_t len = strlen(string);
    if (len > (size_t)kMaxPos)
    {
        Failed(QorErr::kTooLarge);
        return -1;
    }
    return Write(string, 1, (int)len);
}

long VFile::Read(void* buffer, int size, int count)
{
    if (!m_bOpen || !buffer || size <= 0 || count <= 0)
        return 0;
    // A negative position, or one at or past the logical size, reads nothing.
    if (m_dwFilePos < 0 || (uint32_t)m_dwFilePos >= m_dwFileSize)
        return 0;
    int64_t n = (int64_t)size * count;
    int64_t left = (int64_t)m_dwFileSize - m_dwFilePos;
    // Example: with size 100 and position 90, a request for 4 × 5 bytes is cut to the 10 bytes
    // left.
    if (n > left)
        n = left;
    long got = OnRead(m_dwFilePos, buffer, (long)n);
    if (got <= 0)
        return 0;
    m_dwFilePos += (int32_t)got;
    // Only whole items are turned round.
    if (m_bMac && size > 1)
        ReverseItems(static_cast<char*>(buffer), size, got / size);
    return got;
}

void VFile::SetPos(long newPos)
{
    m_dwFilePos = ClampPos(newPos);
}

void VFile::Seek(long dwOffset)
{
    // The offset is limited first so the 64-bit sum stays in range, then ClampPos saturates it.
    // Negative positions are kept.
    int64_t offset = dwOffset > 2 * kMaxPos    ? 2 * kMaxPos
                     : dwOffset < -2 * kMaxPos ? -2 * kMaxPos
                                               : dwOffset;
    m_dwFilePos = ClampPos(m_dwFilePos + offset);
}

void VFile::SetFileSize(unsigned long dwSize)
{
    m_dwFileSize = dwSize > (unsigned long)kMaxPos ? (uint32_t)kMaxPos : (uint32_t)dwSize;
}

void VFile::Failed(QorErr err)
{
    // The first failure is the reason; later ones follow from it.
    if (!m_bError)
        m_error = err;
    m_bError = true;
}

bool VFile::Close()
{
    // A failed close counts as a failed write, and the flag stays set for the next Open to report.
    if (m_bOpen && !OnClose())
        Failed(QorLastError());
    m_byteCount = 0;
    m_dwFileSize = 0;
    m_dwFilePos = 0;
    m_bOpen = false;
    return !m_bError;
}

// The base hooks fail every open and move no bytes. A derived class supplies the real storage.
bool VFile::OnOpenRead(const char*)
{
    return false;
}

long VFile::OnRead(long, void*, long)
{
    return 0;
}

bool VFile::OnOpenWrite(const char*)
{
    return false;
}

long VFile::OnWrite(long, const void*, long)
{
    return 0;
}

bool VFile::OnOpenUpdate(const char*)
{
    return false;
}

long VFile::OnUpdate(long, const void*, long)
{
    return 0;
}
