#pragma once
#include "CDataStream.h"
#include "QorError.h"
#include "QorPathLimits.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// A data stream over a host file, read through a one-block cache. Consecutive blocks are read
// without seeking, so reading a whole file in one request is one sequential pass.
class CRawFile : public CDataStream
{
  public:
    static constexpr long kDefaultBlocSize = 32768;
    static constexpr long kMinBlocSize = 4096;
    static constexpr long kMaxBlocSize = 65536;

    CRawFile();
    ~CRawFile() override;

    long GetBufferSize() const { return m_dwCacheSize; }
    // Why the last open failed; kNone after a successful one.
    QorErr OpenError() const { return m_openError; }

  protected:
    // Fails for a path that does not fit the path buffer, anything but a regular file, and a
    // file too large for 32-bit signed positions.
    bool OnOpen(const char* path) override;
    // Ignored outside kMinBlocSize … kMaxBlocSize and while a file is open.
    void OnSetBufferSize(long dwSize) override;
    uint32_t OnGetSize() override { return m_dwFileSize; }
    void OnForward(unsigned long dwOffset) override;
    void OnRewind(unsigned long dwOffset) override;
    bool OnRead(void* pBuffer, int nBytes) override;
    virtual void OnClose();

  private:
    static constexpr uint32_t kUnknownPos = UINT32_MAX;

    size_t ReadAt(uint32_t start, void* out, size_t size);
    void LoadBloc(int32_t iBloc);

    int32_t m_nCurrentBlocSize = 0;
    FILE* m_hFile = nullptr;
    char m_path[kQorFilePathSize] = {};
    std::vector<uint8_t> m_buffer;
    int32_t m_iCurrentBloc = -1;
    uint32_t m_dwFilePos = 0;
    uint32_t m_handlePos = kUnknownPos; // where the handle stands
    uint32_t m_dwFileSize = 0;
    int32_t m_dwCacheSize = kDefaultBlocSize;
    QorErr m_openError = QorErr::kNone;
};
