#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Reads bytes and numbers from one open source, with a declared byte order, optional address
// offsets, an optional block allocation table (files stored inside disc images) and a walker
// for chunked formats. A concrete stream supplies the On... operations.
class CDataStream
{
  public:
    static constexpr int kChunkLevels = 40;
    // Added to every absolute address of a disc image whose first sector follows a lead-in.
    static constexpr long kNeroLeadIn = 307200;

    CDataStream();
    CDataStream(const CDataStream&) = delete;
    CDataStream& operator=(const CDataStream&) = delete;
    virtual ~CDataStream() = default;

    bool OpenFile(const char* path);
    uint32_t GetSize() { return OnGetSize(); }
    // bMac: the source's numbers are big-endian. GetNumber converts them to the host's order.
    void SetByteOrder(bool bMac);
    bool GetNumber(void* pBuffer, int size, int count);
    bool SmartRead(void* pBuffer, int nBytes);
    // nChar below 1: reads up to and including a NUL; otherwise reads nChar bytes. The text is
    // stored with its NUL in pString (bufSize bytes), cut when it does not fit; the bytes read
    // from the source are the same either way.
    bool GetString(char* pString, size_t bufSize, int nChar);
    void Rewind(long dwOffset);
    void Forward(long dwOffset);
    long GetReadPos() const { return m_dwReadPos; }
    bool GetNumberAt(long dwAdr, void* pBuffer, int size, int count);
    bool RawNumberAt(long dwAdr, void* pBuffer, int size, int count);
    void SetBufferSize(long dwSize) { OnSetBufferSize(dwSize); }
    void EjectDisc() { OnEjectDisc(); }
    void SetNero() { m_bNero = true; }
    void SetAdrOffset(long dwAdrOffset) { m_dwAdrOffset = static_cast<int32_t>(dwAdrOffset); }
    void ForceEvenSize() { m_bForceEvenSize = true; }
    // Sets the ownership flag and returns its previous value (the hand-over to an importer).
    bool AutoDiscard();
    bool LoadFat(long dwFatAdr, long dwFatSize, long dwBlocSize);
    void SetFileDataAddress(long dwFileAdr, long dwDataAdr);

    // Chunked formats (RIFF, IFF): RewindRiff starts a walk at address 0; OpenChunk(level) opens
    // the next chunk at that nesting level (0 is the top; a level opens inside the chunk last
    // opened one level up) and leaves the read position at its data, after the form type of a
    // container ("RIFF", "FORM", "LIST", "CAT ").
    void RewindRiff();
    bool OpenChunk(int iLevel);
    void RewindChunk();
    uint32_t ChunkSize() const { return m_ckSize; }
    // ckType null: any form type.
    bool ChunkCmp(const char* ckId, const char* ckType) const;
    // Set when a chunk header could not be read or a chunk runs past its parent.
    bool ChunkError() const { return m_bChunkError; }

  protected:
    virtual void OnEjectDisc() {}
    virtual bool OnOpen(const char*) { return false; }
    virtual void OnSetBufferSize(long) {}
    virtual uint32_t OnGetSize() { return 0; }
    virtual void OnForward(unsigned long) {}
    virtual void OnRewind(unsigned long) {}
    virtual bool OnRead(void*, int) { return false; }

  private:
    long long AbsoluteAddress(long dwOffset) const;
    void AdvanceReadPos(long dwBytes);
    void ReverseNumbers(void* pBuffer, int size, int count) const;
    bool remap(long dwPos, long dwWanted, long* pAdr, long* pRun);

    bool m_bMac = false;
    bool m_bNero = false;
    int32_t m_dwReadPos = 0;
    int32_t m_dwAdrOffset = 0;
    bool m_bForceEvenSize = false;
    bool m_bChunkError = false;
    uint32_t m_dwChunkStart = 0;
    uint32_t m_NextChunk[kChunkLevels] = {};
    int m_currentLevel = -1;
    char m_ckId[6] = {};
    char m_ckType[6] = {};
    uint32_t m_ckSize = 0;
    bool m_bAutoDiscard = false;
    // Empty for plain files.
    std::vector<uint16_t> m_fat;
    int32_t m_dwDataAdr = 0;
    int32_t m_dwFileAdr = 0;
    int32_t m_dwBlocSize = 0;
    int32_t m_iBlocRel = -1;
    int32_t m_iBlocAbs = 0;
};
