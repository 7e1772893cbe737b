// Adler-32 (RFC 1950), the checksum that ends a zlib stream; sixteen bytes
// at a time where SSE2 is there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vmq::raster {

// The checksum of the bytes that came before (1 for none) extended by `data`.
uint32_t adler32_update(uint32_t adler, const uint8_t* data, size_t length);

}  // namespace vmq::raster
