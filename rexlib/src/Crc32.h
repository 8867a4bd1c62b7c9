#pragma once
#include <cstddef>
#include <cstdint>

// The CRC-32 of size bytes, the value zlib's crc32 gives (the checksum that loop files carry),
// continued from crc, the value of the bytes before (0 for none).
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);
