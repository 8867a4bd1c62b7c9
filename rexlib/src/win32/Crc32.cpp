// The Windows half of the checksum: zlib's CRC-32 (mingw-w64 has no libdeflate).
#include "Crc32.h"

#include <zlib.h>

uint32_t Crc32(const uint8_t* data, size_t size)
{
    return static_cast<uint32_t>(crc32_z(crc32_z(0L, Z_NULL, 0), data, size));
}
