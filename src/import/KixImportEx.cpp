/*
 * Forwards each stream operation of an importer to m_pStream, which SetStreamAndFile sets. Without
 * a stream, the void operations do nothing, the bool ones return false and the size and position
 * ones return 0.
 */
#include "KixImportEx.h"

void KixImportEx::dsSetByteOrder(bool bMac)
{
    if (m_pStream)
        m_pStream->SetByteOrder(bMac);
}

uint32_t KixImportEx::dsGetSize()
{
    return m_pStream ? m_pStream->GetSize() : 0;
}

bool KixImportEx::dsGetNumber(void* pBuffer, int size, int count)
{
    // The stream is not touched when it is null, so false means either that there is no stream or
    // that the read failed.
    return m_pStream && m_pStream->GetNumber(pBuffer, size, count);
}

bool KixImportEx::dsGetNumberAt(long dwAdr, void* pBuffer, int size, int count)
{
    return m_pStream && m_pStream->GetNumberAt(dwAdr, pBuffer, size, count);
}

bool KixImportEx::dsGetString(char* name, size_t size, int nChar)
{
    return m_pStream && m_pStream->GetString(name, size, nChar);
}

void KixImportEx::dsSetBufferSize(long dwSize)
{
    if (m_pStream)
        m_pStream->SetBufferSize(dwSize);
}

void KixImportEx::dsRewind(long dwOffset)
{
    if (m_pStream)
        m_pStream->Rewind(dwOffset);
}

void KixImportEx::dsForward(long dwOffset)
{
    if (m_pStream)
        m_pStream->Forward(dwOffset);
}

long KixImportEx::dsGetReadPos() const
{
    // A result of 0 without a stream cannot be told apart from a stream that is at its start.
    return m_pStream ? m_pStream->GetReadPos() : 0;
}

void KixImportEx::dsForceEvenSize()
{
    if (m_pStream)
        m_pStream->ForceEvenSize();
}

void KixImportEx::dsRewindRiff()
{
    if (m_pStream)
        m_pStream->RewindRiff();
}

bool KixImportEx::dsChunkCmp(const char* ckId, const char* ckType) const
{
    return m_pStream && m_pStream->ChunkCmp(ckId, ckType);
}
