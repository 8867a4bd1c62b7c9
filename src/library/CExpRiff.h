#pragma once
#include "VFileDisk.h"

#include <cstdint>

// Writer of chunk files in the style of RIFF and IFF: a stack of open chunks, each counting the
// bytes written into it, whose size is patched into its header when it is closed. The
// byte-order switch decides between big-endian (IFF, AIFF) and little-endian (RIFF) numbers.
class CExpRiff : public VFileDisk
{
  public:
    struct t_ChunkStack
    {
        uint32_t dwAdr;  // offset of the chunk's size field
        uint32_t dwSize; // content bytes written so far, nested chunks included
    };
    static const int kMaxChunks = 50;

    CExpRiff();

    [[nodiscard]] bool OpenRiff(const char* path, bool bMac);
    // False when any write of the file failed.
    [[nodiscard]] bool CloseRiff();

    // Opens a chunk; either name may be NULL, and a name shorter than 4 characters is padded
    // with blanks. False, with nothing written, when kMaxChunks chunks are open already.
    bool CreateChunk(const char* chunkname, const char* subchunkname);
    // Closes the innermost chunk; the names are not used.
    void CloseChunk(const char* chunkname = nullptr, const char* subchunkname = nullptr);
    void UpdateStack(int nBytes);

    void AddChar(char i8);
    void AddUChar(unsigned char i8);
    void AddShort(short i16);
    void AddUShort(unsigned short i16);
    // 32-bit items: the low 32 bits of the value.
    void AddLong(long i32);
    void AddULong(unsigned long i32);
    void AddFloat(float f32);
    void AddDouble(double d64);
    void AddByteArray(const void* pBuffer, int nBuffer);
    void AddSamples(const void* pAudio, int nBytes, int nSmpl);
    void AddDummy(int nBytes);
    // ns bytes of s, then a zero byte when ns is odd.
    void AddString(const char* s, int ns);
    // sx in a field of nsx bytes (zero-filled, padded to even); with nsx < 1 the text with its
    // terminating zero, padded to even.
    void AddValidString(const char* sx, int nsx);
    // A length byte and the text: with ns > 0 cut or filled with blanks to ns characters, with
    // ns < 0 filled to an even total; at most 255 characters.
    void AddPString(const char* s, int ns);
    void ForceEvenSize() { m_bEvenSize = true; }
    long GetCurrentFilePos() const { return GetPos(); }

  protected:
    bool m_bEvenSize;
    int m_ChunkLevel;
    t_ChunkStack m_ChunkStack[kMaxChunks];

  private:
    // Writes count items of size bytes and counts the bytes placed into every open chunk.
    void Add(const void* data, int size, int count);
    void AddId(const char* name);
};
