// Deck snapshots: typed, owned copies of a deck document's content, made
// in one pass over the document. The Python records, the editing engine,
// proposal previews and saving read the deck only through these.
//
//   DeckSnapshot   the whole deck: slide size, slides in order with their
//                  shape records (stories and group children included),
//                  the comment flavour and the comment rows.
//   SlideRecord    one slide: its id, source part, layout, name, notes and
//                  top-level shape records.
//   SlideAtPosition  one slide by position, for rendering.
//
// The package model is never copied into them; it travels beside them.
// Every failure is an EditError, mostly InvalidDeckState with a fixed text;
// a snapshot is all or nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/comments/comment_rows.h"
#include "edit/error/edit_error.h"
#include "edit/shapes/shape_record.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

using SlideRecord = pptx::SlideRecord;  // the deck's view record

struct DeckSnapshot {
  int64_t widthEmu = 0;
  int64_t heightEmu = 0;
  std::vector<SlideRecord> slides;  // distinct ids of the slide order, first occurrence
  pptx::CommentFlavor commentFlavor = pptx::CommentFlavor::Legacy;
  std::vector<CommentRow> comments;  // listing order

  bool operator==(const DeckSnapshot&) const = default;
};

struct SlideAtPosition {
  SlideRecord slide;
  uint64_t index = 0;
  int64_t widthEmu = 0;
  int64_t heightEmu = 0;
};

// The whole deck. `package` is the session's package model: it supplies
// themes, layouts and the notes of slides whose rows carry none. The
// stories read are added to `checked` when given.
EditResult<DeckSnapshot> snapshot_deck(crdt::Doc& doc, const pptx::PptxPackage& package,
                                       CheckedStories* checked = nullptr);

// The slide at a 0-based position among the distinct slide ids, without
// comments; IndexOutOfRange past the end.
EditResult<SlideAtPosition> snapshot_slides(crdt::Doc& doc, const pptx::PptxPackage& package, uint64_t index);

// What a slide row names before its shapes are read: the record without
// notes and shapes, the slide's theme, and the ids of its top-level shapes
// that have a row (each once, in order).
struct SlideShapes {
  SlideRecord slide;
  pptx::Theme theme;
  std::vector<std::string> shapeIds;
};
EditResult<SlideShapes> read_slide_shapes(const crdt::MapRef& slides, const crdt::MapRef& shapes,
                                          const pptx::PptxPackage& package, std::string_view slide_id);

// One slide with its notes and shape records. `budget` bounds the records
// read across the caller's whole snapshot; `checked` as for snapshot_deck.
EditResult<SlideRecord> read_slide_record(const crdt::MapRef& slides, const crdt::MapRef& shapes,
                                          const crdt::MapRef& stories, const pptx::PptxPackage& package,
                                          std::string_view slide_id, ShapeReadBudget& budget,
                                          CheckedStories* checked = nullptr);

// The row's "notes"; else the notes of the package slide whose part path is
// the row's "sourcePartPath"; else empty.
std::string read_slide_notes(const crdt::MapRef& slide_row, const std::vector<pptx::Slide>& package_slides);

// The gate a deck document passes before it is used: the meta map's
// schema version, fingerprint and package text, a snapshot, positive slide
// dimensions and well-formed stories. With `package` null the package is
// also decoded from "packageJson" and returned.
// The meta map's part of that gate: schema version, fingerprint, package text.
EditStatus check_deck_meta(const crdt::MapRef& meta);
// The stories part for the stories `ids` (those gone are passed over):
// each is text with well-formed paragraph marks; those in `checked` were
// read (and so checked) already.
EditStatus check_story_rows(crdt::Doc& doc, const crdt::MapRef& stories, const std::set<std::string, std::less<>>& ids,
                            const CheckedStories& checked);
struct MetaPackage {
  std::optional<pptx::PptxPackage> package;
  DeckSnapshot snapshot;
};
EditResult<MetaPackage> package_from_meta(crdt::Doc& doc, const pptx::PptxPackage* package);

}  // namespace vmq::edit
