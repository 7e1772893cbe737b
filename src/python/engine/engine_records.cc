/*
 * Converts the deck document's slides, shapes and stories into the binding's records. One set of
 * templates serves const and non-const sources: the constness of the source travels down through
 * the template parameters, and take copies or moves each field accordingly. Stories are first
 * built without composed texts; compose_texts then runs once on the finished slide or on a story
 * converted alone.
 */
#include "python/engine/engine_records.h"

#include <type_traits>
#include <utility>

#include "python/records/texts.h"

namespace vmq::python {

namespace {

// The switch has no default label, so a compiler can warn when an enumerator is not handled. A
// value outside the four cases ends up as kShape.
ShapeKind kind_of(edit::ShapeKind kind) {
  switch (kind) {
    case edit::ShapeKind::shape: return ShapeKind::kShape;
    case edit::ShapeKind::picture: return ShapeKind::kPicture;
    case edit::ShapeKind::graphicFrame: return ShapeKind::kGraphicFrame;
    case edit::ShapeKind::group: return ShapeKind::kGroup;
  }
  return ShapeKind::kShape;
}

// `View` is a StoryView, either const (fields copied) or not (fields moved).
template <class Field>
decltype(auto) take(Field& field) {
  // The const branch returns a const reference, so assigning from it copies. The other returns an
  // rvalue reference, after which the source field is moved-from and must not be read again.
  if constexpr (std::is_const_v<Field>) {
    return static_cast<const Field&>(field);
  } else {
    return std::move(field);
  }
}

template <class Run>
TextRunRecord run_record_of(Run& run) {
  TextRunRecord record;
  record.text = take(run.text);
  record.bold = run.style.bold;
  record.italic = run.style.italic;
  record.font_size = run.style.font_size_pt;
  record.color = take(run.style.color);
  record.font_family = take(run.style.font_family);
  record.underline = take(run.style.underline);
  return record;
}

// Callers must see to compose_texts themselves: story_record_of does so directly, while stories
// inside shapes are covered by the call in slide_record_from.
template <class View>
StoryRecord uncomposed_story(View& story) {
  StoryRecord record;
  record.id = take(story.id);
  record.length = story.length;
  record.paragraphs.reserve(story.paragraphs.size());
  // Plain auto& keeps the constness of the source, which take relies on; const auto& would turn
  // each move below into a copy.
  for (auto& source : story.paragraphs) {
    ParagraphRecord& paragraph = record.paragraphs.emplace_back();
    paragraph.id = take(source.id);
    paragraph.alignment = take(source.alignment);
    paragraph.level = source.level;
    paragraph.runs.reserve(source.runs.size());
    for (auto& run : source.runs) paragraph.runs.push_back(run_record_of(run));
  }
  return record;
}

// `Shape` is an engine ShapeRecord, either const (the fields the binding
// keeps are copied, nothing else) or not (they are moved).
// Recursion follows group nesting, which the shape reader caps at 128 levels.
template <class Shape>
ShapeRecord shape_record_of(Shape& source) {
  ShapeRecord record;
  record.id = take(source.id);
  record.name = take(source.name);
  record.kind = kind_of(source.kind);
  record.x = source.x;
  record.y = source.y;
  record.width = source.width;
  record.height = source.height;
  record.rotation = source.rotationDeg;
  record.flip_h = source.flipH;
  record.flip_v = source.flipV;
  record.geometry = take(source.geometry);
  for (auto& [name, value] : source.adjustValues) record.adjustments.emplace(name, value);
  record.fill_color = take(source.resolvedFillColor);
  record.outline_color = take(source.resolvedOutlineColor);
  if (source.placeholder) record.placeholder = take(source.placeholder->placeholder_type);
  record.media_path = take(source.mediaPartPath);
  record.stories.reserve(source.textStories.size());
  for (auto& story : source.textStories) record.stories.push_back(uncomposed_story(story));
  record.children.reserve(source.children.size());
  for (auto& child : source.children) record.children.push_back(shape_record_of(child));
  return record;
}

template <class Slide>
SlideRecord slide_record_from(Slide& source, std::uint64_t index) {
  SlideRecord slide;
  slide.id = take(source.id);
  slide.index = index;
  slide.name = take(source.name);
  slide.layout = take(source.layoutPartPath);
  slide.part_path = take(source.sourcePartPath);
  slide.shapes.reserve(source.shapes.size());
  for (auto& shape : source.shapes) slide.shapes.push_back(shape_record_of(shape));
  // Runs last, once the shapes, their children and their stories are all in place.
  compose_texts(slide);
  return slide;
}

}  // namespace

// Slots are emptied during the loop but not removed, so the count read at the start stays right
// and position i in the deck is slide i of the snapshot.
DeckRecord deck_record_of(edit::DeckSnapshot snapshot) {
  DeckRecord deck;
  deck.width_emu = snapshot.widthEmu;
  deck.height_emu = snapshot.heightEmu;
  const std::size_t count = snapshot.slides.size();
  deck.slides.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Each engine slide is freed as soon as it is converted.
    deck.slides.push_back(std::make_shared<const SlideRecord>(slide_record_from(snapshot.slides[i], i)));
    snapshot.slides.set(i, edit::SlideRecord());
  }
  return deck;
}

// The const source selects the copying form of the templates.
SlideRecord slide_record_of(const edit::SlideRecord& slide, std::uint64_t index) {
  return slide_record_from(slide, index);
}

StoryRecord story_record_of(const edit::StoryView& story) {
  StoryRecord record = uncomposed_story(story);
  compose_texts(record);
  return record;
}

}  // namespace vmq::python
