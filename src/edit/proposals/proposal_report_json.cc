/*
 * Writes proposals, their changes and their previews as JSON. The bool functions chain writer
 * calls with &&, so the first one that returns false stops the rest and is passed up to the
 * caller. The functions that fill or return a string set up a staged writer around them. A preview
 * is made either from a proposal or around report text that already exists, and both ways use
 * write_preview_snapshot, so the snapshot part reads the same.
 */
#include "edit/proposals/proposal_report_json.h"

#include "edit/requests/proposal_json.h"
#include "pptx/model/views/readout_views_json.h"

namespace vmq::edit {

namespace {

// An absent value is written as null rather than left out, so the key is there in either case.
bool write_optional_text(json::Writer& w, const std::optional<std::string>& text) {
  return text ? w.string(*text) : w.null();
}

bool write_optional_shape(json::Writer& w, const std::shared_ptr<const ShapeRecord>& shape) {
  return shape ? pptx::write_shape_view(w, *shape) : w.null();
}

template <typename List, typename Write>
bool write_list(json::Writer& w, const List& items, Write write) {
  if (!w.begin_array()) return false;
  for (const auto& item : items) {
    // Stops at the first item that fails and leaves the array open, so the output is not complete
    // JSON after a false result.
    if (!write(w, item)) return false;
  }
  return w.end_array();
}

}  // namespace

bool write_proposal_change(json::Writer& w, const ProposalChange& c) {
  return w.begin_object() && w.plain_key("slideId") && w.string(c.slideId) && w.plain_key("shapeId") &&
         write_optional_text(w, c.shapeId) && w.plain_key("before") && write_optional_shape(w, c.before) &&
         w.plain_key("after") && write_optional_shape(w, c.after) && w.plain_key("oldText") && w.string(c.oldText) &&
         w.plain_key("newText") && w.string(c.newText) && w.end_object();
}

bool write_proposal(json::Writer& w, const Proposal& p) {
  return w.begin_object() && w.plain_key("id") && w.string(p.id) && w.plain_key("agentId") && w.string(p.agentId) &&
         w.plain_key("note") && write_optional_text(w, p.note) && w.plain_key("edits") &&
         write_list(w, p.edits,
                    [](json::Writer& out, const ProposalEdit& e) {
                      // Joins the codec's result with the writer's own state, so a failure
                      // reported by either ends the list.
                      return json::Codec<ProposalEdit>::write(out, e) && out.ok();
                    }) &&
         w.plain_key("changes") && write_list(w, p.changes, write_proposal_change) && w.plain_key("staleTargets") &&
         write_list(w, p.staleTargets, [](json::Writer& out, const std::string& t) { return out.string(t); }) &&
         w.end_object();
}

namespace {

// The preview's "snapshot" object.
bool write_preview_snapshot(json::Writer& w, const DeckSnapshot& deck) {
  if (!(w.begin_object() && w.plain_key("widthEmu") && w.i64(deck.widthEmu) && w.plain_key("heightEmu") &&
        w.i64(deck.heightEmu) && w.plain_key("slides") && write_list(w, deck.slides, pptx::write_slide_view))) {
    return false;
  }
  // Unlike a proposal's optional fields, the flavor and the comments are left out altogether when
  // there is nothing to tell: no key for a flavor other than Modern, none for an empty comment
  // list.
  if (deck.commentFlavor == pptx::CommentFlavor::Modern && !(w.plain_key("commentFlavor") && w.string("modern"))) {
    return false;
  }
  if (!deck.comments.empty() && !(w.plain_key("comments") && write_list(w, deck.comments, pptx::write_comment_view))) {
    return false;
  }
  return w.end_object();
}

}  // namespace

bool write_proposal_preview(json::Writer& w, const Proposal& view, const DeckSnapshot& deck) {
  return w.begin_object() && w.plain_key("proposal") && write_proposal(w, view) && w.plain_key("snapshot") &&
         write_preview_snapshot(w, deck) && w.end_object();
}

void write_proposal_change_json(const ProposalChange& change, std::string& out) {
  json::Writer w(out, json::Writer::Staged{});
  write_proposal_change(w, change);
}

void write_proposal_json(const Proposal& proposal, std::string& out) {
  json::Writer w(out, json::Writer::Staged{});
  write_proposal(w, proposal);
}

std::string proposal_preview_json_of_report(std::string_view report, const DeckSnapshot& rehearsed) {
  constexpr std::string_view kHead = R"({"proposal":)", kSnapshot = R"(,"snapshot":)";
  std::string out;
  out.reserve(kHead.size() + report.size() + kSnapshot.size());
  out += kHead;
  // Pasted in as it stands, so the report must already be one complete JSON value; a report of {}
  // gives an object whose "proposal" is {}.
  out += report;
  out += kSnapshot;
  {
    // A staged writer lays the snapshot out aside and appends it once, so
    // the far larger snapshot is copied once, after the short head.
    json::Writer w(out, json::Writer::Staged{});
    write_preview_snapshot(w, rehearsed);
  }
  // Added after the writer's scope has ended, so that the snapshot it laid aside is in the string
  // before the closing brace.
  out += '}';
  return out;
}

std::string proposal_preview_json(const Proposal& view, const DeckSnapshot& rehearsed) {
  std::string out;
  {
    // The inner block ends the writer's life before the string is returned, so its staged text has
    // been appended by then.
    json::Writer w(out, json::Writer::Staged{});
    write_proposal_preview(w, view, rehearsed);
  }
  return out;
}

}  // namespace vmq::edit
