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

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/comments/comment_rows.h"
#include "edit/error/edit_error.h"
#include "edit/shapes/shape_record.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

using SlideRecord = pptx::SlideRecord;  // the deck's view record

// The slides of a snapshot. Each record is immutable once listed and shared
// by every list holding it, so the snapshots of successive versions share
// the slides no change reached: copying a list copies pointers, and a
// snapshot made after a change holds new records only for the slides the
// change reached. Reads as a list of records; equality compares records
// (as theirs does: a record holding a NaN differs even from itself).
class SlideList {
  using Shared = std::shared_ptr<SlideRecord>;
  using Slots = std::vector<Shared>;

 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = SlideRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const SlideRecord*;
    using reference = const SlideRecord&;

    const_iterator() = default;
    explicit const_iterator(Slots::const_iterator at) : at_(at) {}
    reference operator*() const { return **at_; }
    pointer operator->() const { return at_->get(); }
    reference operator[](difference_type n) const { return *at_[n]; }
    const_iterator& operator++() { return ++at_, *this; }
    const_iterator operator++(int) { return const_iterator(at_++); }
    const_iterator& operator--() { return --at_, *this; }
    const_iterator operator--(int) { return const_iterator(at_--); }
    const_iterator& operator+=(difference_type n) { return at_ += n, *this; }
    const_iterator& operator-=(difference_type n) { return at_ -= n, *this; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.at_ <=> b.at_; }
    Slots::const_iterator slot() const { return at_; }

   private:
    Slots::const_iterator at_;
  };
  using iterator = const_iterator;
  using value_type = SlideRecord;
  using size_type = size_t;

  SlideList() = default;
  SlideList(std::initializer_list<SlideRecord> slides) {
    for (const SlideRecord& slide : slides) push_back(slide);
  }

  size_t size() const { return slots_.size(); }
  bool empty() const { return slots_.empty(); }
  const SlideRecord& operator[](size_t i) const { return *slots_[i]; }
  // The record at `i` as the list holds it, shared.
  std::shared_ptr<const SlideRecord> shared(size_t i) const { return slots_[i]; }
  const SlideRecord& front() const { return *slots_.front(); }
  const SlideRecord& back() const { return *slots_.back(); }
  const_iterator begin() const { return const_iterator(slots_.begin()); }
  const_iterator end() const { return const_iterator(slots_.end()); }

  void reserve(size_t n) { slots_.reserve(n); }
  void clear() { slots_.clear(); }
  void push_back(SlideRecord slide) { slots_.push_back(std::make_shared<SlideRecord>(std::move(slide))); }
  // Another list's record at `i`, shared.
  void push_shared(const SlideList& from, size_t i) { slots_.push_back(from.slots_[i]); }
  // The record at `i` replaced.
  void set(size_t i, SlideRecord slide) { slots_[i] = std::make_shared<SlideRecord>(std::move(slide)); }
  void set_shared(size_t i, const SlideList& from, size_t j) { slots_[i] = from.slots_[j]; }
  // Whether the two lists hold the very same record at these places.
  bool shares(size_t i, const SlideList& other, size_t j) const { return slots_[i] == other.slots_[j]; }
  // Whether no other list holds the record at `i`.
  bool unique(size_t i) const { return slots_[i].use_count() == 1; }
  // The record at `i` for changing: this list's own copy when another
  // list shares it.
  SlideRecord& edit(size_t i) {
    if (slots_[i].use_count() > 1) slots_[i] = std::make_shared<SlideRecord>(*slots_[i]);
    return *slots_[i];
  }
  // The record at `i` moved out when no other list shares it, else copied;
  // the place keeps an emptied or shared record.
  SlideRecord take(size_t i) { return slots_[i].use_count() == 1 ? std::move(*slots_[i]) : *slots_[i]; }
  void erase(const_iterator at) { slots_.erase(at.slot()); }
  void pop_back() { slots_.pop_back(); }
  void swap(size_t i, size_t j) { std::swap(slots_[i], slots_[j]); }
  void insert(const_iterator at, SlideRecord slide) {
    slots_.insert(at.slot(), std::make_shared<SlideRecord>(std::move(slide)));
  }
  void resize(size_t n) {
    const size_t had = slots_.size();
    slots_.resize(n);
    for (size_t i = had; i < n; ++i) slots_[i] = std::make_shared<SlideRecord>();
  }

  bool operator==(const SlideList& other) const {
    if (slots_.size() != other.slots_.size()) return false;
    for (size_t i = 0; i < slots_.size(); ++i) {
      if (!(*slots_[i] == *other.slots_[i])) return false;
    }
    return true;
  }

 private:
  Slots slots_;
};

struct DeckSnapshot {
  int64_t widthEmu = 0;
  int64_t heightEmu = 0;
  SlideList slides;  // distinct ids of the slide order, first occurrence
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

class SlideThemeCache;
struct EarlierReads;

// What a caller reading several slides may lend each read: graphic-frame
// parses kept from earlier reads (as for read_shape_record_tree), the
// themes of slides read before, over the same package, and parts of an
// earlier read to take over (as for read_shape_record_tree_again).
struct SlideReadAids {
  GraphicParses* parses = nullptr;
  SlideThemeCache* themes = nullptr;
  const EarlierReads* earlier = nullptr;
};

// One slide with its notes and shape records. `budget` bounds the records
// read across the caller's whole snapshot; `checked` as for snapshot_deck.
EditResult<SlideRecord> read_slide_record(const crdt::MapRef& slides, const crdt::MapRef& shapes,
                                          const crdt::MapRef& stories, const pptx::PptxPackage& package,
                                          std::string_view slide_id, ShapeReadBudget& budget,
                                          CheckedStories* checked = nullptr, SlideReadAids aids = {});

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
