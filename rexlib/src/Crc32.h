#pragma once
#include <cstddef>
#include <cstdint>

// The CRC-32 of size bytes, the value zlib's crc32 gives (the checksum that loop files carry).
uint32_t Crc32(const uint8_t* data, size_t size);
