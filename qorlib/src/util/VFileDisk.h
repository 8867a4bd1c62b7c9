#pragma once
#include "VFile.h"

#include <cstdio>

// A VFile on a disk file, written through a block buffer of 4096 bytes: while writing, the
// disk file holds the whole blocks of the logical file and the buffer holds the tail, so small
// items cost a copy and an earlier position can still be patched.
class VFileDisk : public VFile
{
  public:
    VFileDisk();
    ~VFileDisk() override;

    // Mac file type and creator codes; kept, applied to no file. A creator of 0 is ignored.
    void SetFileTypeAndCreator(long fileType, long creator);

  protected:
    bool OnOpenRead(const char* path) override;
    long OnRead(long dwPos, void* buffer, long size) override;
    bool OnOpenWrite(const char* path) override;
    long OnWrite(long dwPos, const void* buffer, long size) override;
    bool OnOpenUpdate(const char* path) override;
    long OnUpdate(long dwPos, const void* buffer, long size) override;
    bool OnClose() override;

    FILE* m_hFile;
    long m_nCurrentBlocSize; // valid bytes in the buffer after the last block read
    long m_bufferSize;
    char* m_buffer;
    long m_iCurrentBloc; // block held in the buffer for reading; -1 for none
    bool m_bEmptyBuffer; // the buffer holds no bytes still to be written
    uint32_t m_creator;
    uint32_t m_fileType;

  private:
    FILE* OpenDisk(const char* path, const char* mode);
    bool AllocBuffer();
    // Opens the disk file in mode, with the block buffer (bBuffer) and the size taken from the
    // disk (bMeasure); on failure nothing stays open.
    bool OpenStream(const char* path, const char* mode, bool bBuffer, bool bMeasure);
    // Writes the buffered tail (or the full block) at the end of the disk file.
    bool _writebloc();
    // Reads block bloc into the buffer.
    bool _readbloc(long bloc);
    // Writes bytes at dwPos of the disk part, then returns to the end of the disk file.
    bool WriteDisk(long dwPos, const char* bytes, long size);
};
