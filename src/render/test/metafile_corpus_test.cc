// Every metafile picture of the shared corpus decks converts without fault,
// and a report line says whether it plays and else why not; skipped without
// the shared data. (Their slides are rendered by the scene corpus test.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "edit/test/corpus_decks.h"
#include "metafile/metafile.h"
#include "pptx/load/package_loader.h"

namespace vmq::render {
namespace {

const char* format_name(metafile::MetafileDiagnosis::Format format) {
  switch (format) {
    case metafile::MetafileDiagnosis::Format::kEmf: return "EMF";
    case metafile::MetafileDiagnosis::Format::kWmf: return "WMF";
    default: return "none";
  }
}

TEST(MetafileCorpus, EveryCorpusMetafileConvertsOrSaysWhyNot) {
  const auto decks = edit::testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  size_t seen = 0;
  for (const auto& path : decks) {
    const std::vector<uint8_t> bytes = edit::testing::read_bytes(path);
    auto package = pptx::load::parse_package(std::span<const uint8_t>(bytes), pptx::ParseLimits{});
    const auto* loaded = std::get_if<pptx::PptxPackage>(&package);
    if (loaded == nullptr) continue;  // decks the loader refuses are its tests' concern
    for (const pptx::MediaPart& media : loaded->media) {
      const std::span<const uint8_t> picture(media.bytes.data(), media.bytes.size());
      if (!metafile::has_metafile_signature(picture)) continue;
      ++seen;
      const metafile::MetafileDiagnosis diagnosis = metafile::diagnose_metafile(picture);
      const auto paths = metafile::convert_metafile(picture);
      EXPECT_EQ(paths.has_value(), diagnosis.plays) << media.part_path;
      if (paths) {
        EXPECT_EQ(paths->size(), diagnosis.paths);
        for (const metafile::MetafilePath& p : *paths) {
          EXPECT_FALSE(p.path.empty());
          EXPECT_TRUE(p.fill || p.stroke);
        }
      }
      std::printf("metafile %s %s %s %zu bytes: %s", path.filename().c_str(), media.part_path.c_str(),
                  format_name(diagnosis.format), picture.size(), diagnosis.plays ? "plays" : "falls back");
      if (diagnosis.plays) {
        std::printf(", %zu paths\n", diagnosis.paths);
      } else {
        std::printf(", %s", diagnosis.reason.c_str());
        if (diagnosis.record_type) std::printf(" (record %u of type 0x%X)", static_cast<unsigned>(diagnosis.records),
                                               *diagnosis.record_type);
        std::printf("\n");
      }
    }
  }
  EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace vmq::render
