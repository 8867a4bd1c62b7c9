/*
 * A fixed stack tracks the open chunks: CreateChunk writes the id and a zero size placeholder and
 * records where that placeholder is, every later write through Add adds its byte count to each
 * open chunk, and CloseChunk pops the innermost chunk, writes its counted size over the
 * placeholder and goes back to the end. All the typed Add helpers go through Add, so only what
 * they write is counted. OpenRiff empties the stack and hands bMac to OpenWrite.
 */
#include "CExpRiff.h"

#include "QorString.h"

#include <cstring>

CExpRiff::CExpRiff() : m_bEvenSize(false), m_ChunkLevel(0), m_ChunkStack{} {}

bool CExpRiff::OpenRiff(const char* path, bool bMac)
{
    m_ChunkLevel = 0;
    return OpenWrite(path, bMac);
}

bool CExpRiff::CloseRiff()
{
    return Close();
}

void CExpRiff::UpdateStack(int nBytes)
{
    for (int i = 0; i < m_ChunkLevel; i++)
        m_ChunkStack[i].dwSize += nBytes;
}

void CExpRiff::Add(const void* data, int size, int count)
{
    long placed = Write(data, size, count);
    // Only the count Write returns is added; a failed write counts nothing.
    if (placed > 0)
        UpdateStack(static_cast<int>(placed));
}

void CExpRiff::AddId(const char* name)
{
    char id[4] = {' ', ' ', ' ', ' '};
    // strnlen stops at 4, so a longer name is cut to its first 4 characters.
    memcpy(id, name, strnlen(name, sizeof id));
    Add(id, 1, sizeof id);
}

bool CExpRiff::CreateChunk(const char* chunkname, const char* subchunkname)
{
    if (m_ChunkLevel >= kMaxChunks)
        return false;
    if (chunkname)
        AddId(chunkname);
    // The id and the size field count toward the enclosing chunks, not the new one; the subchunk
    // name, written after the push, counts toward the new chunk.
    AddLong(0);
    t_ChunkStack& chunk = m_ChunkStack[m_ChunkLevel++];
    // The four bytes just written are the size field.
    chunk.dwAdr = static_cast<uint32_t>(GetPos() - 4);
    chunk.dwSize = 0;
    if (subchunkname)
        AddId(subchunkname);
    return true;
}

void CExpRiff::CloseChunk(const char*, const char*)
{
    if (m_ChunkLevel == 0)
        return;
    const t_ChunkStack& chunk = m_ChunkStack[--m_ChunkLevel];
    SetPos(static_cast<long>(chunk.dwAdr));
    // Written with Write, not Add, so the patched size is not counted again into the enclosing
    // chunks.
    Write(&chunk.dwSize, 4, 1);
    SeekEnd();
    // The pad byte is written after the pop: the enclosing chunks count it, this chunk's size does
    // not, so a 5-byte chunk keeps size 5 and takes 6 bytes.
    if (m_bEvenSize && (chunk.dwSize & 1))
        AddChar(0);
}

void CExpRiff::AddChar(char i8)
{
    Add(&i8, 1, 1);
}

void CExpRiff::AddUChar(unsigned char i8)
{
    Add(&i8, 1, 1);
}

void CExpRiff::AddShort(short i16)
{
    Add(&i16, 2, 1);
}

void CExpRiff::AddUShort(unsigned short i16)
{
    Add(&i16, 2, 1);
}

void CExpRiff::AddLong(long i32)
{
    int32_t item = static_cast<int32_t>(i32);
    Add(&item, 4, 1);
}

void CExpRiff::AddULong(unsigned long i32)
{
    uint32_t item = static_cast<uint32_t>(i32);
    Add(&item, 4, 1);
}

void CExpRiff::AddFloat(float f32)
{
    Add(&f32, 4, 1);
}

void CExpRiff::AddDouble(double d64)
{
    Add(&d64, 8, 1);
}

void CExpRiff::AddByteArray(const void* pBuffer, int nBuffer)
{
    if (nBuffer > 0)
        Add(pBuffer, 1, nBuffer);
}

void CExpRiff::AddSamples(const void* pAudio, int nBytes, int nSmpl)
{
    if (nBytes > 0 && nSmpl > 0)
        Add(pAudio, nBytes, nSmpl);
}

void CExpRiff::AddDummy(int nBytes)
{
    static const char zeros[256] = {};
    while (nBytes > 0)
    {
        // Example: 600 bytes go out as 256, 256 and 88.
        int n = nBytes < static_cast<int>(sizeof zeros) ? nBytes : static_cast<int>(sizeof zeros);
        AddByteArray(zeros, n);
        nBytes -= n;
    }
}

void CExpRiff::AddString(const char* s, int ns)
{
    AddByteArray(s, ns);
    if (ns & 1)
        AddChar(0);
}

void CExpRiff::AddValidString(const char* sx, int nsx)
{
    char field[512] = {};
    QorStrCopy(field, sizeof field, sx);
    if (nsx < 1)
    {
        // Example: "ab" gives 3 bytes with its zero, then AddString adds one pad byte to make 4.
        AddString(field, static_cast<int>(strlen(field)) + 1);
        return;
    }
    // A field wider than the buffer goes on with zeros.
    int n = nsx < static_cast<int>(sizeof field) ? nsx : static_cast<int>(sizeof field);
    AddByteArray(field, n);
    AddDummy(nsx - n);
    if (nsx & 1)
        AddChar(0);
}

void CExpRiff::AddPString(const char* s, int ns)
{
    char text[256];
    // The text is cut to 255 characters, the most a length byte can state.
    int n = static_cast<int>(QorStrCopyN(text, sizeof text, s, sizeof text - 1));
    if (ns > 0)
    {
        // Longer text is cut and shorter text is filled with blanks to width, which is at most
        // 255.
        int width = ns < 255 ? ns : 255;
        while (n < width)
            text[n++] = ' ';
        n = width;
    }
    else if (ns < 0 && (n & 1) == 0)
    {
        // An even text length plus the length byte would be odd, so one blank is added; "ab"
        // becomes "ab " and 4 bytes in all.
        text[n++] = ' ';
    }
    AddUChar(static_cast<unsigned char>(n));
    AddByteArray(text, n);
}
