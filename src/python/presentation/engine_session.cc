#include "python/presentation/engine_session.h"

#include <memory>
#include <optional>
#include <utility>

#include "edit/rows/root_access.h"
#include "edit/save/save_deck.h"
#include "edit/session/edit_session.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/session_snapshot.h"
#include "edit/stories/story_reader.h"
#include "python/engine/engine_records.h"

namespace vmq::python {

BindingError binding_error_of(const edit::EditError& error) {
  return EngineFailure{static_cast<EditErrorKind>(error.kind), edit::fmt_edit_error(error)};
}

namespace {

class EngineSession final : public DeckSession {
 public:
  explicit EngineSession(edit::SessionPtr session) : session_(std::move(session)) {}

  std::uint64_t client_id() const override { return session_->client_id(); }

  Result<std::vector<std::string>> slide_ids() const override {
    const std::uint64_t version = session_->version();
    if (slide_ids_ && slide_ids_version_ == version) return *slide_ids_;
    auto read = edit::session_slide_ids(*session_);
    if (!read.ok()) return binding_error_of(read.error());
    std::vector<std::string> ids = std::move(read.value());
    if (session_->version() == version) {
      slide_ids_ = ids;
      slide_ids_version_ = version;
    }
    return ids;
  }

  // Read once per deck state: the version counter moves with every change
  // of the document, and the package never changes.
  Result<std::shared_ptr<const DeckRecord>> snapshot() const override {
    const std::uint64_t version = session_->version();
    if (snapshot_ && snapshot_version_ == version) return snapshot_;
    // The snapshot opening made while checking the document serves while the
    // deck is still as opened; otherwise the document is read.
    std::optional<edit::DeckSnapshot> snapshot = edit::take_opening_snapshot(*session_);
    if (!snapshot) {
      auto read = edit::snapshot_deck(*session_);
      if (!read.ok()) return binding_error_of(read.error());
      snapshot = std::move(read.value());
    }
    auto deck = std::make_shared<const DeckRecord>(deck_record_of(std::move(*snapshot)));
    if (session_->version() == version) {
      snapshot_ = deck;
      snapshot_version_ = version;
    }
    return deck;
  }

  Result<StoryRecord> story(std::string_view story_id) const override {
    auto text = edit::story_text(session_->doc(), story_id);
    if (!text.ok()) return binding_error_of(text.error());
    auto view = edit::read_story_runs(text.value(), story_id);
    if (!view.ok()) return binding_error_of(view.error());
    return story_record_of(view.value());
  }

  std::vector<MediaRecord> media() const override {
    std::vector<MediaRecord> out;
    out.reserve(session_->package().media.size());
    for (const pptx::MediaPart& part : session_->package().media) {
      out.push_back(MediaRecord{part.part_path, part.content_type,
                                std::vector<std::uint8_t>(part.bytes.begin(), part.bytes.end())});
    }
    return out;
  }

  std::vector<std::string> layouts() const override {
    std::vector<std::string> out;
    for (const pptx::SlideLayout& layout : session_->package().layouts) out.push_back(layout.part_path);
    return out;
  }

  std::string version_token() const override { return edit::version_token(*session_); }

  Result<std::vector<std::uint8_t>> save() const override {
    auto saved = edit::save_deck(*session_);
    if (!saved.ok()) return binding_error_of(saved.error());
    return std::move(saved.value());
  }
  edit::EditSession& engine() override { return *session_; }

 private:
  edit::SessionPtr session_;
  // What the deck read as at a version; read again once the version moves.
  mutable std::shared_ptr<const DeckRecord> snapshot_;
  mutable std::uint64_t snapshot_version_ = 0;
  mutable std::optional<std::vector<std::string>> slide_ids_;
  mutable std::uint64_t slide_ids_version_ = 0;
};

}  // namespace

std::unique_ptr<DeckSession> make_engine_session(edit::SessionPtr session) {
  return std::make_unique<EngineSession>(std::move(session));
}

}  // namespace vmq::python
