// Every single edit on every slide of every shared corpus deck: each ends in
// success or in one of the refusals single edits give, refusals change
// nothing, and the deck still reads afterwards. Skips without the corpus.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "edit/session/open_session.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/test/corpus_decks.h"
#include "edit/test/edit_mix.h"
#include "pptx/load/package_loader.h"

namespace vmq::edit {
namespace {

using testing::EditAim;
using testing::EditOp;

constexpr EditOp kSlideEdits[] = {
    EditOp::AddShape,  EditOp::AddTextBox, EditOp::Move,      EditOp::Resize, EditOp::SetRect,
    EditOp::Fill,      EditOp::Stroke,     EditOp::Adjust,    EditOp::InsertText, EditOp::DeleteText,
    EditOp::FormatText, EditOp::Alignment, EditOp::Break,     EditOp::Notes,  EditOp::Remove,
};
constexpr EditOp kDeckEdits[] = {EditOp::InsertSlide, EditOp::MoveSlide, EditOp::DeleteSlide};

TEST(EditsCorpus, EveryEditOnEverySlideSucceedsOrIsRefused) {
  const auto decks = testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  std::array<size_t, testing::kEditOps> succeeded{};
  for (const auto& path : decks) {
    const auto bytes = testing::read_bytes(path);
    auto loaded = pptx::load::parse_package(bytes, pptx::ParseLimits{});
    auto* package = std::get_if<pptx::PptxPackage>(&loaded);
    if (package == nullptr) continue;
    auto session = open_session(std::move(*package), 1);
    ASSERT_TRUE(session.ok()) << path;
    EditSession& s = **session;
    auto run = [&](EditOp op, const EditAim& aim, const DeckSnapshot& snapshot) {
      const uint64_t version = s.version();
      auto failed = testing::run_edit_op(s, snapshot, op, aim);
      if (!failed) {
        ++succeeded[static_cast<size_t>(op)];
        return;
      }
      EXPECT_TRUE(testing::is_edit_refusal(*failed)) << path.filename() << ": " << fmt_edit_error(*failed);
      EXPECT_EQ(s.version(), version) << path.filename() << ": a refusal changed the deck";
    };
    auto first = snapshot_deck(s);
    ASSERT_TRUE(first.ok()) << path;
    const uint32_t slides = static_cast<uint32_t>(first->slides.size());
    for (uint32_t k = 0; k < slides; ++k) {
      for (uint8_t variant : {uint8_t{0}, static_cast<uint8_t>(k * 7 + 3)}) {
        auto snapshot = snapshot_deck(s);
        ASSERT_TRUE(snapshot.ok()) << path.filename() << ": " << fmt_edit_error(snapshot.error());
        for (EditOp op : kSlideEdits) run(op, EditAim{k, k, k, 1u + variant % 3u, 1, variant}, *snapshot);
      }
    }
    for (uint8_t variant : {uint8_t{0}, uint8_t{5}}) {
      for (EditOp op : kDeckEdits) {
        auto snapshot = snapshot_deck(s);
        ASSERT_TRUE(snapshot.ok()) << path.filename() << ": " << fmt_edit_error(snapshot.error());
        run(op, EditAim{variant, 0, 0, 1, variant, variant}, *snapshot);
      }
    }
    auto last = snapshot_deck(s);
    EXPECT_TRUE(last.ok()) << path.filename() << ": " << (last.ok() ? "" : fmt_edit_error(last.error()));
  }
  for (uint8_t op = 0; op < testing::kEditOps; ++op) EXPECT_GT(succeeded[op], 0u) << "edit " << int(op);
}

}  // namespace
}  // namespace vmq::edit
