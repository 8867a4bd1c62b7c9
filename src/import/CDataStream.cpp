#include "CDataStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
bool HostIsBigEndian()
{
    const uint16_t probe = 1;
    uint8_t first;
    memcpy(&first, &probe, 1);
    return first == 0;
}

// size × count as a byte count, or -1 when the request is malformed or too large for one read.
long ByteCount(int size, int count)
{
    if (size < 1 || count < 0)
        return -1;
    const long long total = static_cast<long long>(size) * count;
    return total > INT_MAX ? -1 : static_cast<long>(total);
}

bool IsContainer(const char* id)
{
    return memcmp(id, "RIFF", 4) == 0 || memcmp(id, "FORM", 4) == 0 || memcmp(id, "LIST", 4) == 0 ||
           memcmp(id, "CAT ", 4) == 0;
}

// The position handed to a stream for an absolute address: one outside 32 bits (negative, or
// 4 GiB and more) becomes the last 32-bit position, past the end of any source, so that reads
// there fail instead of wrapping to other bytes.
unsigned long StreamPosition(long long adr)
{
    return adr < 0 || adr > static_cast<long long>(UINT32_MAX) ? UINT32_MAX
                                                               : static_cast<unsigned long>(adr);
}

// Values of a 16-bit allocation table from here on mark the end of a chain or a reserved block.
constexpr long kFatReserved = 65520;
// The table's first two entries are reserved: block b's entry is at b + 2.
constexpr long kFatFirstBlock = 2;
} // namespace

CDataStream::CDataStream() = default;

bool CDataStream::OpenFile(const char* path)
{
    m_dwReadPos = 0;
    return OnOpen(path);
}

void CDataStream::SetByteOrder(bool bMac)
{
    m_bMac = bMac != HostIsBigEndian();
}

void CDataStream::ReverseNumbers(void* pBuffer, int size, int count) const
{
    if (!m_bMac || size < 2)
        return;
    uint8_t* p = static_cast<uint8_t*>(pBuffer);
    for (int i = 0; i < count; i++, p += size)
        std::reverse(p, p + size);
}

bool CDataStream::GetNumber(void* pBuffer, int size, int count)
{
    const long bytes = ByteCount(size, count);
    if (bytes < 0 || !SmartRead(pBuffer, static_cast<int>(bytes)))
        return false;
    ReverseNumbers(pBuffer, size, count);
    return true;
}

bool CDataStream::SmartRead(void* pBuffer, int nBytes)
{
    if (nBytes < 0)
        return false;
    if (m_fat.empty())
    {
        AdvanceReadPos(nBytes);
        return OnRead(pBuffer, nBytes);
    }
    uint8_t* out = static_cast<uint8_t*>(pBuffer);
    long left = nBytes;
    while (left > 0)
    {
        long adr;
        long run;
        if (!remap(m_dwReadPos, left, &adr, &run))
            return false;
        OnRewind(static_cast<unsigned long>(adr));
        if (!OnRead(out, static_cast<int>(run)))
            return false;
        AdvanceReadPos(run);
        out += run;
        left -= run;
    }
    return true;
}

bool CDataStream::GetString(char* pString, size_t bufSize, int nChar)
{
    if (!pString || bufSize == 0)
        return false;
    size_t kept = 0;
    bool ok = true;
    for (int i = 0; nChar < 1 || i < nChar; i++)
    {
        char c;
        if (!SmartRead(&c, 1))
        {
            ok = false;
            break;
        }
        if (nChar < 1 && c == 0)
            break;
        if (kept + 1 < bufSize)
            pString[kept++] = c;
    }
    pString[kept] = 0;
    return ok;
}

// The position wraps like the 32-bit address it is instead of overflowing.
void CDataStream::AdvanceReadPos(long dwBytes)
{
    m_dwReadPos =
        static_cast<int32_t>(static_cast<uint32_t>(m_dwReadPos) + static_cast<uint32_t>(dwBytes));
}

long long CDataStream::AbsoluteAddress(long dwOffset) const
{
    return static_cast<long long>(m_dwAdrOffset) + dwOffset + (m_bNero ? kNeroLeadIn : 0);
}

void CDataStream::Rewind(long dwOffset)
{
    const long long adr = AbsoluteAddress(dwOffset);
    m_dwReadPos = static_cast<int32_t>(adr);
    OnRewind(StreamPosition(adr));
}

void CDataStream::Forward(long dwOffset)
{
    AdvanceReadPos(dwOffset);
    OnForward(static_cast<unsigned long>(dwOffset));
}

bool CDataStream::GetNumberAt(long dwAdr, void* pBuffer, int size, int count)
{
    Rewind(dwAdr);
    return GetNumber(pBuffer, size, count);
}

bool CDataStream::RawNumberAt(long dwAdr, void* pBuffer, int size, int count)
{
    const long bytes = ByteCount(size, count);
    if (bytes < 0)
        return false;
    OnRewind(StreamPosition(dwAdr));
    AdvanceReadPos(bytes);
    if (!OnRead(pBuffer, static_cast<int>(bytes)))
        return false;
    ReverseNumbers(pBuffer, size, count);
    return true;
}

bool CDataStream::AutoDiscard()
{
    const bool previous = m_bAutoDiscard;
    m_bAutoDiscard = true;
    return previous;
}

bool CDataStream::LoadFat(long dwFatAdr, long dwFatSize, long dwBlocSize)
{
    // A table larger than the source cannot be read; refusing early avoids a huge allocation.
    if (dwFatSize < 1 || dwBlocSize < 1 || dwBlocSize > INT_MAX || dwFatAdr < 0 ||
        dwFatSize > static_cast<long>(GetSize()) / 2)
        return false;
    std::vector<uint16_t> fat(static_cast<size_t>(dwFatSize));
    if (!RawNumberAt(dwFatAdr, fat.data(), 2, static_cast<int>(dwFatSize)))
        return false;
    m_fat.swap(fat);
    m_dwBlocSize = static_cast<int32_t>(dwBlocSize);
    m_iBlocRel = -1;
    return true;
}

void CDataStream::SetFileDataAddress(long dwFileAdr, long dwDataAdr)
{
    m_dwFileAdr = static_cast<int32_t>(dwFileAdr);
    m_dwDataAdr = static_cast<int32_t>(dwDataAdr);
    m_iBlocRel = -1;
}

// Turns the logical position dwPos into a physical address and the length of the run that stays
// in its block. False when the position lies outside the mapped file or its chain leaves the table.
bool CDataStream::remap(long dwPos, long dwWanted, long* pAdr, long* pRun)
{
    const long bs = m_dwBlocSize;
    if (dwPos < m_dwFileAdr || dwPos < m_dwDataAdr || m_dwFileAdr < m_dwDataAdr)
        return false;
    const long rel = (dwPos - m_dwFileAdr) / bs;
    if (rel != m_iBlocRel)
    {
        long b = (m_dwFileAdr - m_dwDataAdr) / bs;
        for (long i = 0; i < rel; i++)
        {
            if (b + kFatFirstBlock >= static_cast<long>(m_fat.size()))
                return false;
            const long e = m_fat[b + kFatFirstBlock];
            b = e < kFatReserved ? e - kFatFirstBlock : b + 1;
            if (b < 0)
                return false;
        }
        m_iBlocAbs = static_cast<int32_t>(b);
        m_iBlocRel = static_cast<int32_t>(rel);
    }
    const long o = (dwPos - m_dwDataAdr) % bs;
    *pAdr = m_dwDataAdr + bs * m_iBlocAbs + o;
    *pRun = std::min(dwWanted, bs - o);
    return true;
}

void CDataStream::RewindRiff()
{
    Rewind(0);
    m_currentLevel = -1;
    m_NextChunk[0] = 0;
    m_bChunkError = false;
    m_dwChunkStart = 0;
    m_ckId[0] = 0;
    m_ckType[0] = 0;
    m_ckSize = 0;
}

bool CDataStream::OpenChunk(int iLevel)
{
    // Opening a level also sets where the level below it starts, hence the last slot is spare.
    if (iLevel < 0 || iLevel >= kChunkLevels - 1 || iLevel > m_currentLevel + 1)
        return false;
    const long long start = m_NextChunk[iLevel];
    const long long end = iLevel == 0 ? static_cast<long long>(GetSize()) - AbsoluteAddress(0)
                                      : static_cast<long long>(m_NextChunk[iLevel - 1]);
    if (start + 8 > end)
        return false;
    Rewind(static_cast<long>(start));
    char id[4];
    uint32_t size;
    if (!GetNumber(id, 1, 4) || !GetNumber(&size, 4, 1))
    {
        m_bChunkError = true;
        return false;
    }
    char type[4] = {};
    long long dataStart = start + 8;
    if (IsContainer(id))
    {
        if (!GetNumber(type, 1, 4))
        {
            m_bChunkError = true;
            return false;
        }
        dataStart += 4;
    }
    long long next = start + 8 + size;
    if (m_bForceEvenSize && (size & 1))
        next++;
    if (next > end)
        m_bChunkError = true;
    memcpy(m_ckId, id, 4);
    m_ckId[4] = 0;
    memcpy(m_ckType, type, 4);
    m_ckType[4] = 0;
    m_NextChunk[iLevel] = static_cast<uint32_t>(std::min<long long>(next, UINT32_MAX));
    m_NextChunk[iLevel + 1] = static_cast<uint32_t>(dataStart);
    m_dwChunkStart = static_cast<uint32_t>(start);
    m_ckSize = size;
    m_currentLevel = iLevel;
    return true;
}

void CDataStream::RewindChunk()
{
    if (m_currentLevel < 0)
        return;
    Rewind(static_cast<long>(m_dwChunkStart) + 8 + (m_ckType[0] ? 4 : 0));
}

bool CDataStream::ChunkCmp(const char* ckId, const char* ckType) const
{
    if (m_currentLevel < 0 || !ckId || strncmp(m_ckId, ckId, 4) != 0)
        return false;
    return !ckType || strncmp(m_ckType, ckType, 4) == 0;
}
