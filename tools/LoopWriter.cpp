/*
 * Serializes a LoopContent as big-endian FORM/LOOP chunks. It sums the container size first to
 * refuse content whose size would not fit 32 bits. It then builds the HEAD, SLCE, sample and CRC
 * payloads in separate buffers, and only after that clears and fills the output, so a refusal
 * leaves out untouched.
 */
#include "LoopWriter.h"

#include <zlib.h>

namespace
{
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v >> 16);
    Put16(out, v & 0xFFFF);
}

void PutChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& data)
{
    out.insert(out.end(), id, id + 4);
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // An odd-sized payload gets one pad byte that its size field leaves out.
    if (data.size() & 1)
        out.push_back(0);
}
} // namespace

bool WriteLoopBytes(const LoopContent& loop, std::vector<uint8_t>& out, std::string& error)
{
    const uint64_t bytesPerSample = uint64_t(loop.bitDepth / 8);
    const uint64_t audioBytes = uint64_t(loop.samples->size()) * bytesPerSample;
    const uint64_t metaBytes =
        loop.meta.empty() ? 0 : 8 + loop.meta.size() + (loop.meta.size() & 1);
    // 4 bytes for the LOOP type, then each chunk's 8-byte header plus its payload: HEAD's fields
    // come to 24 bytes and each slice takes 12.
    const uint64_t formBytes = 4 + (8 + 24) + metaBytes +
                               (8 + 4 + 12 * uint64_t(loop.slices.size())) + (8 + 4) +
                               (8 + audioBytes);
    if (formBytes > 0xFFFFFFFFu)
    {
        error = "too long for a loop file (its chunks must stay below 4 GiB)";
        return false;
    }

    std::vector<uint8_t> head;
    Put16(head, 1);
    Put16(head, uint32_t(loop.channels));
    Put32(head, loop.rate);
    Put16(head, uint32_t(loop.bitDepth));
    Put16(head, 0);
    Put32(head, loop.tempo);
    Put32(head, loop.length);
    Put16(head, loop.sigNum);
    Put16(head, loop.sigDen);

    std::vector<uint8_t> slce;
    Put32(slce, uint32_t(loop.slices.size()));
    for (const LoopContent::Slice& s : loop.slices)
    {
        Put32(slce, s.position);
        Put32(slce, s.firstFrame);
        Put32(slce, s.frames);
    }

    std::vector<uint8_t> sdat;
    sdat.reserve(size_t(audioBytes));
    for (int32_t s : *loop.samples)
    {
        const uint32_t u = uint32_t(s);
        // Depths other than 24 write two bytes; a sample of -1 at 16 bits becomes FF FF.
        if (loop.bitDepth == 24)
            sdat.push_back(uint8_t(u >> 16));
        sdat.push_back(uint8_t(u >> 8));
        sdat.push_back(uint8_t(u));
    }

    std::vector<uint8_t> csum;
    // The checksum covers only the SDAT bytes, starting from zlib's initial CRC-32 value.
    Put32(csum, uint32_t(crc32_z(crc32_z(0L, Z_NULL, 0), sdat.data(), sdat.size())));

    out.clear();
    // The 8 bytes of FORM and its size field are not part of formBytes.
    out.reserve(size_t(formBytes + 8));
    out.insert(out.end(), {'F', 'O', 'R', 'M'});
    Put32(out, uint32_t(formBytes));
    out.insert(out.end(), {'L', 'O', 'O', 'P'});
    PutChunk(out, "HEAD", head);
    if (!loop.meta.empty())
        PutChunk(out, "META", std::vector<uint8_t>(loop.meta.begin(), loop.meta.end()));
    PutChunk(out, "SLCE", slce);
    PutChunk(out, "CSUM", csum);
    PutChunk(out, "SDAT", sdat);
    return true;
}
