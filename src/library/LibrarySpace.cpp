#include "LibrarySpace.h"

#include "QorPath.h"
#include "SageAif.h"

#include <cstdio>
#include <cstring>

namespace
{
// The longest data.xml text: the declaration and the suite's tag with a name of 255 bytes that
// are all escaped; a loop's lines without its slices, with names of 63 escaped bytes; one slice's
// two lines with numbers of every length.
const uint64_t kSuiteText = 64 + 255 * 6 + 32;
const uint64_t kLoopText = 1200;
const uint64_t kSliceText = 160;
// The most slices a loop file may hold.
const uint64_t kMaxSlices = 65535;
// Chunks read before giving up on a file that is not what it says.
const int kMaxChunks = 64;

uint32_t BigEndian(const unsigned char* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

// The audio bytes and slice count of a loop file from its chunk headers; false when it is not
// one.
bool ReadHeaders(FILE* file, uint64_t* audio, uint64_t* slices)
{
    unsigned char head[12];
    if (fread(head, 1, sizeof head, file) != sizeof head || memcmp(head, "FORM", 4) != 0 ||
        memcmp(head + 8, "LOOP", 4) != 0)
        return false;
    const uint64_t end = uint64_t(BigEndian(head + 4)) + 8;
    uint64_t at = 12;
    bool bAudio = false;
    for (int n = 0; n < kMaxChunks && at + 8 <= end; n++)
    {
        unsigned char chunk[8];
        if (fseek(file, static_cast<long>(at), SEEK_SET) != 0 ||
            fread(chunk, 1, sizeof chunk, file) != sizeof chunk)
            break;
        const uint64_t size = BigEndian(chunk + 4);
        if (memcmp(chunk, "SDAT", 4) == 0)
        {
            *audio = size;
            bAudio = true;
        }
        else if (memcmp(chunk, "SLCE", 4) == 0)
            *slices = size / 12 < kMaxSlices ? size / 12 : kMaxSlices;
        at += 8 + size + (size & 1);
    }
    return bAudio;
}
} // namespace

LibrarySpace::LibrarySpace(uint64_t blockSize)
    : m_block(blockSize ? blockSize : 1), m_files(0), m_dataXml(0), m_suites(0)
{
}

uint64_t LibrarySpace::Blocks(uint64_t bytes) const
{
    return (bytes + m_block - 1) / m_block * m_block;
}

void LibrarySpace::AddSuite()
{
    m_suites += Blocks(m_dataXml);
    m_files += m_block; // the suite's folder
    m_dataXml = kSuiteText;
}

void LibrarySpace::AddLoop(const char* path)
{
    uint64_t audio = 0;
    uint64_t slices = 0;
    FILE* file = QorFileOpen(path, "rb");
    if (file && !ReadHeaders(file, &audio, &slices))
    {
        // Whatever it holds, the audio written from it is not larger than the file.
        audio = 0;
        slices = 0;
        if (fseek(file, 0, SEEK_END) == 0 && ftell(file) > 0)
            audio = static_cast<uint64_t>(ftell(file));
    }
    if (file)
        fclose(file);
    // A file that cannot be opened now takes no room: it cannot be converted either.
    if (!file)
        return;
    m_files += m_block + Blocks(SageAif::kHeaderSize + audio);
    m_dataXml += kLoopText + kSliceText * slices;
}

uint64_t LibrarySpace::Bytes() const
{
    return m_files + m_suites + Blocks(m_dataXml);
}
