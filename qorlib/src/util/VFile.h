#pragma once
#include "QorError.h"
#include "QorPathLimits.h"

#include <cstdint>

// A file with a logical position and size and a byte-order switch; the storage behind it is
// supplied by a derived class through the On operations.
//
// Failed writes: On operations report what really reached the storage, or -1 on failure, and
// a failure also sets a flag that stays until the next open, because a buffered write fails
// later than the call that queued it. Close() answers false when any write of the file failed.
class VFile
{
  public:
    VFile();
    virtual ~VFile();
    VFile(const VFile&) = delete;
    VFile& operator=(const VFile&) = delete;

    // Each closes any open file first; a path of 500 characters or more is refused. When a
    // write of the file open before failed (its close included), nothing is opened: the result
    // is false and WriteFailed and Error keep that file's failure until the next open.
    bool OpenWrite(const char* path, bool bMac);
    bool OpenRead(const char* path, bool bMac);
    bool OpenUpdate(const char* path, bool bMac);

    // Writes count items of size bytes at the position, which then advances by size * count
    // even when nothing could be placed (a position beyond the size). With the byte-order
    // switch on, items of more than one byte are stored reversed; data is never changed.
    // Result: the bytes placed (fewer when an overwrite would pass the size, 0 beyond the
    // size or with no file open), or -1 when the write failed.
    long Write(const void* data, int size, int count);
    // Reads up to count items at the position; the result is the number of bytes read.
    long Read(void* buffer, int size, int count);
    // Overwrites count items at the position; result as for Write.
    long Update(const void* data, int size, int count);
    long Print(const char* string);

    long GetPos() const { return m_dwFilePos; }
    void SetPos(long newPos);
    void Seek(long dwOffset);
    void SeekEnd() { m_dwFilePos = (int32_t)m_dwFileSize; }
    unsigned long GetFileSize() const { return m_dwFileSize; }
    // Sets the logical size; the file on disk is not changed.
    void SetFileSize(unsigned long dwSize);

    bool IsOpen() const { return m_bOpen; }
    bool WriteMode() const { return m_bWrite; }
    bool UpdateMode() const { return m_bUpdate; }
    char* GetFilePath() { return m_path; }
    void SetByteOrder(bool bMac) { m_bMac = bMac; }
    // True when a write of the file opened last has failed.
    bool WriteFailed() const { return m_bError; }
    // Why the last open or the first failed write of the file failed.
    QorErr Error() const { return m_error; }

    // Closes the file; false when any write of it failed, its last flush and close included.
    bool Close();

  protected:
    virtual bool OnOpenRead(const char* path);
    virtual long OnRead(long dwPos, void* buffer, long size);
    virtual bool OnOpenWrite(const char* path);
    virtual long OnWrite(long dwPos, const void* buffer, long size);
    virtual bool OnOpenUpdate(const char* path);
    virtual long OnUpdate(long dwPos, const void* buffer, long size);
    // Releases the storage; false when its last writes failed.
    virtual bool OnClose() = 0;

    char m_path[kQorLongPathSize];
    bool m_bMac;
    bool m_bOpen;
    bool m_bWrite;
    bool m_bUpdate;
    uint32_t m_byteCount;  // bytes passed to Write since the file was opened
    uint32_t m_dwFileSize; // logical size
    int32_t m_dwFilePos;   // logical position of the next read or write
    bool m_bError;         // a write of this file failed
    QorErr m_error;        // the reason of the failed open or of the first failed write

    // Marks a write of the file as failed, keeping the first reason.
    void Failed(QorErr err);

  private:
    bool Open(const char* path, bool bMac, bool bWrite, bool bUpdate);
    // Write and Update share this: reverses items into a staging buffer when needed.
    long Transfer(const void* data, int size, int count, bool bUpdate);
};
