// Shared helpers of the text tests: the project's test faces, the system's
// open fonts (found with fc-list; tests skip without them), and builders of
// resolved runs and paragraphs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/font_store/font_store.h"
#include "text/paragraphs/resolved_paragraph.h"

namespace vmq::text::testing {

// A face of src/text/test/faces (built by make_test_faces.py).
std::vector<uint8_t> test_face(const std::string& name);

// The file of an installed face, e.g. ("DejaVu Sans Mono", "Book"); empty
// when fontconfig does not know it.
std::string system_font_path(const std::string& family, const std::string& style);
std::optional<std::vector<uint8_t>> system_face(const std::string& family, const std::string& style);

// Registers and expects success.
FontId must_register(FontStore& store, const std::string& family, const std::vector<uint8_t>& data,
                     bool bold = false, bool italic = false);

// A style answering with `face` registered under `family`.
ResolvedRunStyle style_of(const FontStore& store, const std::string& family, float size_pt);

ResolvedParagraph paragraph_of(std::vector<ResolvedRun> runs);
ResolvedParagraphs paragraphs_of(std::vector<ResolvedParagraph> list);

}  // namespace vmq::text::testing

// Skips the test when the system face is not installed.
#define VMQ_SYSTEM_FACE(var, family, style)                                   \
  auto var##_found = ::vmq::text::testing::system_face(family, style);        \
  if (!var##_found) GTEST_SKIP() << family << " " << style << " not installed"; \
  const std::vector<uint8_t>& var = *var##_found
