// Batch edits: a list of steps checked against the version its author read,
// planned against one snapshot, staged on a scratch fork, rehearsed on a
// second scratch document and only then adopted into the live deck in one
// transaction. A refused batch changes nothing: not the version, the
// document, the undo history nor the id counter.
//
//   validate_batch   checks the request and plans every step
//   stage_batch      runs the plan on a fork and rehearses its update
//   adopt_staged     puts a staged update into the live deck
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "crdt/crdt.h"
#include "edit/batch/read_out.h"
#include "edit/requests/edit_request.h"
#include "edit/style/text_style.h"

namespace vmq::edit {

inline constexpr size_t kMaxBatchSteps = 128;
inline constexpr uint64_t kMaxInsertedUnits = 1048576;
inline constexpr uint64_t kMaxStagedDeckBytes = 268435456;
inline constexpr uint64_t kMaxBatchUpdateBytes = 67108864;

// What a planned step will do to the deck.
struct NoChange {};
struct InsertChange {
  std::string storyId;
  uint32_t position = 0;
  std::string text;
  TextStyle style;
};
struct ReplaceChange {
  std::string storyId;
  uint32_t start = 0, end = 0;
  std::string text;
  TextStyle style;
};
struct DeleteChange {
  std::string storyId;
  uint32_t start = 0, end = 0;
};
struct FormatChange {
  std::string storyId;
  uint32_t start = 0, end = 0;
  TextStylePatch patch;
};
struct AlignmentChange {
  std::string storyId;
  uint32_t start = 0, end = 0;
  std::optional<std::string> alignment;
};
struct NotesChange {
  std::string slideId;
  std::string text;
};
struct RectChange {
  std::string slideId, shapeId;
  ShapeRect rect;
};
struct FillChange {
  std::string slideId, shapeId;
  std::optional<std::string> color;
};
struct OutlineChange {
  std::string slideId, shapeId;
  ShapeStroke stroke;
};
using StepChange = std::variant<NoChange, InsertChange, ReplaceChange, DeleteChange, FormatChange, AlignmentChange,
                                NotesChange, RectChange, FillChange, OutlineChange>;

struct TouchedRange {
  bool pointOnly = false;
  uint32_t start = 0, end = 0;
};

// Where a step's result lands: the text that stands at its place afterwards
// (start, UTF-16 length), its target's own range, or its target as given.
struct TextSpan {
  uint32_t start = 0, length = 0;
};
struct OwnRange {};
struct AsTarget {};
using StepReport = std::variant<AsTarget, TextSpan, OwnRange>;

// What a step addresses, for the overlap test.
enum class StepAddress : uint8_t { SlideNotes = 0, Rect = 1, Fill = 2, Outline = 3, Story = 255 };

struct PlannedStep {
  std::string slideId;
  std::optional<std::string> shapeId;
  std::optional<std::string> storyId;
  EditTarget target;  // text steps: the resolved range
  std::vector<TouchedRange> touched;
  std::vector<std::string> paragraphIds;
  std::vector<uint32_t> paragraphStarts;  // beside the ids: paragraphs by position
  StepChange change;
  StepReport report;
  uint32_t stepIndex = 0;
  bool structural = false;
  StepAddress address = StepAddress::Story;

  bool changes() const { return !std::holds_alternative<NoChange>(change); }
};

struct ValidatedBatch {
  std::string baseVersion;
  std::shared_ptr<const DeckSnapshot> snapshot;  // the deck at baseVersion
  std::vector<PlannedStep> steps;
  uint64_t sessionId = 0;
  uint64_t versionCounter = 0;
  uint64_t idCounter = 0;
  EditSource source = EditSource::Host;
  EditHistory history = EditHistory::Separate;

  bool would_change() const;
};

// The fork the steps ran on is dropped once its update is made and
// rehearsed: adopting needs only what it drew from the id counter.
struct StagedBatch {
  uint64_t objectCounter = 0;  // the fork's id counter after the steps
  std::string update;
  crdt::DecodedUpdate decoded;
  // The slides the steps touched as the fork reads them, in deck order.
  SlideList touchedSlides;
};

// The fork's client id: 2^53 - 1 - the session's, so it stays a safe
// integer for every peer, is odd for every (even) generated id and never
// equals the session's own.
uint64_t fork_client_id(uint64_t client_id);

// A scratch session over a copy of the live document; it shares the
// package, starts at the live id counter and has session id 0.
EditResult<std::unique_ptr<EditSession>> fork_session(EditSession& session);

ReadOutcome<ValidatedBatch> validate_batch(EditSession& session, const EditRequest& request);

// Nothing (the staged deck equals the validated one), a staged batch, an
// issue or an error. Never writes the live deck.
using StageOutcome = std::variant<std::optional<StagedBatch>, VersionedIssue, EditError>;
StageOutcome stage_batch(EditSession& session, const ValidatedBatch& batch);

// Applies the staged update in one transaction: "separate" under the local
// origin with the undo capture closed before and after (one undo step of
// its own), "none" under "pptx:host" (outside the undo history). The live
// id counter takes over the fork's.
EditStatus adopt_staged(EditSession& session, StagedBatch& staged, EditHistory history);

// The two answers.
std::string validate_answer(const ValidatedBatch& batch, bool would_apply);
std::string apply_answer(const ValidatedBatch& batch, bool applied, const std::string& version);

// The plan and staging of the last validated batch that would apply, kept
// so that applying the same request text next takes them over instead of
// planning and staging the same batch again. They fit only while the
// session id, the version and the id counter are those they were made at
// (a batch stages only when nothing waits in the document). One at most;
// taking it or keeping another drops it.
class KeptStaging {
 public:
  struct Kept {
    ValidatedBatch batch;
    StagedBatch staged;
  };
  void keep(const EditSession& session, std::string_view request, ValidatedBatch batch, StagedBatch staged);
  std::optional<Kept> take(const EditSession& session, std::string_view request);

 private:
  std::string request_;
  uint64_t sessionId_ = 0, version_ = 0, idCounter_ = 0;
  std::optional<Kept> kept_;
};

// Runs a whole batch the way apply_edits_json does and gives its answer
// text, or an error; `applied` tells whether the deck changed. With
// `kept`, validation keeps its staging there under the request text
// `text`, and applying takes over a staging kept for the same text.
EditResult<std::string> apply_edits(EditSession& session, const EditRequest& request, bool& applied,
                                    KeptStaging* kept = nullptr, std::string_view text = {});
EditResult<std::string> validate_edits(EditSession& session, const EditRequest& request, KeptStaging* kept = nullptr,
                                       std::string_view text = {});

}  // namespace vmq::edit
