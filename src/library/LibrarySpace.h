#pragma once
#include <cstdint>

// The room that installing loop files takes in the library, never under-estimated. A loop file
// is measured by its chunk headers alone (the size of its audio and its slice count), which
// bound its "Audio" file and its lines in data.xml without decoding it; every file and folder is
// rounded up to whole blocks. Files written in place of earlier ones count whole, since the
// earlier ones are only replaced once the new ones are complete.
class LibrarySpace
{
  public:
    explicit LibrarySpace(uint64_t blockSize = 4096);

    // A suite: its folder and its data.xml with the loops added after it.
    void AddSuite();
    // A loop file of the last suite; one that is not a loop file counts its size as audio.
    void AddLoop(const char* path);
    uint64_t Bytes() const;

  private:
    uint64_t Blocks(uint64_t bytes) const;

    uint64_t m_block;
    uint64_t m_files;   // folders and audio files, in whole blocks
    uint64_t m_dataXml; // the open suite's data.xml, in bytes
    uint64_t m_suites;  // the data.xml of the suites before, in whole blocks
};
