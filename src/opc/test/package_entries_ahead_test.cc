// Entries read ahead on threads give what the in-turn read gives: the same
// parts, or the same first error, whatever the entry that breaks and the cap.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "opc/package/package_entries.h"
#include "zip_fixtures.h"

namespace vmq::opc {
namespace {

using testing::bytes_of;
using testing::deflated_entry;
using testing::FixtureArchive;
using testing::FixtureEntry;
using testing::stored_entry;

// Plain threads that always take the work, whatever its size.
class ThreadRunner final : public TaskRunner {
 public:
  bool worth_threads(size_t, uint64_t) const override { return true; }
  void run(size_t count, const std::function<void(size_t)>& task) override {
    ++batches;
    std::atomic<size_t> next{0};
    auto drain = [&] {
      for (size_t index; (index = next.fetch_add(1)) < count;) task(index);
    };
    std::vector<std::thread> helpers;
    for (int i = 0; i < 3; ++i) helpers.emplace_back(drain);
    drain();
    for (auto& helper : helpers) helper.join();
  }
  int batches = 0;
};

std::string outcome(const PackageResult<PackageEntries>& result) {
  if (auto* error = std::get_if<PackageError>(&result)) return error->display();
  std::string text;
  for (const PackagePart& part : std::get<PackageEntries>(result).parts) {
    text += part.path + "=" + std::to_string(part.bytes.size()) + ":" + std::to_string(std::hash<std::string_view>()(part.bytes.view())) + ";";
  }
  return text;
}

std::vector<uint8_t> text_of(size_t size, char seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t state = static_cast<uint8_t>(seed);
  for (auto& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>('a' + (state >> 16) % 7);
  }
  return bytes;
}

FixtureEntry stored_of(std::string name, const std::vector<uint8_t>& content) {
  return stored_entry(std::move(name), std::string(content.begin(), content.end()));
}

// An honest package: a large stored entry (read in pieces), deflated ones of
// several sizes, a small stored one and a directory.
std::vector<FixtureEntry> honest_entries() {
  return {
      deflated_entry("[Content_Types].xml", text_of(300, 'c')),
      stored_of("ppt/media/image1.jpeg", text_of(1300 * 1024 + 17, 'i')),
      stored_entry("ppt/", ""),
      deflated_entry("ppt/slides/slide1.xml", text_of(200000, 's')),
      stored_of("ppt/media/image2.png", text_of(5000, 'p')),
      deflated_entry("ppt/slides/slide2.xml", text_of(70000, 't')),
      deflated_entry("ppt/presentation.xml", text_of(1200, 'r')),
  };
}

using Breakage = std::function<void(FixtureEntry&)>;

struct Broken {
  std::string what;
  Breakage breakage;
};

const std::vector<Broken>& breakages() {
  static const std::vector<Broken> all = {
      {"bad CRC", [](FixtureEntry& e) { e.crc ^= 0x5A; }},
      {"declares fewer bytes", [](FixtureEntry& e) { e.uncompressed_size -= 1; if (e.method == 0) e.compressed_size -= 1; }},
      {"declares more bytes", [](FixtureEntry& e) { e.uncompressed_size += 100; }},
      {"declares none", [](FixtureEntry& e) { e.uncompressed_size = 0; }},
      {"bad deflate data",
       [](FixtureEntry& e) {
         if (e.method == 8 && e.data.size() > 4) e.data[e.data.size() / 2] ^= 0xFF, e.data[1] ^= 0x3C;
         else e.crc ^= 1;
       }},
      {"truncated data",
       [](FixtureEntry& e) {
         e.data.resize(e.data.size() / 2);
         e.compressed_size = e.data.size();
       }},
      {"local name differs", [](FixtureEntry& e) { e.local_name = e.name + "x"; }},
      {"unsafe name", [](FixtureEntry& e) { e.name = "../" + e.name; e.local_name = e.name; }},
      {"duplicate name", [](FixtureEntry& e) { e.name = "ppt/presentation.xml"; e.local_name = e.name; }},
  };
  return all;
}

void expect_same_outcomes(const std::vector<uint8_t>& archive, const std::string& label) {
  const uint64_t honest_total = 1300 * 1024 + 17 + 300 + 200000 + 5000 + 70000 + 1200;
  const auto shared = std::make_shared<const std::vector<uint8_t>>(archive);
  for (uint64_t cap : {uint64_t{536870912}, honest_total, honest_total - 1, uint64_t{250000}, uint64_t{1000}}) {
    ThreadRunner runner;
    const std::string in_turn = outcome(detail::read_package_entries(archive, cap));
    EXPECT_EQ(outcome(detail::read_package_entries(archive, cap, &runner)), in_turn) << label << ", cap " << cap;
    EXPECT_EQ(outcome(detail::read_package_entries(shared, cap)), in_turn) << label << ", cap " << cap;
    EXPECT_EQ(outcome(detail::read_package_entries(shared, cap, &runner)), in_turn) << label << ", cap " << cap;
  }
}

TEST(ReadPackageEntriesAhead, HonestPackageReadsAlikeAndViewsTheSharedSource) {
  FixtureArchive archive;
  archive.entries = honest_entries();
  const auto source = std::make_shared<const std::vector<uint8_t>>(archive.build());
  ThreadRunner runner;
  const auto threaded = read_package_entries(source, &runner);
  const auto in_turn = read_package_entries(source);
  ASSERT_TRUE(std::holds_alternative<PackageEntries>(threaded)) << outcome(threaded);
  EXPECT_EQ(runner.batches, 1);
  const auto& parts = std::get<PackageEntries>(threaded).parts;
  EXPECT_EQ(parts, std::get<PackageEntries>(in_turn).parts);
  EXPECT_EQ(parts.size(), 6u);
  // Stored entries still view the source; a borrowed source is copied.
  EXPECT_GE(parts[1].bytes.data(), source->data());
  EXPECT_LE(parts[1].bytes.data() + parts[1].bytes.size(), source->data() + source->size());
  const auto borrowed = read_package_entries(std::span<const uint8_t>(*source), &runner);
  const auto& copied = std::get<PackageEntries>(borrowed).parts;
  EXPECT_EQ(copied, parts);
  EXPECT_FALSE(copied[1].bytes.same_memory(parts[1].bytes));
  EXPECT_EQ(std::get<PackageEntries>(threaded).lookup.find("ppt/slides/slide2.xml")->bytes, text_of(70000, 't'));
  expect_same_outcomes(archive.build(), "honest");
}

TEST(ReadPackageEntriesAhead, BrokenEntriesFailAsInTurnWhereverTheyStand) {
  const size_t entry_count = honest_entries().size();
  for (const Broken& broken : breakages()) {
    for (size_t at = 0; at < entry_count; ++at) {
      FixtureArchive archive;
      archive.entries = honest_entries();
      if (archive.entries[at].name.ends_with("/")) continue;
      broken.breakage(archive.entries[at]);
      expect_same_outcomes(archive.build(), broken.what + " at " + std::to_string(at));
    }
  }
}

TEST(ReadPackageEntriesAhead, TwoBrokenEntriesReportTheFirst) {
  FixtureArchive archive;
  archive.entries = honest_entries();
  archive.entries[5].crc ^= 1;
  archive.entries[3].uncompressed_size += 1;
  expect_same_outcomes(archive.build(), "two broken");
  FixtureArchive named;
  named.entries = honest_entries();
  named.entries[4].crc ^= 1;
  named.entries[6].name = "../up.xml";
  named.entries[6].local_name = named.entries[6].name;
  expect_same_outcomes(named.build(), "bad CRC before an unsafe name");
}

}  // namespace
}  // namespace vmq::opc
