// What a Presentation needs of the engine side of an open deck.
//
// The engine's edit session implements this interface; the binding holds one
// per open deck and never sees the CRDT document or package model directly.
// Every method is called on the owner thread with the interpreter lock held
// and returns plain values, so the records built from them share nothing
// with the deck.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "opc/package/shared_bytes.h"
#include "python/errors/binding_error.h"
#include "python/presentation/origin.h"
#include "python/presentation/parse_limits.h"
#include "python/records/edits.h"
#include "python/records/outputs.h"
#include "python/records/snapshot.h"

namespace vmq::edit {
class EditSession;
}  // namespace vmq::edit
namespace vmq::text {
class FontStore;
}

namespace vmq::python {

// What a new comment or reply says; stored unchanged.
struct CommentInput {
  std::string text;
  std::string author;
  std::string initials;
  std::string created;
};

class DeckSession {
 public:
  virtual ~DeckSession() = default;

  // 1 for a standalone deck; the replica's id for a collaborative one.
  virtual std::uint64_t client_id() const = 0;
  // The slide ids in deck order, each listed once.
  virtual Result<std::vector<std::string>> slide_ids() const = 0;
  // The whole deck as records, slides indexed by position, texts composed.
  // Immutable and possibly shared with earlier calls while the deck is
  // unchanged: record objects point into it rather than copy it.
  virtual Result<std::shared_ptr<const DeckRecord>> snapshot() const = 0;
  // One story by id; KeyError "story {} was not found" through the engine error.
  virtual Result<StoryRecord> story(std::string_view story_id) const = 0;
  // The media parts of the package as opened, in package order.
  virtual std::vector<MediaRecord> media() const = 0;
  // The layout part paths of the package as opened, in package order.
  virtual std::vector<std::string> layouts() const = 0;
  // The session-scoped version token ("<16 hex digits>-<counter>").
  virtual std::string version_token() const = 0;
  // The deck as the bytes of a new .pptx package. Plain C++ that touches no
  // Python object: callers run it with the interpreter lock released.
  virtual Result<std::vector<std::uint8_t>> save() const = 0;

  // Comments, in listing order; each write is an undo step of its own.
  virtual Result<std::vector<CommentRecord>> comments() const = 0;
  // "legacy" or "modern".
  virtual Result<std::string> comment_flavor() const = 0;
  virtual Result<CommentEditRecord> add_comment(Origin origin, std::string_view slide_id,
                                                const CommentInput& comment, std::int64_t x,
                                                std::int64_t y) = 0;
  virtual Result<CommentEditRecord> reply_to_comment(Origin origin, std::string_view comment_id,
                                                     const CommentInput& reply) = 0;
  virtual Result<CommentEditRecord> set_comment_status(Origin origin, std::string_view comment_id,
                                                       bool resolved) = 0;
  virtual Result<CommentEditRecord> remove_comment(Origin origin, std::string_view comment_id) = 0;
  // `flavor` is "legacy" or "modern" (the caller checks); the flavor read back.
  virtual Result<std::string> set_comment_flavor(Origin origin, std::string_view flavor) = 0;

  // Collaboration in the v1 encoding.
  virtual std::string state_vector() = 0;
  virtual std::string state_as_update() = 0;
  virtual Result<std::string> diff(std::string_view state_vector) = 0;
  // Tries a peer's update on a scratch copy and takes it only when the merged
  // deck still reads; the deck as merged. Runs with the interpreter lock
  // released: it must not touch Python objects.
  virtual Result<std::shared_ptr<const DeckRecord>> apply_update(std::string_view update) = 0;

  // The local undo history. Taking it while it is taken is an internal fault.
  virtual bool undo() = 0;
  virtual bool redo() = 0;
  virtual void add_undo_barrier() = 0;
  virtual bool can_undo() = 0;
  virtual bool can_redo() = 0;
  // Replaces the wall clock the undo capture is timed by (the test twin's
  // hook; milliseconds).
  virtual void set_undo_clock(std::function<std::uint64_t()> clock) = 0;
  // The engine's session, for the method groups that run engine edits on
  // the deck (editing, ...); they build their records from plain values.
  virtual edit::EditSession& engine() = 0;
  // The slide at `index` laid out against the faces of `fonts` as a display
  // list, kept as its JSON text. Touches no Python object: callers run it
  // with the interpreter lock released.
  virtual Result<DisplayListRecord> render_slide(std::uint64_t index, const text::FontStore& fonts) const = 0;
};

// Parses `data` under `limits` and opens a session with `client_id`. Runs
// with the interpreter lock released: it must not touch Python objects.
// The package keeps `data` (shared, not copied) as its source bytes; bytes
// that view a Python object give it back themselves (held_bytes.h).
Result<std::unique_ptr<DeckSession>> open_deck(opc::SharedBytes data, const ParseLimitValues& limits,
                                               std::uint64_t client_id);

}  // namespace vmq::python
