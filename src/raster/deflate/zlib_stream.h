// A zlib stream (RFC 1950) written by a fast deflate encoder of our own:
// greedy matches found through a single-candidate hash of 4 bytes, blocks
// of bounded size each written with dynamic codes, the fixed codes or
// stored, whichever is smallest. It is tuned for filtered PNG rows of
// rendered slides (long runs, matches one pixel or one row back) and makes
// the same bytes for the same input however it is split into writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/deflate/bit_writer.h"
#include "raster/deflate/deflate_block.h"

namespace vmq::raster {

class ZlibStream {
 public:
  // Appends the stream to `out`, from its current size on. Allocates its
  // buffers (a few hundred KiB, whatever the input); throws std::bad_alloc.
  explicit ZlibStream(std::vector<uint8_t>& out);

  // Throws std::bad_alloc when the output cannot grow.
  void write(const uint8_t* data, size_t length);
  // Ends the stream with its last block and the Adler-32; `out` is then cut
  // to the stream's end.
  void finish();

 private:
  void compress_block(bool final);
  void slide_window();

  BitWriter bits_;
  std::vector<uint8_t> window_;  // the last kMaxDistance bytes compressed, then the block being filled
  size_t block_start_ = 0, filled_ = 0;
  uint32_t window_position_;  // stream position of window_[0], offset so that 0 is never within reach
  std::vector<uint32_t> head_;  // stream position of the last 4 bytes seen with each hash
  BlockSymbols symbols_;
  uint32_t adler_ = 1;
};

}  // namespace vmq::raster
