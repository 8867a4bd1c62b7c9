#pragma once
#include <string>
#include <vector>

// The loop files of one suite of the script: owned copies of their full paths, in script
// order, at most kMaxFiles of them. The suite also counts every item the script listed, so
// that those it could not hold can be reported as not installed.
class SageSuite
{
  public:
    static constexpr int kMaxFiles = 64;

    SageSuite();
    virtual ~SageSuite() = default;

    // Counts an item of the script and keeps a copy of its path; false when the suite's
    // kMaxFiles places are taken.
    bool AddFile(const char* path);
    // Counts an item of the script whose path is not kept; it takes a place all the same, so
    // that the suite holds the script's first kMaxFiles items. False when none was left.
    bool SkipFile();

    int FileCount() const { return static_cast<int>(m_filePath.size()); }
    // Path i; NULL for an index outside the held paths.
    const char* FilePath(int i) const;
    // Items the script listed for this suite, held or not.
    int ListedCount() const { return m_listedCount; }

  private:
    std::vector<std::string> m_filePath;
    int m_listedCount;
    int m_slotCount; // places taken, by held paths and skipped items
};
