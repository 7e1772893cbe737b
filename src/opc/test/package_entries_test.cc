#include "opc/package/package_entries.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <memory>

#include "opc/package/package_writer.h"
#include "opc/zip/zip_writer.h"
#include "zip_fixtures.h"

namespace vmq::opc {
namespace {

using testing::archive_of_names;
using testing::bytes_of;
using testing::FixtureArchive;
using testing::stored_entry;

std::string error_text(const PackageResult<PackageEntries>& result) {
  if (auto* error = std::get_if<PackageError>(&result)) return error->display();
  return "<ok>";
}

std::vector<std::string> names_of(const PackageResult<PackageEntries>& result) {
  std::vector<std::string> names;
  if (auto* entries = std::get_if<PackageEntries>(&result)) {
    for (const auto& part : entries->parts) names.push_back(part.path);
  } else {
    ADD_FAILURE() << error_text(result);
  }
  return names;
}

TEST(ReadPackageEntries, NameChecks) {
  using Names = std::vector<std::string>;
  struct Case {
    Names names;
    std::string outcome;  // "" for success
  };
  const Case cases[] = {
      {{"ppt\\slides\\slide1.xml", "ppt/slides/slide1.xml"},
       "PPTX container error: duplicate normalized zip entry path: ppt/slides/slide1.xml"},
      {{"a.xml", "./a.xml"}, "PPTX container error: duplicate normalized zip entry path: ./a.xml"},
      {{""}, "PPTX container error: unsafe zip entry path: "},
      {{"."}, "PPTX container error: unsafe zip entry path: ."},
      {{"../x"}, "PPTX container error: unsafe zip entry path: ../x"},
      {{"ok.xml", "/x"}, "PPTX container error: unsafe zip entry path: /x"},
      {{"c:x"}, "PPTX container error: unsafe zip entry path: c:x"},
      {{"ppt/", "ppt\\media\\", "/abs/", "../x/", "ppt/a.xml"}, ""},  // directories are skipped unchecked
  };
  for (const auto& c : cases) {
    const auto result = read_package_entries(archive_of_names(c.names));
    EXPECT_EQ(c.outcome.empty() ? "<ok>" : c.outcome, error_text(result)) << c.names.back();
  }
}

TEST(ReadPackageEntries, KeepsArchiveOrderAndStoredNames) {
  FixtureArchive archive;
  archive.entries.push_back(stored_entry("zeta.xml", "z"));
  archive.entries.push_back(stored_entry("ppt/", ""));
  archive.entries.push_back(stored_entry("ppt\\slides\\slide1.xml", "<slide/>"));
  archive.entries.push_back(stored_entry("alpha.xml", "a"));
  const auto bytes = archive.build();
  const auto result = read_package_entries(bytes);
  EXPECT_EQ(names_of(result), (std::vector<std::string>{"zeta.xml", "ppt\\slides\\slide1.xml", "alpha.xml"}));
  const auto& entries = std::get<PackageEntries>(result);
  ASSERT_NE(entries.lookup.find("ppt\\slides\\slide1.xml"), nullptr);
  EXPECT_EQ(entries.lookup.find("ppt\\slides\\slide1.xml")->bytes, bytes_of("<slide/>"));
  EXPECT_EQ(entries.lookup.find("ppt/slides/slide1.xml"), nullptr);

  // The lookup survives moving the entries, as the loader does.
  PackageEntries moved = std::move(std::get<PackageEntries>(const_cast<PackageResult<PackageEntries>&>(result)));
  EXPECT_EQ(moved.lookup.find("alpha.xml")->bytes, bytes_of("a"));
}

TEST(PartLookup, FirstPartOfEachNameIncludingTheEmptyOne) {
  const std::vector<PackagePart> parts = {
      {"a.xml", bytes_of("1")}, {"", bytes_of("2")}, {"a.xml", bytes_of("3")}, {"", bytes_of("4")}, {"b", bytes_of("5")}};
  const PartLookup lookup(parts);
  EXPECT_EQ(lookup.size(), 3u);
  EXPECT_EQ(lookup.find("a.xml"), &parts[0]);
  EXPECT_EQ(lookup.find(""), &parts[1]);
  EXPECT_EQ(lookup.find("b"), &parts[4]);
  EXPECT_EQ(lookup.find("c"), nullptr);
  EXPECT_EQ(PartLookup().find(""), nullptr);
}

TEST(ReadPackageEntries, EntryCountLimitCountsDirectories) {
  std::vector<std::string> names;
  names.push_back("dir/");
  for (int i = 1; i < 5000; ++i) names.push_back("p/" + std::to_string(i));
  EXPECT_EQ(names_of(read_package_entries(archive_of_names(names))).size(), 4999u);
  names.push_back("one-more");
  EXPECT_EQ(error_text(read_package_entries(archive_of_names(names))),
            "PPTX container error: zip entry count exceeds 5000");
}

TEST(ReadPackageEntries, ReaderFailuresKeepTheirKinds) {
  auto bad_entry = [] {
    FixtureArchive a;
    auto e = stored_entry("a.xml", "x");
    e.local_name = "b.xml";
    a.entries.push_back(e);
    return a.build();
  }();
  auto bad_crc = [] {
    FixtureArchive a;
    auto e = stored_entry("a.xml", "content");
    e.crc ^= 0xFF;
    a.entries.push_back(e);
    return a.build();
  }();
  EXPECT_EQ(error_text(read_package_entries(bytes_of("PK\x03\x04 not really"))),
            "PPTX container error: bad zip: no end of central directory record");
  EXPECT_EQ(error_text(read_package_entries(bad_entry)),
            "PPTX container error: bad zip entry: local header name differs for entry a.xml");
  EXPECT_EQ(error_text(read_package_entries(bad_crc)), "PPTX container error: read failed for a.xml: CRC-32 mismatch");
}

TEST(ReadPackageEntries, TotalCapIsExactAcrossEntries) {
  FixtureArchive archive;
  archive.entries.push_back(stored_entry("a", std::string(60, 'a')));
  archive.entries.push_back(stored_entry("dir/", ""));
  archive.entries.push_back(stored_entry("b", std::string(40, 'b')));
  const auto bytes = archive.build();
  EXPECT_EQ(names_of(detail::read_package_entries(bytes, 100)).size(), 2u);
  EXPECT_EQ(error_text(detail::read_package_entries(bytes, 99)), "PPTX container error: inflated size exceeds 99 bytes");
  EXPECT_EQ(error_text(detail::read_package_entries(bytes, 59)), "PPTX container error: inflated size exceeds 59 bytes");
}

// A deflate stream of `size` zero bytes, built a megabyte at a time.
std::vector<uint8_t> deflated_zeros(uint64_t size) {
  z_stream stream{};
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  const std::vector<uint8_t> zeros(1 << 20, 0);
  std::vector<uint8_t> out;
  std::vector<uint8_t> chunk(1 << 16);
  for (uint64_t left = size; ; ) {
    const uint64_t take = std::min<uint64_t>(left, zeros.size());
    left -= take;
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(take);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int status;
    do {
      stream.next_out = chunk.data();
      stream.avail_out = static_cast<uInt>(chunk.size());
      status = deflate(&stream, flush);
      out.insert(out.end(), chunk.data(), chunk.data() + (chunk.size() - stream.avail_out));
    } while (stream.avail_out == 0);
    if (status == Z_STREAM_END) break;
  }
  deflateEnd(&stream);
  return out;
}

TEST(ReadPackageEntries, BombDeclaringSmallSizesIsCappedByRealOutput) {
  // 512 MiB + 1 of zeros in about half a megabyte, declared as 1 KiB: the
  // read keeps only the declared kilobyte and fails on real output.
  const uint64_t actual = 536870912 + 1;
  FixtureArchive archive;
  testing::FixtureEntry bomb;
  bomb.name = "ppt/media/bomb.bin";
  bomb.method = 8;
  bomb.data = deflated_zeros(actual);
  bomb.compressed_size = bomb.data.size();
  bomb.uncompressed_size = 1024;
  bomb.crc = 0;
  archive.entries.push_back(std::move(bomb));
  EXPECT_EQ(error_text(read_package_entries(archive.build())),
            "PPTX container error: inflated size exceeds 536870912 bytes");
}

TEST(ReadPackageEntries, StoredEntriesViewASharedSourceAndCopyABorrowedOne) {
  FixtureArchive archive;
  archive.entries.push_back(stored_entry("ppt/media/image1.png", "\x89PNG stored bytes"));
  archive.entries.push_back(testing::deflated_entry("ppt/slides/slide1.xml", bytes_of(std::string(5000, 's'))));
  auto source = std::make_shared<const std::vector<uint8_t>>(archive.build());
  const uint8_t* source_begin = source->data();
  const uint8_t* source_end = source_begin + source->size();
  auto inside_source = [&](const SharedBytes& bytes) {
    return std::less_equal<>()(source_begin, bytes.data()) && std::less_equal<>()(bytes.data() + bytes.size(), source_end);
  };

  auto borrowed = read_package_entries(std::span<const uint8_t>(*source));
  ASSERT_TRUE(std::holds_alternative<PackageEntries>(borrowed)) << error_text(borrowed);
  const auto& copied = std::get<PackageEntries>(borrowed).parts;
  EXPECT_FALSE(inside_source(copied[0].bytes));

  auto shared = read_package_entries(source);
  ASSERT_TRUE(std::holds_alternative<PackageEntries>(shared)) << error_text(shared);
  const auto& parts = std::get<PackageEntries>(shared).parts;
  EXPECT_TRUE(inside_source(parts[0].bytes));
  EXPECT_FALSE(inside_source(parts[1].bytes));
  EXPECT_EQ(parts, copied);

  // The parts keep the source alive on their own.
  source.reset();
  EXPECT_EQ(parts[0].bytes, "\x89PNG stored bytes");
  SharedBytes kept = parts[0].bytes;
  EXPECT_TRUE(kept.same_memory(parts[0].bytes));
}

TEST(ReadPackageEntries, LyingSizesFailAlikeWhetherSharedOrBorrowed) {
  const std::vector<uint8_t> content = bytes_of("<p>content</p>");
  auto lying = [&](uint16_t method, uint64_t declared) {
    FixtureArchive a;
    auto e = method == 0 ? stored_entry("a.xml", "<p>content</p>") : testing::deflated_entry("a.xml", content);
    e.uncompressed_size = declared;
    a.entries.push_back(e);
    return a.build();
  };
  struct Case {
    std::vector<uint8_t> archive;
    uint64_t cap;
    std::string outcome;
  };
  const std::string prefix = "PPTX container error: read failed for a.xml: ";
  const Case cases[] = {
      {lying(0, 3), 1000, "PPTX container error: bad zip entry: stored entry a.xml has differing sizes"},
      {lying(0, 100000), 1000, "PPTX container error: bad zip entry: stored entry a.xml has differing sizes"},
      {lying(8, 3), 1000, prefix + "size mismatch: declared 3 bytes, got 14"},
      {lying(8, 100000), 1000, prefix + "size mismatch: declared 100000 bytes, got 14"},
      {lying(8, 1u << 30), 1000, prefix + "size mismatch: declared 1073741824 bytes, got 14"},
      // The cap counts real output, before any size check.
      {lying(0, 14), 13, "PPTX container error: inflated size exceeds 13 bytes"},
      {lying(8, 3), 13, "PPTX container error: inflated size exceeds 13 bytes"},
      {lying(0, 14), 14, "<ok>"},
      {lying(8, 14), 14, "<ok>"},
  };
  for (const auto& c : cases) {
    auto source = std::make_shared<const std::vector<uint8_t>>(c.archive);
    EXPECT_EQ(error_text(detail::read_package_entries(c.archive, c.cap)), c.outcome) << c.outcome;
    EXPECT_EQ(error_text(detail::read_package_entries(source, c.cap)), c.outcome) << c.outcome;
  }
  EXPECT_EQ(error_text(read_package_entries(std::shared_ptr<const std::vector<uint8_t>>())),
            "PPTX container error: bad zip: no end of central directory record");
}

TEST(ReadPackageEntries, ReadsWhatWritePackageWrites) {
  const std::vector<PackagePart> parts = {
      {"[Content_Types].xml", bytes_of("<Types/>")},
      {"ppt/presentation.xml", bytes_of(std::string(20000, 'p'))},
      {"ppt/media/image1.png", {0x89, 'P', 'N', 'G', 0, 0, 0xFF}},
  };
  const auto written = write_package_plain(parts);
  const auto result = read_package_entries(std::get<std::vector<uint8_t>>(written));
  ASSERT_TRUE(std::holds_alternative<PackageEntries>(result)) << error_text(result);
  EXPECT_EQ(std::get<PackageEntries>(result).parts, parts);
}

}  // namespace
}  // namespace vmq::opc
