#include "CRawFile.h"

#include "QorPath.h"
#include "QorString.h"

#include <algorithm>
#include <climits>
#include <cstring>

CRawFile::CRawFile() = default;

CRawFile::~CRawFile()
{
    CRawFile::OnClose();
}

bool CRawFile::OnOpen(const char* path)
{
    if (m_buffer.empty())
        m_buffer.resize(static_cast<size_t>(m_dwCacheSize));
    OnClose();
    m_iCurrentBloc = -1;
    m_nCurrentBlocSize = 0;
    m_dwFilePos = 0;
    m_dwFileSize = 0;
    m_openError = QorErr::kNone;
    if (!path || !QorStrCopyWhole(m_path, sizeof(m_path), path))
    {
        m_path[0] = 0;
        m_openError = QorErr::kPathTooLong;
        return false;
    }
    // A folder or a device would open but not read as a file; a FIFO would block the open.
    uint64_t size = 0;
    m_hFile = QorOpenRegularFile(m_path, m_openError, size);
    if (!m_hFile)
        return false;
    if (size > INT32_MAX)
    {
        m_openError = QorErr::kTooLarge;
        fclose(m_hFile);
        m_hFile = nullptr;
        return false;
    }
    // The stream caches blocks itself: reads go to the file as they are asked for.
    setvbuf(m_hFile, nullptr, _IONBF, 0);
    m_dwFileSize = static_cast<uint32_t>(size);
    m_handlePos = 0;
    return true;
}

void CRawFile::OnClose()
{
    if (!m_hFile)
        return;
    fclose(m_hFile);
    m_hFile = nullptr;
    m_iCurrentBloc = -1;
    m_dwFilePos = 0;
}

void CRawFile::OnSetBufferSize(long dwSize)
{
    if (m_hFile || dwSize < kMinBlocSize || dwSize > kMaxBlocSize || dwSize == m_dwCacheSize)
        return;
    m_dwCacheSize = static_cast<int32_t>(dwSize);
    std::vector<uint8_t>().swap(m_buffer);
}

void CRawFile::OnForward(unsigned long dwOffset)
{
    m_dwFilePos += static_cast<uint32_t>(dwOffset);
}

// A position beyond 32 bits stands past the end of every file this stream opens (under 2 GiB),
// so that reads there fail instead of wrapping to the bytes at the start.
void CRawFile::OnRewind(unsigned long dwOffset)
{
    m_dwFilePos = dwOffset > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(dwOffset);
}

// Reads size bytes at start into out; the count read.
size_t CRawFile::ReadAt(uint32_t start, void* out, size_t size)
{
    if (start != m_handlePos && fseek(m_hFile, static_cast<long>(start), SEEK_SET) != 0)
    {
        m_handlePos = kUnknownPos;
        return 0;
    }
    const size_t got = fread(out, 1, size, m_hFile);
    m_handlePos = got == size ? start + static_cast<uint32_t>(got) : kUnknownPos;
    return got;
}

void CRawFile::LoadBloc(int32_t iBloc)
{
    const long long start = static_cast<long long>(iBloc) * m_dwCacheSize;
    m_iCurrentBloc = iBloc;
    m_nCurrentBlocSize = 0;
    if (start >= m_dwFileSize)
        return;
    // Never past the end, which would take one more call to find.
    const long long size = std::min<long long>(m_dwCacheSize, m_dwFileSize - start);
    m_nCurrentBlocSize = static_cast<int32_t>(
        ReadAt(static_cast<uint32_t>(start), m_buffer.data(), static_cast<size_t>(size)));
}

bool CRawFile::OnRead(void* pBuffer, int nBytes)
{
    if (!m_hFile || nBytes < 0)
        return false;
    uint8_t* out = static_cast<uint8_t*>(pBuffer);
    const uint32_t blocSize = static_cast<uint32_t>(m_dwCacheSize);
    while (nBytes > 0)
    {
        const int32_t bloc = static_cast<int32_t>(m_dwFilePos / blocSize);
        const uint32_t offset = m_dwFilePos - static_cast<uint32_t>(bloc) * blocSize;
        // Whole blocks go straight to the caller, without a copy through the cache.
        if (offset == 0 && static_cast<uint32_t>(nBytes) >= blocSize && bloc != m_iCurrentBloc)
        {
            if (m_dwFilePos >= m_dwFileSize)
                return false;
            const uint32_t whole = static_cast<uint32_t>(nBytes) / blocSize * blocSize;
            const size_t got =
                ReadAt(m_dwFilePos, out, std::min(whole, m_dwFileSize - m_dwFilePos));
            out += got;
            nBytes -= static_cast<int>(got);
            m_dwFilePos += static_cast<uint32_t>(got);
            if (got < whole)
                return false;
            continue;
        }
        if (bloc != m_iCurrentBloc)
            LoadBloc(bloc);
        if (offset >= static_cast<uint32_t>(m_nCurrentBlocSize))
            return false;
        const uint32_t left = static_cast<uint32_t>(m_nCurrentBlocSize) - offset;
        const uint32_t take =
            static_cast<uint32_t>(nBytes) < left ? static_cast<uint32_t>(nBytes) : left;
        memcpy(out, m_buffer.data() + offset, take);
        out += take;
        nBytes -= static_cast<int>(take);
        m_dwFilePos += take;
    }
    return true;
}
