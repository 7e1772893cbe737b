/*
 * Answers two read-only calls over one shared snapshot, reading out slides with their story text
 * and searching that text, each under a byte budget for the whole answer. A read is first tried in
 * one go by read_whole; if that fails, the partial content is cleared and the read runs again
 * record by record, so the issue can name what stopped it. A search resolves its scope, then
 * projects, matches and measures one paragraph at a time, and running out of limit or budget marks
 * the result truncated instead of failing it. The answer functions join what was gathered, so
 * their fixed text must stay byte for byte what the envelope counts assume.
 */
#include "edit/batch/read_out.h"

#include <utility>

#include "edit/batch/text_matcher.h"
#include "edit/batch/text_targets.h"
#include "edit/batch/utf_units.h"
#include "edit/requests/request_json.h"
#include "edit/snapshot/session_snapshot.h"
#include "json/sorted_value.h"
#include "pptx/model/views/readout_views_json.h"

namespace vmq::edit {
namespace {

// The figures in these two messages are written out by hand and must change together with
// kRequestBytes and kReadAnswerBytes. The second one is reported even when a caller passes a
// smaller answer budget.
constexpr std::string_view kRequestTooLarge = "a request holds at most 16777216 bytes of JSON";
constexpr std::string_view kReadTooLarge = "a read returns at most 67108864 bytes; read fewer slides";

// Measures the request by encoding it, so escapes and key names count as well as the raw text. A
// codec failure gives the same false as running over.
template <typename T>
bool fits_request_budget(const T& request) {
  json::BudgetedWriter sink(kRequestBytes);
  json::Writer writer(sink);
  return json::Codec<T>::write(writer, request) && writer.ok();
}

VersionedIssue issue_at(std::string version, BatchIssue issue) { return {std::move(version), std::move(issue)}; }

// Keys in byte order: "editable", "end", "fields", "lineBreaks",
// "paragraphId", "start".
bool write_paragraph_content(json::Writer& w, const ProjectedParagraph& p) {
  // Stories go through a writer that is not asked to sort, so the order of the calls here is the
  // order of the keys in the answer. A new key has to be inserted at its sorted place.
  if (!(w.begin_object() && w.plain_key("editable") && w.boolean(p.editable) && w.plain_key("end") && w.u64(p.end) &&
        w.plain_key("fields") && w.begin_array())) {
    return false;
  }
  for (const FieldRange& field : p.fields) {
    if (!(w.begin_object() && w.plain_key("end") && w.u64(field.end))) return false;
    // An absent type leaves the key out altogether rather than writing null.
    if (field.fieldType && !(w.plain_key("fieldType") && w.string(*field.fieldType))) return false;
    if (!(w.plain_key("start") && w.u64(field.start) && w.end_object())) return false;
  }
  if (!(w.end_array() && w.plain_key("lineBreaks") && w.begin_array())) return false;
  for (const uint32_t at : p.lineBreaks) {
    if (!w.u64(at)) return false;
  }
  return w.end_array() && w.plain_key("paragraphId") && w.string(p.id) && w.plain_key("start") && w.u64(p.start) &&
         w.end_object();
}

// "paragraphs", "shapeId", "slideId", "storyId", "text".
bool write_story_content(json::Writer& w, const StoryContent& story) {
  if (!(w.begin_object() && w.plain_key("paragraphs") && w.begin_array())) return false;
  for (const ProjectedParagraph& p : story.paragraphs) {
    if (!write_paragraph_content(w, p)) return false;
  }
  return w.end_array() && w.plain_key("shapeId") && w.string(story.shapeId) && w.plain_key("slideId") &&
         w.string(story.slideId) && w.plain_key("storyId") && w.string(story.storyId) && w.plain_key("text") &&
         w.string(story.text) && w.end_object();
}

// {"range":{"end","shapeId","slideId","start","storyId"},"text"}.
bool write_match(json::Writer& w, const TextRange& range, std::string_view text) {
  return w.begin_object() && w.plain_key("range") && w.begin_object() && w.plain_key("end") && w.u64(range.end) &&
         w.plain_key("shapeId") && w.string(range.shapeId) && w.plain_key("slideId") && w.string(range.slideId) &&
         w.plain_key("start") && w.u64(range.start) && w.plain_key("storyId") && w.string(range.storyId) &&
         w.end_object() && w.plain_key("text") && w.string(text) && w.end_object();
}

// Takes `bytes` more from the budget: false when they do not fit.
bool take(uint64_t& budget, uint64_t bytes) {
  // Compared before subtracting because the budget is unsigned: taking 7 from 5 would wrap to a
  // huge value. On false the budget is unchanged.
  if (bytes > budget) return false;
  budget -= bytes;
  return true;
}

// Measures one record (and the comma before it unless it is the first)
// against what is left of the budget.
template <typename Write>
bool take_record(uint64_t& budget, bool first, Write write) {
  if (!first && !take(budget, 1)) return false;
  json::BudgetedWriter sink(budget);
  json::Writer writer(sink);
  if (!write(writer) || !writer.ok()) return false;
  writer.finish();
  // Updated only on success. With 100 left, a second record of 40 bytes pays 1 for its comma, is
  // measured against 99 and leaves 59.
  budget = sink.remaining();
  return true;
}

// Writes one record after the others in `joined` (a comma first unless it
// is the first) and takes its bytes from the budget; `sorted` puts its
// keys in order on the way. False when it does not fit, and `joined` then
// ends in part of it: the caller gives the read up.
template <typename Write>
bool take_written(uint64_t& budget, std::string& joined, bool sorted, Write write) {
  // An empty string stands for "no record yet", so `joined` may hold nothing but records of this
  // one list.
  const bool first = joined.empty();
  if (!first && !take(budget, 1)) return false;
  if (!first) joined += ',';
  // Marked after the comma, which is already paid for. If `joined` grows from 50 to 51 by the
  // comma and to 81 by the record, 30 is taken below and 31 in all.
  const size_t start = joined.size();
  {
    // The inner block ends the writer's life before the length of `joined` is read.
    json::Writer writer = sorted ? json::Writer(joined, json::Writer::SortedKeys{})
                                 : json::Writer(joined, json::Writer::Staged{});
    if (!write(writer) || !writer.ok()) return false;
    writer.finish();
  }
  return take(budget, joined.size() - start);
}

// Used both to count the version and to write it, so quotes and escapes come out the same in both
// places: the three characters a"b take 6 bytes.
std::string json_string(std::string_view text) {
  std::string out;
  json::Writer w(out);
  w.string(text);
  w.finish();
  return out;
}

// Borrowed pointers: find_text holds its snapshot until the walk over these is done.
struct Scope {
  const SlideRecord* slide;
  const ShapeRecord* shape;
  const StoryView* story;
};

// The stories a search covers, in walk order, or the resolver's issue.
IssueResult<std::vector<Scope>> search_scope(const DeckSnapshot& snapshot, const std::vector<pptx::Slide>& package,
                                             const std::optional<FindScope>& within) {
  std::vector<Scope> out;
  auto add_shapes = [&](const SlideRecord& slide, const std::vector<const ShapeRecord*>& shapes) {
    for (const ShapeRecord* shape : shapes) {
      // One entry per story, so a shape without text adds nothing.
      for (const StoryView& story : shape->textStories) out.push_back({&slide, shape, &story});
    }
  };
  if (!within) {
    for (const SlideRecord& slide : snapshot.slides) add_shapes(slide, flatten_shape_rows(slide.shapes));
    return out;
  }
  const EditTarget slide_target = SlideTarget{within->slideId};
  // Checked before any lookup, so this scope is an invalid step even when the slide does not exist
  // either.
  if (within->storyId && !within->shapeId) {
    return batch_error_at(IssueCode::InvalidStep, "a story scope needs its shape", &slide_target);
  }
  if (!within->shapeId) {
    const SlideRecord* slide = find_slide_row(snapshot.slides, within->slideId);
    if (slide == nullptr) {
      return batch_error(IssueCode::MissingTarget, "slide " + quote_for_message(within->slideId) + " was not found",
                         slide_target);
    }
    add_shapes(*slide, flatten_shape_rows(slide->shapes));
    return out;
  }
  if (!within->storyId) {
    const EditTarget shape_target = ShapeTarget{within->slideId, *within->shapeId};
    auto shape = resolve_shape_target(snapshot, within->slideId, *within->shapeId, shape_target);
    if (!shape) return std::move(shape.issue());
    // Only the children are flattened, so the shape itself is put in front by hand. A scope naming
    // a shape with children thus covers the text of all its descendants too.
    std::vector<const ShapeRecord*> shapes{shape->shape};
    for (const ShapeRecord* member : flatten_shape_rows(shape->shape->children)) shapes.push_back(member);
    add_shapes(*shape->slide, shapes);
    return out;
  }
  const StoryTarget story{within->slideId, *within->shapeId, *within->storyId};
  const EditTarget story_target = story;
  auto projection = resolve_story_target(snapshot, package, story, story_target);
  if (!projection) return std::move(projection.issue());
  out.push_back({projection->slide, projection->shape, projection->story});
  return out;
}

// No list selects every slide, while an empty list selects none. Callers walk the deck and ask per
// slide, so the result keeps deck order and an id given twice does not repeat its slide.
bool wanted_slide(const ReadRequest& request, const SlideRecord& slide) {
  if (!request.slideIds) return true;
  for (const std::string& id : *request.slideIds) {
    if (id == slide.id) return true;
  }
  return false;
}

// The common read: every selected slide through one sorted writer, so each
// kind of record has its key order worked out once per read rather than once
// per slide, and every story through one more. The budget is taken in one
// piece at the end: the takes of the record-by-record read only grow, so the
// whole fits exactly when each of them does. False when it does not fit or a
// story does not project; `content` is then to be read again.
bool read_whole(ReadContent& content, const ReadRequest& request, const std::vector<pptx::Slide>& package,
                uint64_t budget) {
  // `budget` is a copy, so a failed attempt leaves the caller's amount whole for the second read.
  const DeckSnapshot& deck = *content.snapshot;
  {
    json::Writer w(content.slides_json, json::Writer::SortedKeys{});
    for (const SlideRecord& slide : deck.slides) {
      if (!wanted_slide(request, slide)) continue;
      if (!pptx::write_slide_view_key_order(w, slide)) return false;
      content.slides.push_back(&slide);
    }
    w.finish();
    if (!w.ok()) return false;
  }
  json::Writer w(content.stories_json, json::Writer::Staged{});
  // Walks the slides just selected, which keeps the stories in the same deck order as the slides.
  for (const SlideRecord* slide : content.slides) {
    auto projections = story_projections_of_slide(package, *slide);
    if (!projections) return false;
    for (StoryProjection& projection : *projections) {
      // Braced initializers run left to right, so the text is taken before the paragraphs are
      // moved out of the projection.
      StoryContent story{slide->id, projection.shape->id, projection.story->id,
                         utf16_range_text(projection.text, 0, projection.length()), std::move(projection.paragraphs)};
      if (!write_story_content(w, story)) return false;
      // Moved only after it was written; the other way round the JSON would hold an emptied story.
      content.stories.push_back(std::move(story));
    }
  }
  w.finish();
  return w.ok() && take(budget, content.slides_json.size()) && take(budget, content.stories_json.size());
}

}  // namespace

ReadOutcome<ReadContent> read_content(EditSession& session, const ReadRequest& request,
                                      uint64_t answer_budget) {
  std::string version = version_token(session);
  // Only a request with a slide list is measured.
  if (request.slideIds && !fits_request_budget(request)) {
    return issue_at(std::move(version), batch_error_at(IssueCode::LimitExceeded, kRequestTooLarge));
  }
  auto snapshot = shared_snapshot(session);
  if (!snapshot) return snapshot.error();
  ReadContent content;
  // Stored before anything points into it. Moving `content` out later moves the shared pointer and
  // not the deck, so the slide pointers stay valid.
  content.snapshot = std::move(*snapshot);
  const DeckSnapshot& deck = *content.snapshot;
  // Unknown ids must be caught here: the later walk goes over the deck's slides and would drop
  // such an id without a word.
  if (request.slideIds) {
    for (const std::string& id : *request.slideIds) {
      if (find_slide_row(deck.slides, id) == nullptr) {
        const EditTarget target = SlideTarget{id};
        return issue_at(std::move(version), batch_error(IssueCode::MissingTarget,
                                                        "slide " + quote_for_message(id) + " was not found", target));
      }
    }
  }
  // The whole answer counts: its envelope first, then each record with
  // the comma before it.
  uint64_t budget = answer_budget;
  // The fixed text is 47 bytes, so a version v1, 4 bytes once quoted, makes an envelope of 51.
  const uint64_t envelope = std::string_view(R"({"ok":true,"slides":[],"stories":[],"version":})").size() +
                            json_string(version).size();
  const BatchIssue over_budget = batch_error_at(IssueCode::LimitExceeded, kReadTooLarge);
  // No record has been tried yet, so this issue names no target.
  if (!take(budget, envelope)) return issue_at(std::move(version), over_budget);
  const auto& package = session.package().slides;
  if (read_whole(content, request, package, budget)) {
    content.version = std::move(version);
    return content;
  }
  // Something did not fit or did not project: the read again, record by
  // record, finds which.
  content.slides.clear();
  content.stories.clear();
  // Both texts must be empty again, or take_written would put a comma and its first record after
  // the leftovers of the first attempt.
  content.slides_json.clear();
  content.stories_json.clear();
  for (const SlideRecord& slide : deck.slides) {
    if (!wanted_slide(request, slide)) continue;
    // Slides and their stories take turns on one budget here, so the target named is the first
    // record in this order that no longer fits.
    if (!take_written(budget, content.slides_json, true,
                      [&](json::Writer& w) { return pptx::write_slide_view_key_order(w, slide); })) {
      const EditTarget target = SlideTarget{slide.id};
      return issue_at(std::move(version), batch_error_at(IssueCode::LimitExceeded, kReadTooLarge, &target));
    }
    content.slides.push_back(&slide);
    auto projections = story_projections_of_slide(package, slide);
    if (!projections) return issue_at(std::move(version), std::move(projections.issue()));
    for (StoryProjection& projection : *projections) {
      StoryContent story{slide.id, projection.shape->id, projection.story->id,
                         utf16_range_text(projection.text, 0, projection.length()), std::move(projection.paragraphs)};
      if (!take_written(budget, content.stories_json, false,
                        [&](json::Writer& w) { return write_story_content(w, story); })) {
        const EditTarget target = StoryTarget{story.slideId, story.shapeId, story.storyId};
        return issue_at(std::move(version), batch_error_at(IssueCode::LimitExceeded, kReadTooLarge, &target));
      }
      content.stories.push_back(std::move(story));
    }
  }
  content.version = std::move(version);
  return content;
}

ReadOutcome<FoundText> find_text(EditSession& session, const FindRequest& request, uint64_t answer_budget) {
  std::string version = version_token(session);
  if (!fits_request_budget(request)) {
    return issue_at(std::move(version), batch_error_at(IssueCode::LimitExceeded, kRequestTooLarge));
  }
  // No limit gives 100 and 20000 is cut to 10000. A limit of 0 returns no matches, but still
  // reports truncated once a first match turns up.
  const uint32_t limit = request.limit ? std::min(*request.limit, kMaxFindLimit) : kDefaultFindLimit;
  auto snapshot = shared_snapshot(session);
  if (!snapshot) return snapshot.error();
  if (request.text.empty()) {
    return issue_at(std::move(version), batch_error_at(IssueCode::InvalidStep, "search text must not be empty"));
  }
  const auto& package = session.package().slides;
  auto scope = search_scope(**snapshot, package, request.within);
  if (!scope) return issue_at(std::move(version), std::move(scope.issue()));

  FoundText found;
  found.text = request.text;
  uint64_t budget = answer_budget;
  // The longer of "truncated" true and false.
  const uint64_t envelope = std::string_view(R"({"matches":[],"ok":true,"truncated":false,"version":})").size() +
                            json_string(version).size();
  // Moved only after the envelope was measured; from here on issues take the version back out of
  // `found`.
  found.version = std::move(version);
  if (!take(budget, envelope)) {
    found.truncated = true;
    return found;
  }
  const TextPattern pattern = text_pattern(request.text);
  // Every match has the length of the search text, so its end follows from its start without
  // looking at the match.
  const auto needle_units = static_cast<uint32_t>(utf16_count(request.text));
  for (const Scope& story : *scope) {
    auto projection = resolve_text_targets(package, *story.slide, *story.shape, *story.story);
    if (!projection) {
      const EditTarget target = StoryTarget{story.slide->id, story.shape->id, story.story->id};
      return issue_at(std::move(found.version),
                      batch_error(IssueCode::Unsupported, projection.error().text, target));
    }
    for (const ProjectedParagraph& paragraph : projection->paragraphs) {
      // Each paragraph is matched on its own text, so a match cannot run across a paragraph
      // boundary.
      const std::string text = utf16_range_text(projection->text, paragraph.start, paragraph.end);
      TextMatcher matcher = text_matcher(pattern, text);
      size_t counted_bytes = 0;
      uint32_t counted_units = paragraph.start;
      while (const auto match = next_text_match(matcher)) {
        // Turns byte offsets into UTF-16 offsets within the story, counting only the stretch since
        // the last match. In a paragraph starting at unit 10 with the text "é cat cat", the first
        // cat is at byte 3 but unit 12, giving 12 to 15; the next 4 bytes bring the second to 16.
        counted_units += static_cast<uint32_t>(
            utf16_count(std::string_view(text).substr(counted_bytes, match->first - counted_bytes)));
        counted_bytes = match->first;
        TextRange range{story.slide->id, story.shape->id, story.story->id, counted_units, counted_units + needle_units};
        // Tested only with a further match in hand, so exactly `limit` matches in the scope are
        // not reported as truncated.
        if (found.matches.size() >= limit ||
            !take_record(budget, found.matches.empty(),
                         [&](json::Writer& w) { return write_match(w, range, request.text); })) {
          found.truncated = true;
          return found;
        }
        found.matches.push_back(std::move(range));
      }
    }
  }
  return found;
}

std::string read_content_answer(const ReadContent& content) {
  std::string out;
  out.reserve(content.slides_json.size() + content.stories_json.size() + 64);
  out += R"({"ok":true,"slides":[)";
  out += content.slides_json;
  out += R"(],"stories":[)";
  out += content.stories_json;
  out += R"(],"version":)";
  out += json_string(content.version);
  out += '}';
  return out;
}

std::string find_text_answer(const FoundText& found) {
  std::string out = R"({"matches":[)";
  for (size_t i = 0; i < found.matches.size(); ++i) {
    // Each match gets a writer of its own, so the comma, already counted by take_record, is added
    // by hand.
    if (i > 0) out += ',';
    json::Writer w(out);
    write_match(w, found.matches[i], found.text);
  }
  out += found.truncated ? R"(],"ok":true,"truncated":true,"version":)" : R"(],"ok":true,"truncated":false,"version":)";
  out += json_string(found.version);
  out += '}';
  return out;
}

std::string failure_answer(const VersionedIssue& failure) {
  json::SortedValue answer = batch_issue_to_value(failure.version, failure.issue);
  // Added to the finished value; the sorted value gives the key its place between "failure" and
  // "version".
  answer.put("ok", json::SortedValue::boolean(false));
  return json::sorted_value_json(answer);
}

// Shares its message with the size checks in read_content and find_text, so the refusal reads the
// same before and after parsing.
std::string oversized_request_answer(const std::string& version) {
  return failure_answer({version, batch_error_at(IssueCode::LimitExceeded, kRequestTooLarge)});
}

}  // namespace vmq::edit
