/*
 * AddFile and SkipFile share one count of places. Once kMaxFiles are taken, later items are only
 * counted, and FilePath gives nullptr outside the held paths.
 */
#include "SageSuite.h"

SageSuite::SageSuite() : m_listedCount(0), m_slotCount(0) {}

bool SageSuite::AddFile(const char* path)
{
    if (!SkipFile())
        return false;
    m_filePath.emplace_back(path);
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
    return i >= 0 && i < FileCount() ? m_filePath[i].c_str() : nullptr;
}
