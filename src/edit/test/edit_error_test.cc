#include <gtest/gtest.h>

#include "edit/error/edit_error.h"

namespace vmq::edit {
namespace {

TEST(EditErrorText, EveryKindFillsItsTemplate) {
  using K = EditErrorKind;
  const struct {
    EditError error;
    const char* text;
  } cases[] = {
      {EditError::invalid_client_id(0), "invalid client ID 0"},
      {EditError::invalid_client_id(9007199254740991ULL), "invalid client ID 9007199254740991"},
      {EditError::with_text(K::Parse, "bad zip"), "could not parse PPTX: bad zip"},
      {EditError::deck_state("invalid integer x"), "invalid deck state: invalid integer x"},
      {EditError::with_text(K::CrdtUpdate, "update contains trailing bytes"),
       "invalid vmq-crdt update: update contains trailing bytes"},
      {EditError::with_text(K::CrdtStateVector, "m"), "invalid vmq-crdt state vector: m"},
      {EditError::with_text(K::SlideNotFound, "slide:0:256"), "slide slide:0:256 was not found"},
      {EditError::with_text(K::ShapeNotFound, "s"), "shape s was not found"},
      {EditError::with_text(K::StoryNotFound, "t"), "story t was not found"},
      {EditError::with_text(K::CommentNotFound, "c"), "comment c was not found"},
      {EditError::with_text(K::InvalidComment, "m"), "invalid comment: m"},
      {EditError::index_out_of_range(7, 3), "index 7 is outside length 3"},
      {EditError::range_crosses_paragraph(4, 9), "text range 4..9 crosses a paragraph boundary"},
      {EditError::with_text(K::InvalidGeometry, "m"), "invalid shape geometry: m"},
      {EditError::with_text(K::InvalidAdjustment, "m"), "invalid shape adjustment: m"},
      {EditError::with_text(K::InvalidText, "m"), "invalid text: m"},
      {EditError::with_text(K::ObserverFailed, "m"), "update observer failed: m"},
      {EditError::with_text(K::JsonBoundary, "m"), "JSON boundary error: m"},
      {EditError::with_text(K::Write, "m"), "could not write PPTX: m"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_edit_error(c.error), c.text);
}

TEST(EditErrorKinds, NumbersAreFixed) {
  EXPECT_EQ(static_cast<int>(EditErrorKind::InvalidClientId), 0);
  EXPECT_EQ(static_cast<int>(EditErrorKind::RangeCrossesParagraph), 11);
  EXPECT_EQ(static_cast<int>(EditErrorKind::Write), 17);
}

TEST(CheckXmlText, RefusesTheFirstUnstorableCharacter) {
  const struct {
    std::string text;
    const char* refused;  // nullptr: passes
  } cases[] = {
      {"", nullptr},
      {"tab\t lf\n cr\r", nullptr},
      {"emoji \xF0\x9F\x98\x80", nullptr},
      {"\xEF\xBF\xBD", nullptr},  // U+FFFD
      {"a\vb", "000B"},
      {"a\fb", "000C"},
      {std::string("a\0b", 3), "0000"},
      {"\xEF\xBF\xBE", "FFFE"},
      {"\xEF\xBF\xBF", "FFFF"},
      {"x\x01y\x02", "0001"},
      {"bad \xC3", "FFFE"},          // truncated sequence
      {"\xED\xA0\x80", "FFFE"},      // encoded surrogate
      {"\xC0\xAF", "FFFE"},          // overlong form
  };
  for (const auto& c : cases) {
    auto status = check_xml_text(c.text);
    if (c.refused == nullptr) {
      EXPECT_FALSE(status.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(status.has_value()) << c.refused;
    EXPECT_EQ(status->kind, EditErrorKind::InvalidText);
    EXPECT_EQ(fmt_edit_error(*status),
              std::string("invalid text: character U+") + c.refused + " cannot be stored in a PPTX file");
  }
}

}  // namespace
}  // namespace vmq::edit
