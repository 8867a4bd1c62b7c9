#include "SageSuite.h"

#include <cstring>

namespace
{
char* CopyOf(const char* text)
{
    size_t size = strlen(text) + 1;
    char* copy = new char[size];
    memcpy(copy, text, size);
    return copy;
}
} // namespace

SageSuite::SageSuite() : m_filePath(), m_fileCount(0), m_listedCount(0), m_slotCount(0) {}

SageSuite::SageSuite(const SageSuite& other)
    : m_filePath(), m_fileCount(other.m_fileCount), m_listedCount(other.m_listedCount),
      m_slotCount(other.m_slotCount)
{
    for (int i = 0; i < m_fileCount; i++)
        m_filePath[i] = CopyOf(other.m_filePath[i]);
}

SageSuite::~SageSuite()
{
    for (int i = 0; i < m_fileCount; i++)
        delete[] m_filePath[i];
}

bool SageSuite::AddFile(const char* path)
{
    m_listedCount++;
    if (m_slotCount == kMaxFiles)
        return false;
    m_slotCount++;
    m_filePath[m_fileCount++] = CopyOf(path);
    return true;
}

bool SageSuite::SkipFile()
{
    m_listedCount++;
    if (m_slotCount == kMaxFiles)
        return false;
    m_slotCount++;
    return true;
}

const char* SageSuite::FilePath(int i) const
{
    return i >= 0 && i < m_fileCount ? m_filePath[i] : nullptr;
}
