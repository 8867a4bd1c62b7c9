#include "VFileDisk.h"

#include "QorPath.h"
#include "QorPathLimits.h"
#include "QorString.h"

#include <cstring>
#include <new>

namespace
{

const long kBloc = 4096;

// Takes the size of an open file and leaves it at the end; false when it does not fit the
// 32-bit positions.
bool MeasureSize(FILE* file, uint32_t& size)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return false;
    long end = ftell(file);
    if (end < 0 || end > INT32_MAX)
        return false;
    size = (uint32_t)end;
    return true;
}

} // namespace

VFileDisk::VFileDisk()
    : m_hFile(nullptr), m_nCurrentBlocSize(0), m_bufferSize(0), m_buffer(nullptr),
      m_iCurrentBloc(-1), m_bEmptyBuffer(true), m_creator(0), m_fileType(0)
{
}

VFileDisk::~VFileDisk()
{
    // An open file still holds its tail in the buffer: write it rather than lose it.
    Close();
    delete[] m_buffer;
}

void VFileDisk::SetFileTypeAndCreator(long fileType, long creator)
{
    m_fileType = (uint32_t)fileType;
    if (creator != 0)
        m_creator = (uint32_t)creator;
}

FILE* VFileDisk::OpenDisk(const char* path, const char* mode)
{
    char diskPath[kQorFilePathSize];
    if (!QorStrCopyWhole(diskPath, sizeof diskPath, path))
        return nullptr;
    return QorFileOpen(diskPath, mode);
}

bool VFileDisk::AllocBuffer()
{
    if (m_buffer)
        return true;
    m_buffer = new (std::nothrow) char[kBloc];
    if (!m_buffer)
        return false;
    m_bufferSize = kBloc;
    return true;
}

bool VFileDisk::OpenStream(const char* path, const char* mode, bool bBuffer, bool bMeasure)
{
    m_hFile = OpenDisk(path, mode);
    if (!m_hFile)
        return false;
    if ((bBuffer && !AllocBuffer()) || (bMeasure && !MeasureSize(m_hFile, m_dwFileSize)))
    {
        fclose(m_hFile);
        m_hFile = nullptr;
        return false;
    }
    // Unbuffered: the block buffer does the buffering, and a failed write shows in the call
    // that made it.
    setvbuf(m_hFile, nullptr, _IONBF, 0);
    m_iCurrentBloc = -1;
    m_nCurrentBlocSize = 0;
    m_bEmptyBuffer = true;
    return true;
}

bool VFileDisk::OnOpenWrite(const char* path)
{
    return OpenStream(path, "wb", true, false);
}

bool VFileDisk::OnOpenRead(const char* path)
{
    return OpenStream(path, "rb", true, true);
}

bool VFileDisk::OnOpenUpdate(const char* path)
{
    return OpenStream(path, "r+b", false, true);
}

bool VFileDisk::WriteDisk(long dwPos, const char* bytes, long size)
{
    bool ok = fseek(m_hFile, dwPos, SEEK_SET) == 0 &&
              fwrite(bytes, 1, (size_t)size, m_hFile) == (size_t)size;
    return fseek(m_hFile, 0, SEEK_END) == 0 && ok;
}

bool VFileDisk::_writebloc()
{
    if (!m_hFile || m_bEmptyBuffer || m_dwFileSize == 0)
        return true;
    long len = (long)(m_dwFileSize % kBloc);
    if (len == 0)
        len = kBloc;
    m_bEmptyBuffer = true;
    return fwrite(m_buffer, 1, (size_t)len, m_hFile) == (size_t)len;
}

long VFileDisk::OnWrite(long dwPos, const void* buffer, long size)
{
    if (!m_hFile || !m_bWrite)
        return -1;
    // Updating works on the whole file on disk, not through the tail buffer.
    if (m_bUpdate)
        return OnUpdate(dwPos, buffer, size);
    if (size <= 0)
        return 0;
    const char* bytes = static_cast<const char*>(buffer);
    long fileSize = (long)m_dwFileSize;

    if (dwPos == fileSize)
    {
        bool ok = true;
        for (long done = 0; done < size;)
        {
            long offset = dwPos % kBloc;
            // Whole blocks at a block boundary go to disk straight from the caller's bytes, in
            // one write: the disk still holds every whole block and the buffer only the tail.
            long whole = offset == 0 ? (size - done) / kBloc * kBloc : 0;
            if (whole > 0)
            {
                if (fwrite(bytes + done, 1, (size_t)whole, m_hFile) != (size_t)whole)
                    ok = false;
                done += whole;
                dwPos += whole;
                m_dwFileSize += (uint32_t)whole;
                continue;
            }
            m_bEmptyBuffer = false;
            long take = kBloc - offset < size - done ? kBloc - offset : size - done;
            memcpy(m_buffer + offset, bytes + done, (size_t)take);
            done += take;
            dwPos += take;
            m_dwFileSize += (uint32_t)take;
            if (m_dwFileSize % kBloc == 0 && !_writebloc())
                ok = false;
        }
        return ok ? size : -1;
    }
    if (dwPos > fileSize || dwPos < 0)
        return 0;

    // An overwrite stays within the size: bytes beyond it are not part of the file.
    long n = fileSize - dwPos < size ? fileSize - dwPos : size;
    long diskEnd = fileSize / kBloc * kBloc;
    if (dwPos >= diskEnd)
    {
        memcpy(m_buffer + dwPos % kBloc, bytes, (size_t)n);
        return n;
    }
    long diskPart = diskEnd - dwPos < n ? diskEnd - dwPos : n;
    if (!WriteDisk(dwPos, bytes, diskPart))
        return -1;
    memcpy(m_buffer, bytes + diskPart, (size_t)(n - diskPart));
    return n;
}

long VFileDisk::OnUpdate(long dwPos, const void* buffer, long size)
{
    if (!m_hFile || !m_bWrite)
        return -1;
    // A file being written keeps its tail in the buffer: patch it through the buffer.
    if (!m_bUpdate)
        return OnWrite(dwPos, buffer, size);
    if (dwPos < 0 || size <= 0)
        return 0;
    // The block read last may hold the old bytes.
    m_iCurrentBloc = -1;
    if (fseek(m_hFile, dwPos, SEEK_SET) != 0 ||
        fwrite(buffer, 1, (size_t)size, m_hFile) != (size_t)size)
        return -1;
    if ((uint32_t)(dwPos + size) > m_dwFileSize)
        m_dwFileSize = (uint32_t)(dwPos + size);
    return size;
}

bool VFileDisk::_readbloc(long bloc)
{
    // A full block read last leaves the stream at the start of the next one.
    bool follows = m_iCurrentBloc >= 0 && bloc == m_iCurrentBloc + 1 && m_nCurrentBlocSize == kBloc;
    if (!follows && fseek(m_hFile, bloc * kBloc, SEEK_SET) != 0)
    {
        m_iCurrentBloc = -1;
        return false;
    }
    m_nCurrentBlocSize = (long)fread(m_buffer, 1, (size_t)kBloc, m_hFile);
    m_iCurrentBloc = bloc;
    return true;
}

long VFileDisk::OnRead(long dwPos, void* buffer, long size)
{
    // A file being written holds its tail in the buffer, which a read would overwrite.
    if (!m_hFile || (m_bWrite && !m_bUpdate) || dwPos < 0 || size <= 0 || !AllocBuffer())
        return 0;
    char* to = static_cast<char*>(buffer);
    long done = 0;
    while (done < size)
    {
        long bloc = (dwPos + done) / kBloc;
        long offset = (dwPos + done) % kBloc;
        if (bloc != m_iCurrentBloc && !_readbloc(bloc))
            break;
        if (offset >= m_nCurrentBlocSize)
            break;
        long take =
            m_nCurrentBlocSize - offset < size - done ? m_nCurrentBlocSize - offset : size - done;
        memcpy(to + done, m_buffer + offset, (size_t)take);
        done += take;
    }
    return done;
}

bool VFileDisk::OnClose()
{
    bool ok = true;
    if (m_bWrite && !_writebloc())
        ok = false;
    if (m_hFile && fclose(m_hFile) != 0 && m_bWrite)
        ok = false;
    m_hFile = nullptr;
    m_iCurrentBloc = -1;
    return ok;
}
