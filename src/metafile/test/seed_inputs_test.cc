// The committed fuzz seeds are real drawings: each plays, except those named
// for the refusal they carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "metafile/test/metafile_test_support.h"

namespace vmq::metafile::testing {
namespace {

TEST(SeedInputs, PlayUnlessNamedRefused) {
  const std::filesystem::path root = VMQ_REPO_ROOT "/src/metafile/fuzz/corpus";
  size_t seen = 0;
  for (const char* target : {"emf_metafile", "wmf_metafile"}) {
    for (const auto& entry : std::filesystem::directory_iterator(root / target)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      const bool refused = entry.path().filename().string().starts_with("refused");
      EXPECT_EQ(convert(bytes).has_value(), !refused) << target << "/" << entry.path().filename();
      ++seen;
    }
  }
  EXPECT_GE(seen, 10u);
}

}  // namespace
}  // namespace vmq::metafile::testing
