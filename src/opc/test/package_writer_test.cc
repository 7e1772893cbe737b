#include "opc/package/package_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "opc/package/package_entries.h"
#include "opc/zip/zip_archive.h"
#include "opc/zip/zip_writer.h"
#include "zip_fixtures.h"

namespace vmq::opc {
namespace {

using testing::bytes_of;

std::vector<uint8_t> written(const AssemblyResult& result) {
  if (auto* error = std::get_if<AssemblyError>(&result)) ADD_FAILURE() << error->text;
  return std::holds_alternative<std::vector<uint8_t>>(result) ? std::get<std::vector<uint8_t>>(result)
                                                               : std::vector<uint8_t>{};
}

zip::ZipArchive opened(const std::vector<uint8_t>& bytes) {
  auto result = zip::ZipArchive::open(bytes);
  if (auto* error = std::get_if<zip::ZipError>(&result)) ADD_FAILURE() << error->message;
  return std::get<zip::ZipArchive>(std::move(result));
}

std::vector<uint8_t> raw_of(const zip::ZipArchive& archive, size_t index) {
  const auto raw = archive.raw_bytes(index);
  return {raw.begin(), raw.end()};
}

PackagePart part(std::string path, std::string content) { return {std::move(path), bytes_of(content)}; }

TEST(CheckPackageEntries, RefusesWhatTheLoaderRefuses) {
  struct Case {
    std::vector<PackagePart> parts;
    const char* outcome;  // null for success
  };
  const Case cases[] = {
      {{part("a.xml", "1"), part("./a.xml", "2")}, "duplicate normalized zip entry path: ./a.xml"},
      {{part("ppt/s.xml", ""), part("ppt\\s.xml", "")}, "duplicate normalized zip entry path: ppt\\s.xml"},
      {{part("/ppt/presentation.xml", "")}, "unsafe zip entry path: /ppt/presentation.xml"},
      {{part("ppt/../x.xml", "")}, "unsafe zip entry path: ppt/../x.xml"},
      {{part("C:x.xml", "")}, "unsafe zip entry path: C:x.xml"},
      {{part("", "")}, "unsafe zip entry path: "},
      {{part("[Content_Types].xml", "x"), part("ppt/presentation.xml", "y")}, nullptr},
      {{}, nullptr},
  };
  for (const auto& c : cases) {
    const auto error = check_package_entries(c.parts);
    if (c.outcome) {
      ASSERT_TRUE(error.has_value()) << c.outcome;
      EXPECT_EQ(error->text, c.outcome);
    } else {
      EXPECT_FALSE(error.has_value()) << error->text;
    }
  }
}

TEST(CheckPackageEntries, CountAndSizeLimitsAreInclusive) {
  std::vector<PackagePart> parts;
  for (int i = 0; i < 5000; ++i) parts.push_back({"p/" + std::to_string(i), {}});
  EXPECT_FALSE(check_package_entries(parts));
  parts.push_back({"p/extra", {}});
  EXPECT_EQ(check_package_entries(parts)->text, "zip entry count exceeds 5000");

  // Exactly 512 MiB passes; one byte more does not. Pages of zero-filled
  // vectors are never touched, so this costs address space, not memory.
  std::vector<PackagePart> big;
  big.push_back({"a.bin", std::vector<uint8_t>(536870912 - 10)});
  big.push_back({"b.bin", std::vector<uint8_t>(10)});
  EXPECT_FALSE(check_package_entries(big));
  big[1].bytes = std::vector<uint8_t>(11);
  EXPECT_EQ(check_package_entries(big)->text, "inflated size exceeds 536870912 bytes");
}

std::vector<uint8_t> source_package() {
  // Mixed storage as real decks have: deflated, stored, data descriptor.
  testing::FixtureArchive archive;
  archive.entries.push_back(testing::deflated_entry("[Content_Types].xml", bytes_of("<Types>...</Types>")));
  archive.entries.push_back(testing::stored_entry("ppt/media/image1.png", "\x89PNG fake"));
  auto slide = testing::deflated_entry("ppt/slides/slide1.xml", bytes_of(std::string(3000, 's') + "end"));
  slide.data_descriptor = true;
  archive.entries.push_back(slide);
  archive.entries.push_back(testing::stored_entry("docProps/unlisted.xml", "dropped"));
  return archive.build();
}

TEST(WritePackage, UnchangedPartsAreCopiedRawChangedOnesCompressedAnew) {
  const auto source_bytes = source_package();
  const auto source = opened(source_bytes);
  const std::vector<PackagePart> parts = {
      part("ppt/slides/slide1.xml", std::string(3000, 's') + "end"),
      part("[Content_Types].xml", "<Types>...</Types>"),
      part("ppt/media/image1.png", "\x89PNG fakE"),  // last byte differs
      part("ppt/new.xml", "<new/>"),
  };
  const auto out_bytes = written(write_package(parts, source_bytes));
  const auto out = opened(out_bytes);
  ASSERT_EQ(out.size(), 4u);
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out.entry(i).name, parts[i].path);

  EXPECT_EQ(raw_of(out, 0), raw_of(source, 2));
  EXPECT_EQ(raw_of(out, 1), raw_of(source, 0));
  for (size_t i : {2u, 3u}) {
    EXPECT_EQ(out.entry(i).method, 8);
    EXPECT_EQ(out.entry(i).dos_date, 0x21);
    EXPECT_EQ(out.entry(i).external_attributes, 0100644u << 16);
  }
  EXPECT_EQ(out.entry(0).flags & 8, 8);  // the descriptor travels with the entry

  const auto reread = read_package_entries(out_bytes);
  ASSERT_TRUE(std::holds_alternative<PackageEntries>(reread));
  EXPECT_EQ(std::get<PackageEntries>(reread).parts, parts);
}

TEST(WritePackage, PartsAsReadAreCopiedWithoutReadingTheirEntryAgain) {
  const auto source_bytes = source_package();
  const auto source = opened(source_bytes);
  auto read = read_package_entries(source_bytes);
  ASSERT_TRUE(std::holds_alternative<PackageEntries>(read));
  const std::vector<PackagePart>& as_read = std::get<PackageEntries>(read).parts;
  // The same list, a copy of one part's bytes, and a changed part.
  std::vector<PackagePart> parts = as_read;
  parts[0].bytes = SharedBytes::copy_of(parts[0].bytes.span());
  parts[1] = part(parts[1].path, "changed");
  const auto out_bytes = written(write_package(parts, source_bytes, &as_read));
  EXPECT_EQ(out_bytes, written(write_package(parts, source_bytes)));
  const auto out = opened(out_bytes);
  ASSERT_EQ(out.size(), parts.size());
  EXPECT_EQ(raw_of(out, 0), raw_of(source, 0));
  EXPECT_NE(raw_of(out, 1), raw_of(source, 1));
  for (size_t i = 2; i < out.size(); ++i) EXPECT_EQ(raw_of(out, i), raw_of(source, i)) << i;
}

TEST(WritePackage, SourceNamesMatchExactly) {
  const auto source_bytes = testing::archive_of_names({"ppt/a.xml"});
  const auto out_bytes = written(write_package({part("ppt\\a.xml", "")}, source_bytes));
  const auto out = opened(out_bytes);
  EXPECT_EQ(out.entry(0).method, 8);  // a stored source entry would have stayed method 0
}

TEST(WritePackage, BrokenOrMissingSourceMeansFreshCompression) {
  const std::vector<PackagePart> parts = {part("a.xml", "<a/>"), part("b.xml", "<b/>")};
  const auto plain = written(write_package_plain(parts));
  for (const auto& source : {std::vector<uint8_t>{}, bytes_of("not a zip")}) {
    EXPECT_EQ(written(write_package(parts, source)), plain);
  }
}

TEST(WritePackage, EntryWhoseLocalHeaderDisagreesIsCompressedAnew) {
  // Readable (the central record's CRC and sizes hold) but not copied: the
  // copy would re-emit a local header that tells other readers other sizes.
  for (const bool name_differs : {false, true}) {
    testing::FixtureArchive archive;
    auto entry = testing::stored_entry("a.xml", "<a/>");
    if (name_differs) {
      entry.local_name = "b.xml";
    } else {
      entry.local_uncompressed_size = 3;
    }
    archive.entries.push_back(entry);
    const auto out_bytes = written(write_package({part("a.xml", "<a/>")}, archive.build()));
    const auto out = opened(out_bytes);
    EXPECT_EQ(out.entry(0).method, 8) << name_differs;
    EXPECT_EQ(out.entry(0).dos_date, 0x21) << name_differs;
  }
}

TEST(WritePackage, ChecksComeFirst) {
  const auto result = write_package({part("a.xml", ""), part("a.xml", "")}, source_package());
  ASSERT_TRUE(std::holds_alternative<AssemblyError>(result));
  EXPECT_EQ(std::get<AssemblyError>(result).text, "duplicate normalized zip entry path: a.xml");
}

std::vector<uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Corpus, EveryDeckReadsAndRepackagesRaw) {
  const std::filesystem::path corpus = VMQ_REPO_ROOT "/../shared/corpus/pptx";
  if (!std::filesystem::is_directory(corpus)) GTEST_SKIP() << "shared corpus not found at " << corpus;
  size_t decks = 0;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    if (file.path().extension() != ".pptx") continue;
    ++decks;
    const auto bytes = read_file(file.path());
    auto entries = read_package_entries(bytes);
    ASSERT_TRUE(std::holds_alternative<PackageEntries>(entries))
        << file.path() << ": " << std::get<PackageError>(entries).display();
    const auto& parts = std::get<PackageEntries>(entries).parts;
    const auto out_bytes = written(write_package(parts, bytes));
    const auto source = opened(bytes);
    const auto out = opened(out_bytes);
    ASSERT_EQ(out.size(), parts.size());
    for (size_t i = 0; i < out.size(); ++i) {
      const auto from = source.find(parts[i].path);
      ASSERT_TRUE(from.has_value());
      EXPECT_EQ(raw_of(out, i), raw_of(source, *from)) << file.path() << " " << parts[i].path;
    }
  }
  EXPECT_GT(decks, 0u);
}

}  // namespace
}  // namespace vmq::opc
