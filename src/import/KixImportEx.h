#pragma once
#include "KixImport.h"

#include <cstddef>
#include <cstdint>

// The base of every concrete importer: KixImport with the support operations an importer uses
// to read its stream and fill its name lists. Each one does nothing, or fails, without a stream.
class KixImportEx : public KixImport
{
  protected:
    void dsSetByteOrder(bool bMac);
    uint32_t dsGetSize();
    bool dsGetNumber(void* pBuffer, int size, int count);
    bool dsGetNumberAt(long dwAdr, void* pBuffer, int size, int count);
    // name holds size bytes; see CDataStream::GetString.
    bool dsGetString(char* name, size_t size, int nChar);
    void dsSetBufferSize(long dwSize);
    void dsRewind(long dwOffset);
    void dsForward(long dwOffset);
    long dsGetReadPos() const;
    void dsForceEvenSize();
    void dsRewindRiff();
    bool dsChunkCmp(const char* ckId, const char* ckType) const;

    int SampleListAdd(const char* name, const void* pData)
    {
        return m_kixSmpl.AddString(name, pData);
    }
    int SampleListAddUnique(const char* name, const void* pData)
    {
        return m_kixSmpl.AddUniqueString(name, pData);
    }
    void EnableBank(bool bBank) { m_bBank = bBank; }
    void EnableSamplePath(bool bSamplePath) { m_bSamplePath = bSamplePath; }
};
