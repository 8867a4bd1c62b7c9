// The Linux half of the checksum: libdeflate's CRC-32, which uses the processor's carry-less
// multiply where it has one; the same values as zlib's.
#include "Crc32.h"

#include <libdeflate.h>

uint32_t Crc32(const uint8_t* data, size_t size)
{
    return libdeflate_crc32(0, data, size);
}
