#include "zip_fixtures.h"

#include <zlib.h>

#include <algorithm>

namespace vmq::opc::testing {
namespace {

void put16(std::vector<uint8_t>& out, uint64_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint64_t v) {
  put16(out, v & 0xFFFF);
  put16(out, (v >> 16) & 0xFFFF);
}
void put64(std::vector<uint8_t>& out, uint64_t v) {
  put32(out, v & 0xFFFFFFFF);
  put32(out, v >> 32);
}
void put_text(std::vector<uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

}  // namespace

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> raw_deflate(const std::vector<uint8_t>& content) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&stream, content.size()));
  stream.next_in = const_cast<Bytef*>(content.data());
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

uint32_t crc32_of(const std::vector<uint8_t>& content) {
  return static_cast<uint32_t>(::crc32(0, content.data(), static_cast<uInt>(content.size())));
}

FixtureEntry stored_entry(std::string name, const std::string& content) {
  FixtureEntry e;
  e.name = std::move(name);
  e.data = bytes_of(content);
  e.crc = crc32_of(e.data);
  e.compressed_size = e.uncompressed_size = e.data.size();
  return e;
}

FixtureEntry deflated_entry(std::string name, const std::vector<uint8_t>& content) {
  FixtureEntry e;
  e.name = std::move(name);
  e.method = 8;
  e.data = raw_deflate(content);
  e.crc = crc32_of(content);
  e.compressed_size = e.data.size();
  e.uncompressed_size = content.size();
  return e;
}

std::vector<uint8_t> FixtureArchive::build() const {
  std::vector<uint8_t> out;
  std::vector<uint64_t> offsets;
  for (const auto& e : entries) {
    offsets.push_back(out.size());
    if (e.share_local_header_of) continue;
    if (e.local_header_at) {
      offsets.back() = *e.local_header_at;
      continue;
    }
    const std::string local_name = e.local_name.value_or(e.name);
    const uint16_t flags = e.flags | (e.data_descriptor ? 8 : 0);
    put32(out, 0x04034b50);
    put16(out, e.zip64 ? 45 : 20);
    put16(out, flags);
    put16(out, e.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, e.data_descriptor ? 0 : e.local_crc.value_or(e.crc));
    const uint64_t usize = e.local_uncompressed_size.value_or(e.uncompressed_size);
    if (e.zip64) {
      put32(out, 0xFFFFFFFF);
      put32(out, 0xFFFFFFFF);
    } else {
      put32(out, e.data_descriptor ? 0 : e.compressed_size);
      put32(out, e.data_descriptor ? 0 : usize);
    }
    put16(out, local_name.size());
    put16(out, e.zip64 ? 20 : 0);
    put_text(out, local_name);
    if (e.zip64) {
      put16(out, 1);
      put16(out, 16);
      put64(out, usize);
      put64(out, e.compressed_size);
    }
    out.insert(out.end(), e.data.begin(), e.data.end());
    if (e.data_descriptor) {
      put32(out, 0x08074b50);
      put32(out, e.crc);
      put32(out, e.compressed_size);
      put32(out, e.uncompressed_size);
    }
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].share_local_header_of) offsets[i] = offsets[*entries[i].share_local_header_of];
  }

  const uint64_t directory_offset = out.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    put32(out, 0x02014b50);
    put16(out, (3 << 8) | 20);
    put16(out, e.zip64 ? 45 : 20);
    put16(out, e.flags | (e.data_descriptor ? 8 : 0));
    put16(out, e.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, e.crc);
    put32(out, e.zip64 ? 0xFFFFFFFF : e.compressed_size);
    put32(out, e.zip64 ? 0xFFFFFFFF : e.uncompressed_size);
    put16(out, e.name.size());
    put16(out, e.zip64 ? 28 : 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0100644u << 16);
    put32(out, e.zip64 ? 0xFFFFFFFF : offsets[i]);
    put_text(out, e.name);
    if (e.zip64) {
      put16(out, 1);
      put16(out, 24);
      put64(out, e.uncompressed_size);
      put64(out, e.compressed_size);
      put64(out, offsets[i]);
    }
  }
  const uint64_t directory_size = out.size() - directory_offset;
  const uint64_t count = declared_count.value_or(entries.size());
  if (zip64_end) {
    const uint64_t end64 = out.size();
    put32(out, 0x06064b50);
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, count);
    put64(out, count);
    put64(out, directory_size);
    put64(out, directory_offset);
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, end64);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, zip64_end ? 0xFFFF : count);
  put16(out, zip64_end ? 0xFFFF : count);
  put32(out, zip64_end ? 0xFFFFFFFF : directory_size);
  put32(out, zip64_end ? 0xFFFFFFFF : directory_offset);
  put16(out, comment.size());
  put_text(out, comment);
  return out;
}

std::vector<uint8_t> archive_of_names(const std::vector<std::string>& names) {
  FixtureArchive archive;
  for (const auto& name : names) archive.entries.push_back(stored_entry(name, ""));
  return archive.build();
}

}  // namespace vmq::opc::testing
