#include "opc/zip/entry_reader.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "opc/zip/zip_format.h"

namespace vmq::opc::zip {
namespace {

// zlib counts in 32-bit units; larger spans go through in slices.
constexpr uint64_t kMaxSlice = 1u << 30;

// libdeflate's CRC-32 is the same function as zlib's, several times faster.
uint32_t update_crc(uint32_t crc, std::span<const uint8_t> bytes) {
  return libdeflate_crc32(crc, bytes.data(), bytes.size());
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// One decompressor per thread, made by its first whole-entry inflate and
// reused after: making one zeroes about ten kilobytes, as much work as
// inflating a small entry, and it carries nothing from one call to the next.
// Null when it could not be made.
libdeflate_decompressor* thread_decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  return decompressor.get();
}

// The entry's compressed data, or nothing for an entry the archive refused
// (it has no trustworthy data range).
std::optional<std::span<const uint8_t>> data_range(const ZipArchive& archive, const ZipEntry& entry) {
  const auto bytes = archive.bytes();
  if (!entry.problem.empty() || entry.data_offset > bytes.size() ||
      entry.compressed_size > bytes.size() - entry.data_offset)
    return std::nullopt;
  return bytes.subspan(entry.data_offset, entry.compressed_size);
}

ZipError unreadable_error(const ZipEntry& entry) {
  return ZipError{entry.problem.empty() ? "entry data out of range" : entry.problem};
}

// What a complete stream must match: the central directory's size and CRC.
std::optional<ZipError> end_of_stream_error(const ZipEntry& entry, uint64_t produced, uint32_t crc) {
  if (produced != entry.uncompressed_size) {
    return ZipError{"size mismatch: declared " + std::to_string(entry.uncompressed_size) + " bytes, got " +
                    std::to_string(produced)};
  }
  if (crc != entry.crc32) return ZipError{"CRC-32 mismatch"};
  return std::nullopt;
}

}  // namespace

ZipResult<std::span<const uint8_t>> stored_entry_data(const ZipArchive& archive, const ZipEntry& entry) {
  auto range = data_range(archive, entry);
  if (!range) return unreadable_error(entry);
  return *range;
}

std::optional<ZipError> check_stored_data(const ZipEntry& entry, std::span<const uint8_t> data) {
  // Size first, as a streamed read would find it before the CRC.
  if (data.size() != entry.uncompressed_size) return end_of_stream_error(entry, data.size(), 0);
  return end_of_stream_error(entry, data.size(), update_crc(0, data));
}

struct EntryReader::Inflater {
  z_stream stream{};
  bool initialised = false;
  ~Inflater() {
    if (initialised) inflateEnd(&stream);
  }
};

EntryReader::EntryReader(const ZipArchive& archive, const ZipEntry& entry) : entry_(entry) {
  auto range = data_range(archive, entry);
  unreadable_ = !range;
  if (range) input_ = *range;
}

EntryReader::~EntryReader() = default;

ZipResult<size_t> EntryReader::read(std::span<uint8_t> out) {
  if (unreadable_) return unreadable_error(entry_);
  if (ended_) return size_t{0};
  if (out.empty()) return ZipError{"empty read buffer"};  // 0 would read as the end
  auto result = entry_.method == kMethodStored ? read_stored(out) : read_deflated(out);
  if (auto* count = std::get_if<size_t>(&result)) {
    crc_ = update_crc(crc_, out.first(*count));
    produced_ += *count;
    if (*count == 0) return finish();
  }
  return result;
}

ZipResult<size_t> EntryReader::read_stored(std::span<uint8_t> out) {
  const size_t count = std::min<uint64_t>(out.size(), input_.size() - consumed_);
  if (count > 0) std::memcpy(out.data(), input_.data() + consumed_, count);
  consumed_ += count;
  return count;
}

std::optional<size_t> EntryReader::inflate_whole(std::span<uint8_t> out) {
  // One pass straight into the caller's buffer when it holds the declared
  // size. Anything unusual (more output than declared, bad data) goes back
  // to the streaming path from the start, which reports it as before.
  libdeflate_decompressor* decompressor = thread_decompressor();
  if (decompressor == nullptr) return std::nullopt;
  size_t in_consumed = 0;
  size_t written = 0;
  const libdeflate_result status =
      libdeflate_deflate_decompress_ex(decompressor, input_.data(), input_.size(), out.data(),
                                       static_cast<size_t>(entry_.uncompressed_size), &in_consumed, &written);
  if (status != LIBDEFLATE_SUCCESS) return std::nullopt;
  consumed_ = in_consumed;
  stream_ended_ = true;  // bytes after the stream's end are not data
  return written;
}

ZipResult<size_t> EntryReader::read_deflated(std::span<uint8_t> out) {
  if (stream_ended_) return size_t{0};
  if (!inflater_ && !tried_whole_) {
    tried_whole_ = true;
    if (entry_.uncompressed_size > 0 && out.size() >= entry_.uncompressed_size) {
      if (std::optional<size_t> written = inflate_whole(out)) return *written;
    }
  }
  if (!inflater_) {
    inflater_ = std::make_unique<Inflater>();
    if (inflateInit2(&inflater_->stream, -MAX_WBITS) != Z_OK) return ZipError{"cannot start inflating"};
    inflater_->initialised = true;
  }
  z_stream& stream = inflater_->stream;
  size_t written = 0;
  while (written < out.size()) {
    const uint64_t input_left = input_.size() - consumed_;
    const uInt in_slice = static_cast<uInt>(std::min(input_left, kMaxSlice));
    const uInt out_slice = static_cast<uInt>(std::min<uint64_t>(out.size() - written, kMaxSlice));
    stream.next_in = const_cast<Bytef*>(input_.data() + consumed_);
    stream.avail_in = in_slice;
    stream.next_out = out.data() + written;
    stream.avail_out = out_slice;
    const int status = ::inflate(&stream, Z_NO_FLUSH);
    consumed_ += in_slice - stream.avail_in;
    written += out_slice - stream.avail_out;
    if (status == Z_STREAM_END) {
      inflateEnd(&stream);
      inflater_->initialised = false;
      inflater_.reset();
      stream_ended_ = true;  // bytes after the stream's end are not data
      break;
    }
    if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) {
      return ZipError{std::string("invalid deflate data") + (stream.msg ? std::string(": ") + stream.msg : "")};
    }
    // No progress possible: either the caller's buffer is full (return what
    // we have) or the input ran out before the stream's end.
    if (status == Z_BUF_ERROR || (stream.avail_out > 0 && consumed_ == input_.size())) {
      if (stream.avail_out > 0 && consumed_ == input_.size()) return ZipError{"deflate data truncated"};
      break;
    }
  }
  if (written == 0 && !stream_ended_) return ZipError{"deflate data truncated"};
  return written;
}

ZipResult<size_t> EntryReader::finish() {
  ended_ = true;
  if (auto error = end_of_stream_error(entry_, produced_, crc_)) return *error;
  return size_t{0};
}

}  // namespace vmq::opc::zip
