#include "opc/zip/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <string>

#include "opc/zip/byte_sink.h"
#include "opc/zip/zip_format.h"

namespace vmq::opc::zip {
namespace {

constexpr int kDeflateLevel = 6;
constexpr uint16_t kFixedDosDate = 0x0021;  // 1980-01-01
constexpr uint16_t kFixedDosTime = 0;
constexpr uint32_t kRegularFileMode = 0100644u << 16;
// DEFLATE can grow incompressible data a little; above this input size the
// compressed size might not fit 32 bits, so the local header goes ZIP64.
constexpr uint64_t kLocalZip64Threshold = 0xFF000000;
constexpr uint64_t kMaxSlice = 1u << 30;
// A reservation is a guess; it never asks for more than this at once.
constexpr uint64_t kMaxReserve = uint64_t{1} << 31;

bool has_non_ascii(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return static_cast<uint8_t>(c) > 0x7F; });
}

uint32_t crc32_of(std::span<const uint8_t> bytes) {
  uLong crc = ::crc32(0, nullptr, 0);
  while (!bytes.empty()) {
    const size_t slice = std::min<uint64_t>(bytes.size(), kMaxSlice);
    crc = ::crc32(crc, bytes.data(), static_cast<uInt>(slice));
    bytes = bytes.subspan(slice);
  }
  return static_cast<uint32_t>(crc);
}

AddFailure start_failure(std::string message) { return {AddFailure::Stage::Start, std::move(message)}; }
AddFailure write_failure(std::string message) { return {AddFailure::Stage::Write, std::move(message)}; }

}  // namespace

struct ZipWriter::Deflater {
  z_stream stream{};
  bool initialised = false;
  ~Deflater() {
    if (initialised) deflateEnd(&stream);
  }
};

struct ZipWriter::CentralRecord {
  uint16_t version_made_by = 0;
  uint16_t version_needed = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc32 = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t local_header_offset = 0;
  uint16_t internal_attributes = 0;
  uint32_t external_attributes = 0;
  std::string_view name;
  std::string_view other_extra;
  std::string_view comment;
};

ZipWriter::ZipWriter(Zip64Mode mode) : mode_(mode) {}
ZipWriter::~ZipWriter() = default;

void ZipWriter::reserve(uint64_t entry_bytes, uint64_t entries) {
  // A central record is 46 bytes plus a name; 64 covers most names.
  constexpr uint64_t kRecordGuess = 46 + 64;
  const uint64_t directory = entries * kRecordGuess;
  out_.reserve(std::min<uint64_t>(entry_bytes + directory + 22, kMaxReserve));
  central_.reserve(std::min<uint64_t>(directory, kMaxReserve));
}

std::optional<AddFailure> ZipWriter::add_deflated(std::string_view name, std::span<const uint8_t> content) {
  if (finished_) return start_failure("archive already finished");
  if (name.size() > kMax16) return start_failure("entry name longer than 65535 bytes");
  if (!deflater_) {
    deflater_ = std::make_unique<Deflater>();
    if (deflateInit2(&deflater_->stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      deflater_.reset();
      return start_failure("cannot start the compressor");
    }
    deflater_->initialised = true;
  } else if (deflateReset(&deflater_->stream) != Z_OK) {
    return start_failure("cannot reset the compressor");
  }

  const bool zip64 = mode_ == Zip64Mode::Always || content.size() > kLocalZip64Threshold;
  const uint16_t flags = has_non_ascii(name) ? kFlagUtf8Name : 0;
  const uint16_t version = zip64 ? kVersionZip64 : kVersionDeflate;
  const size_t header_start = out_.size();

  put32(out_, kLocalHeaderSignature);
  put16(out_, version);
  put16(out_, flags);
  put16(out_, kMethodDeflate);
  put16(out_, kFixedDosTime);
  put16(out_, kFixedDosDate);
  const size_t crc_at = out_.size();
  put32(out_, 0);
  const size_t csize_at = out_.size();
  put32(out_, zip64 ? kMax32 : 0);
  put32(out_, zip64 ? kMax32 : content.size());
  put16(out_, name.size());
  put16(out_, zip64 ? 20 : 0);
  put_bytes(out_, name);
  size_t zip64_csize_at = 0;
  if (zip64) {
    put16(out_, kZip64ExtraId);
    put16(out_, 16);
    put64(out_, content.size());
    zip64_csize_at = out_.size();
    put64(out_, 0);
  }

  // Compress straight into the archive buffer.
  z_stream& stream = deflater_->stream;
  const size_t data_start = out_.size();
  out_.resize(data_start + deflateBound(&stream, content.size()));
  uint64_t consumed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    const uInt in_slice = static_cast<uInt>(std::min<uint64_t>(content.size() - consumed, kMaxSlice));
    const uint64_t out_pos = data_start + stream.total_out;
    const uInt out_slice = static_cast<uInt>(std::min<uint64_t>(out_.size() - out_pos, kMaxSlice));
    stream.next_in = const_cast<Bytef*>(content.data() + consumed);
    stream.avail_in = in_slice;
    stream.next_out = out_.data() + out_pos;
    stream.avail_out = out_slice;
    const bool last = consumed + in_slice == content.size();
    status = ::deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
    consumed += in_slice - stream.avail_in;
    // The buffer holds deflateBound bytes, so anything but progress is a fault.
    const bool stalled = status == Z_OK && stream.avail_out == 0 && data_start + stream.total_out == out_.size();
    if ((status != Z_OK && status != Z_STREAM_END) || stalled) {
      out_.resize(header_start);
      return write_failure("compression failed");
    }
  }
  const uint64_t compressed_size = stream.total_out;
  out_.resize(data_start + compressed_size);
  if (!zip64 && compressed_size >= kMax32) {
    out_.resize(header_start);
    return write_failure("compressed entry too large");
  }
  const uint32_t crc = crc32_of(content);
  patch32(out_, crc_at, crc);
  if (zip64) {
    patch32(out_, zip64_csize_at, static_cast<uint32_t>(compressed_size));
    patch32(out_, zip64_csize_at + 4, static_cast<uint32_t>(compressed_size >> 32));
  } else {
    patch32(out_, csize_at, static_cast<uint32_t>(compressed_size));
  }

  CentralRecord record;
  record.version_made_by = kMadeByUnix | version;
  record.version_needed = version;
  record.flags = flags;
  record.method = kMethodDeflate;
  record.dos_time = kFixedDosTime;
  record.dos_date = kFixedDosDate;
  record.crc32 = crc;
  record.compressed_size = compressed_size;
  record.uncompressed_size = content.size();
  record.local_header_offset = header_start;
  record.external_attributes = kRegularFileMode;
  record.name = name;
  append_central_record(record);
  return std::nullopt;
}

std::optional<ZipError> ZipWriter::copy_raw(const ZipArchive& source, size_t index) {
  if (finished_) return ZipError{"archive already finished"};
  if (index >= source.size()) return ZipError{"no such entry"};
  const auto raw = source.raw_bytes(index);
  if (raw.empty()) return ZipError{"entry cannot be copied raw"};
  const ZipEntry& entry = source.entry(index);
  const uint64_t other_extra_limit = kMax16 - 28;  // room for our own ZIP64 field
  if (entry.central_extra.size() > other_extra_limit) return ZipError{"extra fields too long"};

  CentralRecord record;
  record.version_made_by = entry.version_made_by;
  record.version_needed = entry.version_needed;
  record.flags = entry.flags;
  record.method = entry.method;
  record.dos_time = entry.dos_time;
  record.dos_date = entry.dos_date;
  record.crc32 = entry.crc32;
  record.compressed_size = entry.compressed_size;
  record.uncompressed_size = entry.uncompressed_size;
  record.local_header_offset = out_.size();
  record.internal_attributes = entry.internal_attributes;
  record.external_attributes = entry.external_attributes;
  record.name = entry.stored_name;
  record.other_extra = entry.central_extra;
  record.comment = entry.comment;
  out_.insert(out_.end(), raw.begin(), raw.end());
  append_central_record(record);
  return std::nullopt;
}

void ZipWriter::append_central_record(const CentralRecord& record) {
  const bool always = mode_ == Zip64Mode::Always;
  const bool wide_usize = always || record.uncompressed_size >= kMax32;
  const bool wide_csize = always || record.compressed_size >= kMax32;
  const bool wide_offset = always || record.local_header_offset >= kMax32;
  const uint16_t zip64_body = 8 * (wide_usize + wide_csize + wide_offset);
  const bool zip64 = zip64_body > 0;

  put32(central_, kCentralHeaderSignature);
  put16(central_, record.version_made_by);
  put16(central_, zip64 ? std::max(record.version_needed, kVersionZip64) : record.version_needed);
  put16(central_, record.flags);
  put16(central_, record.method);
  put16(central_, record.dos_time);
  put16(central_, record.dos_date);
  put32(central_, record.crc32);
  put32(central_, wide_csize ? kMax32 : record.compressed_size);
  put32(central_, wide_usize ? kMax32 : record.uncompressed_size);
  put16(central_, record.name.size());
  put16(central_, (zip64 ? 4 + zip64_body : 0) + record.other_extra.size());
  put16(central_, record.comment.size());
  put16(central_, 0);  // disk
  put16(central_, record.internal_attributes);
  put32(central_, record.external_attributes);
  put32(central_, wide_offset ? kMax32 : record.local_header_offset);
  put_bytes(central_, record.name);
  if (zip64) {
    put16(central_, kZip64ExtraId);
    put16(central_, zip64_body);
    if (wide_usize) put64(central_, record.uncompressed_size);
    if (wide_csize) put64(central_, record.compressed_size);
    if (wide_offset) put64(central_, record.local_header_offset);
  }
  put_bytes(central_, record.other_extra);
  put_bytes(central_, record.comment);
  ++entry_count_;
}

ZipResult<std::vector<uint8_t>> ZipWriter::finish() {
  if (finished_) return ZipError{"archive already finished"};
  finished_ = true;
  const uint64_t directory_offset = out_.size();
  const uint64_t directory_size = central_.size();
  out_.insert(out_.end(), central_.begin(), central_.end());
  central_.clear();
  central_.shrink_to_fit();

  const bool zip64 = mode_ == Zip64Mode::Always || entry_count_ >= kMax16 || directory_offset >= kMax32 ||
                     directory_size >= kMax32;
  if (zip64) {
    const uint64_t zip64_end_offset = out_.size();
    put32(out_, kZip64EndSignature);
    put64(out_, kZip64EndSize - 12);
    put16(out_, kMadeByUnix | kVersionZip64);
    put16(out_, kVersionZip64);
    put32(out_, 0);
    put32(out_, 0);
    put64(out_, entry_count_);
    put64(out_, entry_count_);
    put64(out_, directory_size);
    put64(out_, directory_offset);
    put32(out_, kZip64LocatorSignature);
    put32(out_, 0);
    put64(out_, zip64_end_offset);
    put32(out_, 1);
  }
  put32(out_, kEndOfCentralDirectorySignature);
  put16(out_, 0);
  put16(out_, 0);
  put16(out_, std::min<uint64_t>(entry_count_, kMax16));
  put16(out_, std::min<uint64_t>(entry_count_, kMax16));
  put32(out_, std::min<uint64_t>(directory_size, kMax32));
  put32(out_, std::min<uint64_t>(directory_offset, kMax32));
  put16(out_, 0);  // no comment
  return std::move(out_);
}

}  // namespace vmq::opc::zip
