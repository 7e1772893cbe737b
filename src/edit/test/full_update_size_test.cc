// The whole-state update's length as batches check it against their limit:
// counted without the update, it equals the encoded length for decks opened
// from their bytes (whose package text and fingerprint wait to be made),
// before and after edits and from a state vector, and a deck fits a limit
// exactly when its update is no longer.
#include <gtest/gtest.h>

#include <string>

#include "edit/batch/batch_edits.h"
#include "edit/session/open_from_bytes.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/text_edits/text_edits.h"
#include "edit/test/corpus_decks.h"

namespace vmq::edit {
namespace {

std::vector<std::filesystem::path> decks() {
  std::vector<std::filesystem::path> paths = {std::filesystem::path(VMQ_REPO_ROOT) / "samples" / "sample.pptx"};
  for (const auto& path : testing::corpus_decks()) paths.push_back(path);
  return paths;
}

// One notes batch on the first slide, applied; false when the deck has none.
bool apply_notes_batch(EditSession& session, const std::string& notes) {
  auto snapshot = shared_snapshot(session);
  if (!snapshot.ok() || (*snapshot)->slides.empty()) return false;
  EditRequest request;
  request.expectVersion = version_token(session);
  request.steps.push_back(SetSlideNotesStep{SlideTarget{(*snapshot)->slides[0].id}, notes, std::nullopt});
  bool applied = false;
  auto answer = apply_edits(session, request, applied);
  EXPECT_TRUE(answer.ok());
  return applied;
}

// Whether the deck fits each limit, asked while its deferred meta values are
// unmade; the encoded length is found last, as it makes them.
std::vector<bool> fits_around(EditSession& s, uint64_t length) {
  std::vector<bool> fits;
  for (uint64_t limit : {length - 1, length, length + 1, kMaxStagedDeckBytes}) fits.push_back(full_update_fits(s, limit));
  return fits;
}

TEST(FullUpdateSize, LimitsAreExactForDecksOpenedFromBytes) {
  const std::vector<bool> expected = {false, true, true, true};
  for (const auto& path : decks()) {
    const auto bytes = testing::read_bytes(path);
    auto opened = open_session_from_bytes(bytes, pptx::ParseLimits{}, 2);
    if (!opened.ok()) continue;  // a corpus deck the loader refuses
    EditSession& s = **opened;
    const crdt::StateVector opening = s.doc().state_vector();
    // Counted first, while the deferred meta values are still unmade, on the
    // session and on a copy of its document.
    const uint64_t counted = crdt::state_as_update_size(s.doc());
    const auto forked = fork_session(s);
    ASSERT_TRUE(forked.ok());
    EXPECT_EQ(crdt::state_as_update_size((*forked)->doc()), counted) << path.filename() << ": the fork's copy";
    const std::vector<bool> fits = fits_around(s, counted);
    EXPECT_EQ(counted, crdt::encode_state_as_update(s.doc()).size()) << path.filename();
    EXPECT_EQ(fits, expected) << path.filename();
    if (!apply_notes_batch(s, "first\nnotes \xE2\x80\xA2")) continue;
    const uint64_t after = crdt::state_as_update_size(s.doc());
    EXPECT_EQ(after, crdt::encode_state_as_update(s.doc()).size()) << path.filename() << ": after a batch";
    EXPECT_EQ(crdt::state_as_update_size(s.doc(), opening), crdt::encode_state_as_update(s.doc(), opening).size())
        << path.filename() << ": since the opening";
    EXPECT_EQ(fits_around(s, after), expected) << path.filename() << ": after a batch";
    // Cached bytes answer for their version.
    ASSERT_EQ(cached_full_update(s)->size(), after);
    EXPECT_EQ(fits_around(s, after), expected) << path.filename() << ": from the cached bytes";
  }
}

}  // namespace
}  // namespace vmq::edit
