// Content read-out and text search: what read_content_json and
// find_text_json answer. Both read one snapshot, never write, and bound
// their answers by counting the bytes their JSON takes before writing it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "edit/batch/issues.h"
#include "edit/batch/story_projection.h"
#include "edit/requests/find_request.h"
#include "edit/session/edit_session.h"

namespace vmq::edit {

inline constexpr uint64_t kRequestBytes = 16777216;
inline constexpr uint64_t kReadAnswerBytes = 67108864;
inline constexpr uint32_t kDefaultFindLimit = 100;
inline constexpr uint32_t kMaxFindLimit = 10000;

// An issue with the version token read when the call began.
struct VersionedIssue {
  std::string version;
  BatchIssue issue;
};

struct StoryContent {
  std::string slideId;
  std::string shapeId;
  std::string storyId;
  std::string text;
  std::vector<ProjectedParagraph> paragraphs;
};

// Moved, never copied: `slides` points into `snapshot`.
struct ReadContent {
  ReadContent() = default;
  ReadContent(ReadContent&&) = default;
  ReadContent& operator=(ReadContent&&) = default;
  ReadContent(const ReadContent&) = delete;
  ReadContent& operator=(const ReadContent&) = delete;

  std::string version;
  std::shared_ptr<const DeckSnapshot> snapshot;  // owns the slides below
  std::vector<const SlideRecord*> slides;  // selected, deck order
  std::vector<StoryContent> stories;
  // The answer's members as counted: the slides' JSON (keys sorted) and the
  // stories' JSON, each comma-joined, so the answer never writes them twice.
  std::string slides_json;
  std::string stories_json;
};

struct FoundText {
  std::string version;
  std::vector<TextRange> matches;
  std::string text;  // the search text every match holds
  bool truncated = false;
};

template <typename T>
using ReadOutcome = std::variant<T, VersionedIssue, EditError>;

// `answer_budget` bounds the whole answer text; tests pass smaller ones.
ReadOutcome<ReadContent> read_content(EditSession& session, const ReadRequest& request,
                                      uint64_t answer_budget = kReadAnswerBytes);
ReadOutcome<FoundText> find_text(EditSession& session, const FindRequest& request,
                                 uint64_t answer_budget = kReadAnswerBytes);

// The answers' texts, keys sorted at every level.
std::string read_content_answer(const ReadContent& content);
std::string find_text_answer(const FoundText& found);
// {"failure": ..., "ok": false, "version": ...}.
std::string failure_answer(const VersionedIssue& failure);
// The answer to a request longer than the cap, before it is read.
std::string oversized_request_answer(const std::string& version);

}  // namespace vmq::edit
