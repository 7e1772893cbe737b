// Bytes through the deflate encoder and back through zlib's inflate: the
// stream must inflate to exactly the input. The first two bytes shape it:
// how large the writes are, and how many times the rest is repeated (each
// copy with its first byte changed), so that small inputs still reach
// matches across the window and blocks past their size limits.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/deflate/zlib_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t piece = size_t(1) << (data[0] % 20);
  const size_t copies = 1 + data[1] % 96;
  std::vector<uint8_t> input;
  for (size_t k = 0; k < copies; ++k) {
    const size_t at = input.size();
    input.insert(input.end(), data + 2, data + size);
    if (at < input.size()) input[at] = uint8_t(input[at] + k);
  }
  std::vector<uint8_t> stream;
  vmq::raster::ZlibStream deflater(stream);
  for (size_t at = 0; at < input.size(); at += piece) deflater.write(input.data() + at, std::min(piece, input.size() - at));
  deflater.finish();

  std::vector<uint8_t> back(input.size() + 1);
  uLongf length = back.size();
  if (uncompress(back.data(), &length, stream.data(), stream.size()) != Z_OK) __builtin_trap();
  back.resize(length);
  if (back != input) __builtin_trap();
  return 0;
}
