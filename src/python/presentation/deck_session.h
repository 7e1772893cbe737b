// What a Presentation needs of the engine side of an open deck.
//
// The engine's edit session implements this interface; the binding holds one
// per open deck and never sees the CRDT document or package model directly.
// Every method is called on the owner thread with the interpreter lock held
// and returns plain values, so the records built from them share nothing
// with the deck.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "opc/package/shared_bytes.h"
#include "python/errors/binding_error.h"
#include "python/presentation/parse_limits.h"
#include "python/records/outputs.h"
#include "python/records/snapshot.h"

namespace vmq::edit {
class EditSession;
}  // namespace vmq::edit

namespace vmq::python {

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

  // The engine's session, for the method groups that run engine edits on
  // the deck (editing, ...); they build their records from plain values.
  virtual edit::EditSession& engine() = 0;
};

// Parses `data` under `limits` and opens a session with `client_id`. Runs
// with the interpreter lock released: it must not touch Python objects.
// The package keeps `data` (shared, not copied) as its source bytes; bytes
// that view a Python object give it back themselves (held_bytes.h).
Result<std::unique_ptr<DeckSession>> open_deck(opc::SharedBytes data, const ParseLimitValues& limits,
                                               std::uint64_t client_id);

}  // namespace vmq::python
