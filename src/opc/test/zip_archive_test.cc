#include "opc/zip/zip_archive.h"

#include <gtest/gtest.h>

#include "opc/zip/entry_reader.h"
#include "opc/zip/zip_format.h"
#include "opc/zip/zip_writer.h"
#include "zip_fixtures.h"

namespace vmq::opc::zip {
namespace {

using testing::bytes_of;
using testing::deflated_entry;
using testing::FixtureArchive;
using testing::FixtureEntry;
using testing::stored_entry;

ZipArchive open_ok(const std::vector<uint8_t>& bytes) {
  auto opened = ZipArchive::open(bytes);
  if (auto* error = std::get_if<ZipError>(&opened)) ADD_FAILURE() << error->message;
  return std::get<ZipArchive>(std::move(opened));
}

std::string open_error(const std::vector<uint8_t>& bytes) {
  auto opened = ZipArchive::open(bytes);
  if (auto* error = std::get_if<ZipError>(&opened)) return error->message;
  return "<opened>";
}

// The entry's content, or "error: <message>".
std::string content_or_error(const ZipArchive& archive, size_t index, size_t chunk = 7) {
  auto opened = archive.open_entry(index);
  if (auto* error = std::get_if<ZipError>(&opened)) return "error: " + error->message;
  EntryReader reader(archive, *std::get<const ZipEntry*>(opened));
  std::string content;
  std::vector<uint8_t> buffer(chunk);
  while (true) {
    auto read = reader.read(buffer);
    if (auto* error = std::get_if<ZipError>(&read)) return "error: " + error->message;
    const size_t n = std::get<size_t>(read);
    if (n == 0) return content;
    content.append(buffer.begin(), buffer.begin() + n);
  }
}

std::vector<uint8_t> text_bytes(size_t size) {
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>("slide text "[i % 11] + (i / 977) % 3);
  return out;
}

TEST(ZipArchive, ReadsWhatTheWriterWrites) {
  for (const auto mode : {Zip64Mode::WhenNeeded, Zip64Mode::Always}) {
    ZipWriter writer(mode);
    const auto big = text_bytes(300000);
    ASSERT_FALSE(writer.add_deflated("[Content_Types].xml", bytes_of("<Types/>")));
    ASSERT_FALSE(writer.add_deflated("ppt/slides/slide1.xml", big));
    ASSERT_FALSE(writer.add_deflated("empty", {}));
    ASSERT_FALSE(writer.add_deflated("ppt/m\xC3\xA9" "dia/x.bin", bytes_of("x")));
    auto bytes = std::get<std::vector<uint8_t>>(writer.finish());

    const auto archive = open_ok(bytes);
    ASSERT_EQ(archive.size(), 4u);
    EXPECT_EQ(archive.entry(0).name, "[Content_Types].xml");
    EXPECT_EQ(content_or_error(archive, 0), "<Types/>");
    EXPECT_EQ(content_or_error(archive, 1, 65536), std::string(big.begin(), big.end()));
    EXPECT_EQ(content_or_error(archive, 2), "");
    EXPECT_EQ(archive.entry(3).name, "ppt/m\xC3\xA9" "dia/x.bin");
    EXPECT_EQ(archive.entry(3).flags & kFlagUtf8Name, kFlagUtf8Name);
    EXPECT_EQ(archive.entry(0).flags, 0);
    for (size_t i = 0; i < archive.size(); ++i) {
      EXPECT_EQ(archive.entry(i).method, kMethodDeflate);
      EXPECT_EQ(archive.entry(i).dos_date, 0x21);
      EXPECT_EQ(archive.entry(i).dos_time, 0);
      EXPECT_EQ(archive.entry(i).external_attributes, 0100644u << 16);
      EXPECT_EQ(archive.entry(i).central_extra, "");
    }
    EXPECT_EQ(archive.find("ppt/slides/slide1.xml"), 1u);
    EXPECT_FALSE(archive.find("ppt\\slides\\slide1.xml"));
  }
}

TEST(ZipArchive, HandAssembledEntries) {
  const auto content = text_bytes(5000);
  FixtureArchive archive;
  archive.entries.push_back(stored_entry("stored.txt", "plain bytes"));
  archive.entries.push_back(deflated_entry("deflated.xml", content));
  auto described = deflated_entry("descriptor.xml", content);
  described.data_descriptor = true;
  archive.entries.push_back(described);
  auto wide = stored_entry("zip64.txt", "wide sizes");
  wide.zip64 = true;
  archive.entries.push_back(wide);
  FixtureEntry cp437 = stored_entry(std::string("caf\x82.txt"), "accent");
  archive.entries.push_back(cp437);
  archive.zip64_end = true;
  archive.comment = "archive comment";

  const auto bytes = archive.build();
  const auto zip = open_ok(bytes);
  ASSERT_EQ(zip.size(), 5u);
  EXPECT_EQ(content_or_error(zip, 0), "plain bytes");
  EXPECT_EQ(content_or_error(zip, 1), std::string(content.begin(), content.end()));
  EXPECT_EQ(content_or_error(zip, 2), std::string(content.begin(), content.end()));
  EXPECT_EQ(content_or_error(zip, 2, 1), std::string(content.begin(), content.end()));  // byte by byte
  EXPECT_EQ(content_or_error(zip, 3), "wide sizes");
  EXPECT_EQ(zip.entry(4).name, "caf\xC3\xA9.txt");  // code page 437 0x82 is U+00E9
  EXPECT_EQ(zip.entry(4).stored_name, "caf\x82.txt");
  for (size_t i = 0; i < zip.size(); ++i) EXPECT_FALSE(zip.raw_bytes(i).empty()) << i;
}

TEST(ZipArchive, RefusesArchivesItCannotTrust) {
  // The quoted-overlap bomb: one entry's data holds another entry whole.
  auto overlapping = [] {
    FixtureArchive inner;
    inner.entries.push_back(stored_entry("b.xml", "inner"));
    const auto inner_bytes = inner.build();
    const std::string quoted(inner_bytes.begin(), inner_bytes.begin() + 30 + 5 + 5);
    FixtureArchive a;
    a.entries.push_back(stored_entry("a.xml", quoted));
    auto b = stored_entry("b.xml", "inner");
    b.local_header_at = 30 + 5;
    a.entries.push_back(b);
    return a.build();
  }();
  auto truncated_directory = testing::archive_of_names({"a", "b"});
  truncated_directory.erase(truncated_directory.end() - 22 - 10, truncated_directory.end() - 22);
  auto over_count = [] {
    FixtureArchive a;
    a.entries.push_back(stored_entry("a", "x"));
    a.declared_count = 2;
    return a.build();
  }();
  auto multi_disk = testing::archive_of_names({"a"});
  multi_disk[multi_disk.size() - 22 + 4] = 1;

  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  const Case cases[] = {
      {"empty", {}, "no end of central directory record"},
      {"text", bytes_of("this is not a zip archive at all, just text"), "no end of central directory record"},
      {"overlap", overlapping, "entries a.xml and b.xml overlap"},
      {"truncated", truncated_directory, "central directory out of range"},
      {"count", over_count, "central directory truncated"},
      {"disk", multi_disk, "multi-disk archives are not supported"},
  };
  for (const auto& c : cases) EXPECT_EQ(open_error(c.bytes), c.message) << c.label;
}

TEST(ZipArchive, EntryProblemsSurfaceWhenReading) {
  const auto content = text_bytes(2000);
  auto entry_with = [&](auto change) {
    FixtureArchive a;
    auto e = deflated_entry("part.xml", content);
    change(e);
    a.entries.push_back(e);
    return a.build();
  };
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    std::string outcome;
  };
  const Case cases[] = {
      {"fine", entry_with([](FixtureEntry&) {}), "read 2000 bytes"},
      {"local crc", entry_with([](FixtureEntry& e) { e.local_crc = e.crc ^ 1; }), "read 2000 bytes"},
      {"crc both", entry_with([](FixtureEntry& e) { e.crc ^= 1; }), "error: CRC-32 mismatch"},
      {"size both", entry_with([](FixtureEntry& e) { e.uncompressed_size = 10; }),
       "error: size mismatch: declared 10 bytes, got 2000"},
      {"local size", entry_with([](FixtureEntry& e) { e.local_uncompressed_size = 1; }), "read 2000 bytes"},
      {"local name", entry_with([](FixtureEntry& e) { e.local_name = "other.xml"; }),
       "error: local header name differs for entry part.xml"},
      {"encrypted", entry_with([](FixtureEntry& e) { e.flags = 1; }), "error: entry part.xml is encrypted"},
      {"method", entry_with([](FixtureEntry& e) { e.method = 12; }),
       "error: entry part.xml uses unsupported compression method 12"},
      {"corrupt", entry_with([](FixtureEntry& e) { e.data[0] = 0xFF; e.data[1] = 0xFF; }), "error: invalid deflate data"},
      {"cut", entry_with([](FixtureEntry& e) { e.data.resize(e.data.size() / 2); e.compressed_size = e.data.size(); }),
       "error: deflate data truncated"},
      {"stored sizes", entry_with([](FixtureEntry& e) { e.method = 0; }), "error: stored entry part.xml has differing sizes"},
  };
  for (const auto& c : cases) {
    auto opened = ZipArchive::open(c.bytes);
    ASSERT_TRUE(std::holds_alternative<ZipArchive>(opened)) << c.label;
    const auto& archive = std::get<ZipArchive>(opened);
    std::string outcome = content_or_error(archive, 0);
    if (outcome.rfind("error: ", 0) != 0) outcome = "read " + std::to_string(outcome.size()) + " bytes";
    EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome) << c.label;
    // An entry whose local header disagrees in any field must not be copied raw.
    const std::string label = c.label;
    if (label == "fine" || label.rfind("local ", 0) == 0) {
      EXPECT_EQ(archive.raw_bytes(0).empty(), label != "fine") << c.label;
    }
  }
}

TEST(EntryReader, YieldsActualBytesWhateverTheHeaderClaims) {
  // A header claiming 100 bytes over data that inflates to 100000: the reader
  // keeps producing, so the caller's cap, not the claim, decides.
  FixtureArchive a;
  auto e = deflated_entry("bomb", std::vector<uint8_t>(100000, 0));
  e.uncompressed_size = 100;
  a.entries.push_back(e);
  const auto bytes = a.build();
  const auto archive = open_ok(bytes);
  EntryReader reader(archive, archive.entry(0));
  std::vector<uint8_t> buffer(4096);
  uint64_t total = 0;
  while (total < 50000) {
    auto read = reader.read(buffer);
    ASSERT_TRUE(std::holds_alternative<size_t>(read));
    total += std::get<size_t>(read);
  }
  EXPECT_GE(total, 50000u);
}

}  // namespace
}  // namespace vmq::opc::zip
